/*
 * Measures report text widths from a lazily filled table of per-character advances for codes up to
 * 0xff, and shapes the whole text for anything beyond that; fits shapes a text only when its
 * summed estimate lies above nine tenths of the width.
 */
#include "desktop/report/TextWidths.h"

TextWidths::TextWidths(const QFont& font) : metrics_(font) {
    advances_.fill(-1);
}

qreal TextWidths::estimate(const QString& text) const {
    qreal sum = 0;
    for (const QChar c : text) {
        if (c.unicode() > 0xff)
            return exact(text);
        qreal& advance = advances_[c.unicode()];
        if (advance < 0)
            advance = metrics_.horizontalAdvance(c);
        sum += advance;
    }
    return sum;
}

qreal TextWidths::exact(const QString& text) const {
    return metrics_.horizontalAdvance(text);
}

bool TextWidths::fits(const QString& text, qreal width) const {
    const qreal estimated = estimate(text);
    // Example: width 1000. A sum of 850 fits without shaping, while a sum of 950 is shaped and
    // measured whole.
    if (estimated <= 0.9 * width)
        return true;
    return exact(text) <= width;
}
