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

} // namespace devicefiles
