/*
 * Reads and writes the desktop settings through one QSettings over an INI file. Startup texts go
 * under the section Startup, window places under Windows, and the maker site is read from Web.
 * Each write calls sync at once, so the file holds every change as soon as it is made.
 */
#include "desktop/data/DesktopSettings.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

namespace {

// Each Startup key is joined to this section with a slash, e.g. "Startup/FilePath".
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
    // The relative path is joined under the generic configuration folder, not under an
    // application-specific one.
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
    // Only "Remote", in any letter case, gives Remote. "Main", an empty value and any other text
    // all give Main.
    return mainOrRemote().compare(kRemote, Qt::CaseInsensitive) == 0 ? DatabaseRole::Remote
                                                                     : DatabaseRole::Main;
}

void DesktopSettings::setRole(DatabaseRole role) {
    // Writes exactly "Remote" or "Main", so role reads back the same role.
    setText(kMainOrRemote, role == DatabaseRole::Remote ? kRemote : QStringLiteral("Main"));
}

QString DesktopSettings::sync() const {
    return text(kSync);
}

void DesktopSettings::setSync(const QString& value) {
    setText(kSync, value);
}

QString DesktopSettings::makerSite() const {
    // Read outside the Startup section, and nothing here ever writes it.
    return store_->value(QStringLiteral("Web/MakerSite")).toString();
}

std::optional<QRect> DesktopSettings::windowPlace(const QString& window) const {
    // Four whole numbers: left, top, width, height. A line edited by hand into anything else
    // counts as never kept.
    const QVariant value = store_->value(QStringLiteral("Windows/") + window);
    // QSettings reads a comma-separated INI value back as a list, the form setWindowPlace writes.
    // A plain text is split by hand, e.g. "10, 20, 640, 480" gives four parts, each trimmed before
    // toInt.
    const QStringList parts = value.typeId() == QMetaType::QStringList
                                  ? value.toStringList()
                                  : value.toString().split(QLatin1Char(','));
    if (parts.size() != 4)
        return std::nullopt;
    int numbers[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        numbers[i] = parts[i].trimmed().toInt(&ok);
        if (!ok)
            return std::nullopt;
    }
    // Width and height must be positive; left and top may be zero or negative.
    if (numbers[2] <= 0 || numbers[3] <= 0)
        return std::nullopt;
    return QRect(numbers[0], numbers[1], numbers[2], numbers[3]);
}

void DesktopSettings::setWindowPlace(const QString& window, const QRect& place) {
    // Stored as a list of four number texts, which the INI file writes comma-separated and
    // windowPlace splits back.
    store_->setValue(QStringLiteral("Windows/") + window,
                     QStringList{QString::number(place.x()), QString::number(place.y()),
                                 QString::number(place.width()), QString::number(place.height())});
    store_->sync();
}
