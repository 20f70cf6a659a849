#pragma once

#include <QRect>
#include <QtGlobal>

// The handheld's dialogs are laid out in dialog units: 1.5 pixels across, 1.625 down.
inline QRect dialogUnits(int x, int y, int width, int height) {
    return QRect(qRound(x * 1.5), qRound(y * 1.625), qRound(width * 1.5), qRound(height * 1.625));
}
