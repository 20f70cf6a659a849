#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QString>

#include <array>

// Widths of texts in one report font, in twips. Shaping every value of a long report would
// cost more than laying it out, so the advances of Latin-1 characters are added up from a table
// first: kerning changes a line's width only a little, so a sum well inside a width fits, and
// only values near the width are shaped and measured whole.
class TextWidths {
  public:
    explicit TextWidths(const QFont& font);

    // The width from the table of advances; texts beyond Latin-1 are measured whole.
    qreal estimate(const QString& text) const;
    // The width of the shaped text.
    qreal exact(const QString& text) const;
    // Whether the text fits on one line of that width.
    bool fits(const QString& text, qreal width) const;

  private:
    QFontMetricsF metrics_;
    mutable std::array<qreal, 256> advances_;
};
