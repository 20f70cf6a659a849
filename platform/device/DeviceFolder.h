#pragma once

#include <QString>

namespace platform {

// The handheld's file system: a folder on this computer. Handheld paths such as
// "\Windows\shoplistdata.cdb" map below it, each component matched without regard to
// letter case, as on the handheld.
class DeviceFolder {
public:
    explicit DeviceFolder(QString root);
    // $BASKETEER_DEVICE_ROOT, or $XDG_DATA_HOME/basketeer/device.
    static DeviceFolder fromEnvironment();
    static QString defaultRoot();

    const QString& root() const { return root_; }
    // The handheld is in its cradle while its root folder exists.
    bool isPresent() const;
    // The local path of a handheld path. Existing files and folders are found whatever the
    // case of their names; missing components keep the case given.
    QString localPath(const QString& handheldPath) const;
    // The text file that holds the handheld's registry.
    QString registryFilePath() const { return root_ + QStringLiteral("/registry.reg"); }

private:
    QString root_;
};

} // namespace platform
