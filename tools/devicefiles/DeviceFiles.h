#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The files that the handheld program reads from its \Windows folder: the start-up logo, the
// four sounds and the help page.
namespace devicefiles {

struct DeviceFile {
    QString handheldPath; // such as "\Windows\MENUPOP.WAV"
    QByteArray bytes;
};

QList<DeviceFile> deviceFiles();

// The sounds, as wave files.
QByteArray launchSound();     // the program starts: a rising four-note chime
QByteArray menuPopSound();    // one more of an item: a short rising pop
QByteArray defaultSound();    // one less of an item: a short falling blip
QByteArray buttonDingSound(); // a picture button or a tick: a light ding

} // namespace devicefiles
