/*
 * Builds the QFont sized in twips: 8.25 points gives pixel size 165, never below 1.
 */
#include "desktop/report/ReportFont.h"

#include <cmath>

QFont ReportFont::toQFont() const {
    QFont font(family);
    font.setPixelSize(std::max(1, int(std::lround(points * 20))));
    font.setBold(bold);
    font.setItalic(italic);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}
