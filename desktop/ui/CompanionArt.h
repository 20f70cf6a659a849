#pragma once

#include <QIcon>
#include <QImage>
#include <QRectF>

class QPainter;

// The companion's pictures, drawn in code: a desktop screen holding a ticked shopping list,
// with a small handheld in its cradle beside it.
namespace CompanionArt {

inline constexpr QSize kSplashSize{420, 210};
inline constexpr QSize kAboutSize{320, 96};

// The colour of the pictures' writing, for text that stands on a picture.
QColor ink();

// The emblem fitted into a square box.
void paintEmblem(QPainter& painter, const QRectF& box);

// The program's icon at the given size in pixels, on a rounded tile.
QImage paintIcon(int size);
// The icon at the sizes a desktop asks for.
QIcon windowIcon();

// The splash picture: the emblem, the name and a line about the program, with room at the
// bottom right where the splash window shows its version.
QImage paintSplash();
// The About picture: the emblem and the name, on a light card of its own so that its ink
// reads the same in a light or a dark theme.
QImage paintAbout();

// The Sync button's picture, a green circle of two arrows, in a square of side pixels. White
// on green, it reads on any background; the button shows the word "Sync" under it in the
// theme's own text colour.
QImage paintSyncArrows(int side);

} // namespace CompanionArt
