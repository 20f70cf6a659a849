#pragma once

#include <QImage>
#include <QRectF>

class QPainter;

// The handheld's full-colour pictures, drawn in code so that they can be changed here and
// made again at build time: the About picture (bitmap 222), the window icon (icon 128) and
// the start-up logo that the device files tool writes as \Windows\basketeer4logo.bmp.
namespace artwork {

inline constexpr QSize kAboutPictureSize{220, 178};
inline constexpr QSize kLogoSize{224, 176};

// A wicker basket with a few groceries, fitted into the box (drawn for a square box).
void paintBasket(QPainter& painter, const QRectF& box);

// The About picture: the basket on the left and the name on the right, with a calm band
// below the name where the About box writes "version 4.11" (at (87, 99) of the picture).
QImage paintAboutPicture();
// The start-up logo, shown at (8, 40) of the screen until the main window covers it.
QImage paintLogo();
// The program's icon at the given size in pixels.
QImage paintIcon(int size);

} // namespace artwork
