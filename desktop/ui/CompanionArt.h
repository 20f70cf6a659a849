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

// The emblem fitted into a square box.
void paintEmblem(QPainter& painter, const QRectF& box);

// The program's icon at the given size in pixels, on a rounded tile.
QImage paintIcon(int size);
// The icon at the sizes a desktop asks for.
QIcon windowIcon();

// The splash picture: the emblem, the name and a line about the program, with room at the
// bottom right where the splash window shows its version.
QImage paintSplash();
// The About picture: the emblem and the name.
QImage paintAbout();

} // namespace CompanionArt
