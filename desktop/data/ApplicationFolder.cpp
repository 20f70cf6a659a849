/*
 * Keeps one absolute, cleaned folder path and builds file paths inside it; fromEnvironment takes
 * that path from BASKETEER_APP_DIR or, when that is unset or empty, from the default data
 * location.
 */
#include "desktop/data/ApplicationFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

// A relative path is resolved against the working folder at construction time, so "data/../x"
// becomes "<current folder>/x".
ApplicationFolder::ApplicationFolder(const QString& path)
    : path_(QDir::cleanPath(QFileInfo(path).absoluteFilePath())) {}

ApplicationFolder ApplicationFolder::fromEnvironment() {
    const QString configured = qEnvironmentVariable("BASKETEER_APP_DIR");
    return ApplicationFolder(configured.isEmpty() ? defaultPath() : configured);
}

QString ApplicationFolder::defaultPath() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        .filePath(QStringLiteral("basketeer/desktop"));
}

QString ApplicationFolder::filePath(const QString& fileName) const {
    return QDir(path_).filePath(fileName);
}

bool ApplicationFolder::makeWorkingFolder() const {
    // The && stops at a failed mkpath, so the working folder is changed only once the folder
    // exists.
    return QDir().mkpath(path_) && QDir::setCurrent(path_);
}
