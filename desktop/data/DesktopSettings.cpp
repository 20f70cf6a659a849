#include "desktop/data/DesktopSettings.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

namespace {

const QString kSection = QStringLiteral("Startup");
const QString kFilePath = QStringLiteral("FilePath");
const QString kMainOrRemote = QStringLiteral("MainOrRemote");
const QString kSync = QStringLiteral("Sync");
const QString kRemote = QStringLiteral("Remote");

} // namespace

DesktopSettings::DesktopSettings(const QString& iniFile)
    : store_(std::make_unique<QSettings>(iniFile, QSettings::IniFormat)) {}

DesktopSettings::~DesktopSettings() = default;

QString DesktopSettings::userFile() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("Basketeer/Basketeer.ini"));
}

QString DesktopSettings::fileName() const {
    return store_->fileName();
}

QString DesktopSettings::text(const QString& key) const {
    const QVariant value = store_->value(kSection + QLatin1Char('/') + key);
    // An INI line edited by hand with a comma in it reads back as a list.
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(QStringLiteral(", "));
    return value.toString();
}

void DesktopSettings::setText(const QString& key, const QString& value) {
    store_->setValue(kSection + QLatin1Char('/') + key, value);
    store_->sync();
}

QString DesktopSettings::filePath() const {
    return text(kFilePath);
}

void DesktopSettings::setFilePath(const QString& path) {
    setText(kFilePath, path);
}

QString DesktopSettings::mainOrRemote() const {
    return text(kMainOrRemote);
}

DatabaseRole DesktopSettings::role() const {
    return mainOrRemote().compare(kRemote, Qt::CaseInsensitive) == 0 ? DatabaseRole::Remote
                                                                     : DatabaseRole::Main;
}

void DesktopSettings::setRole(DatabaseRole role) {
    setText(kMainOrRemote, role == DatabaseRole::Remote ? kRemote : QStringLiteral("Main"));
}

QString DesktopSettings::sync() const {
    return text(kSync);
}

void DesktopSettings::setSync(const QString& value) {
    setText(kSync, value);
}

QString DesktopSettings::makerSite() const {
    return store_->value(QStringLiteral("Web/MakerSite")).toString();
}
