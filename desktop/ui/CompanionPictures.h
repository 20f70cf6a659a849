#pragma once

#include <QPixmap>

// The splash and About pictures as drawn when the program was built, so that starting the
// program does not draw them again.
namespace CompanionPictures {

QPixmap splash();
QPixmap about();

} // namespace CompanionPictures
