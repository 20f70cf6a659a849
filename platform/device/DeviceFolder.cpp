/*
 * Maps handheld paths onto a folder on this computer. The root comes from BASKETEER_DEVICE_ROOT,
 * or else from a folder under the XDG data home. localPath walks the handheld path one component
 * at a time, and uses the name on disk of any entry that matches without regard to case.
 */
#include "platform/device/DeviceFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace platform {

DeviceFolder::DeviceFolder(QString root) : root_(std::move(root)) {}

QString DeviceFolder::defaultRoot() {
    // An unset or empty XDG_DATA_HOME falls back to ~/.local/share, the XDG default.
    QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    if (dataHome.isEmpty())
        dataHome = QDir::homePath() + QStringLiteral("/.local/share");
    return dataHome + QStringLiteral("/basketeer/device");
}

DeviceFolder DeviceFolder::fromEnvironment() {
    const QString root = qEnvironmentVariable("BASKETEER_DEVICE_ROOT");
    return DeviceFolder(root.isEmpty() ? defaultRoot() : root);
}

bool DeviceFolder::isPresent() const { return QFileInfo(root_).isDir(); }

QString DeviceFolder::localPath(const QString& handheldPath) const {
    QString path = root_;
    // Both separators are accepted, and empty parts from doubled or leading separators are
    // dropped.
    const QStringList parts =
        QString(handheldPath).replace(u'\\', u'/').split(u'/', Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        // "." and ".." have no meaning on the handheld; they never climb out of the root.
        if (part == QStringLiteral(".") || part == QStringLiteral(".."))
            continue;
        QString name = part;
        const QDir dir(path);
        // The listing is read only when the exact name is missing. Once a component is missing, no
        // later folder exists, so the rest keep the case given. If names differ only in case, the
        // first in the listing wins.
        if (dir.exists() && !QFileInfo::exists(path + u'/' + part)) {
            const QStringList entries =
                dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
            for (const QString& entry : entries)
                if (entry.compare(part, Qt::CaseInsensitive) == 0) {
                    name = entry;
                    break;
                }
        }
        path += u'/' + name;
    }
    return path;
}

} // namespace platform
