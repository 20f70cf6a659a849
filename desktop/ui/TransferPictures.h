#pragma once

#include <QPixmap>

// The pictures of the transfer windows, drawn by the program itself: the handheld, the PC,
// and the two with an arrow between them.
namespace TransferPictures {

QPixmap handheld(int side);
QPixmap desktopPc(int side);
// The handheld and the PC side by side, with arrows both ways.
QPixmap exchange(int width, int height);

} // namespace TransferPictures
