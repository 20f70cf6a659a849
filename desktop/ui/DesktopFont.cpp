/*
 * Builds the companion's window font: an 11-pixel, normal-weight face, tried family by family in
 * the order given, with a sans-serif hint for when none is installed.
 */
#include "desktop/ui/DesktopFont.h"

#include <QStringList>

QFont desktopFont() {
    QFont font;
    font.setFamilies(QStringList{QStringLiteral("Liberation Sans"), QStringLiteral("Arial"),
                                 QStringLiteral("DejaVu Sans Condensed"),
                                 QStringLiteral("DejaVu Sans")});
    font.setStyleHint(QFont::SansSerif);
    font.setWeight(QFont::Normal);
    font.setPixelSize(11);
    return font;
}
