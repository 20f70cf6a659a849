/*
 * Builds the list of six files the handheld reads from its Windows folder: the logo and help page
 * come from Qt resources under :/devicefiles/, the four sounds from chimes. compiledIn registers
 * the resources on its first call and returns an empty array when a name cannot be opened, which
 * DeviceFileWriter reports as an error.
 */
#include "tools/devicefiles/DeviceFiles.h"

#include "platform/sound/Chimes.h"

#include <QFile>

// The logo (drawn when the program is built) and the help page are compiled in.
static QByteArray compiledIn(const QString& name) {
    // A function-local static makes Q_INIT_RESOURCE run just once, the first time a file is asked
    // for.
    static const bool registered = [] {
        Q_INIT_RESOURCE(devicefiles);
        return true;
    }();
    (void)registered;
    QFile file(QStringLiteral(":/devicefiles/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

namespace devicefiles {

QList<DeviceFile> deviceFiles() {
    return {
        {QStringLiteral("\\Windows\\basketeer4logo.bmp"),
         compiledIn(QStringLiteral("basketeer4logo.bmp"))},
        {QStringLiteral("\\Windows\\SHOPLAUNCH1.WAV"), chimes::launch()},
        {QStringLiteral("\\Windows\\MENUPOP.WAV"), chimes::pop()},
        {QStringLiteral("\\Windows\\DEFAULT.WAV"), chimes::blip()},
        {QStringLiteral("\\Windows\\BUTTONDING.WAV"), chimes::ding()},
        {QStringLiteral("\\Windows\\BasketeerHelp.htm"),
         compiledIn(QStringLiteral("BasketeerHelp.htm"))},
    };
}

} // namespace devicefiles
