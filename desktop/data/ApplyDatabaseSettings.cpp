#include "desktop/data/ApplyDatabaseSettings.h"

#include "desktop/data/ConnectionString.h"
#include "desktop/data/DataEnvironment1.h"
#include "platform/db/DbError.h"
#include "platform/services/MessageBoxService.h"

#include <QFileInfo>

namespace {

void showInformation(platform::MessageBoxService& messages, const QString& text) {
    messages.show(text, QStringLiteral("Basketeer"), platform::MessageButtons::Ok,
                  platform::MessageIcon::Information);
}

} // namespace

QString missingDatabaseMessage(const QString& installFolder) {
    return QStringLiteral("Error:  Database file specified above does not exist.  Please locate "
                          "database file.  By default, it is installed in ") +
           installFolder + QLatin1Char('.');
}

QString unusableDatabaseMessage(const QString& reason) {
    return QStringLiteral("Error:  Database file specified above cannot be used.  ") + reason;
}

ApplyOutcome applyDatabaseSettings(DataEnvironment1& data, platform::MessageBoxService& messages,
                                   const QString& typedPath, DatabaseRole role) {
    const QString oldPath = data.currentDatabasePath();
    // An empty path or a folder names no database file either.
    if (!QFileInfo(typedPath).isFile()) {
        showInformation(messages, missingDatabaseMessage(data.applicationFolder()));
        return ApplyOutcome::Refused;
    }
    // A file that is there but holds no shopping list would otherwise be stored and only
    // fail after the restart.
    try {
        DataConnection probe(jetConnectionString(typedPath));
        probe.open();
    } catch (const db::DbError& error) {
        showInformation(messages, unusableDatabaseMessage(error.message()));
        return ApplyOutcome::Refused;
    }

    // Stored absolute, so that it names the same file whatever the working folder; a path
    // written another way that names the current file is no change.
    const bool sameFile =
        QFileInfo(typedPath).canonicalFilePath() == QFileInfo(oldPath).canonicalFilePath();
    const QString path = QFileInfo(sameFile ? oldPath : typedPath).absoluteFilePath();
    DesktopSettings& settings = data.settings();
    settings.setFilePath(path);
    settings.setRole(role);
    data.Connection1().close();
    data.setDatabasePath(path);
    if (!sameFile) {
        showInformation(messages, kRestartMessage);
        return ApplyOutcome::RestartRequired;
    }
    data.Connection1().open();
    return ApplyOutcome::Reopened;
}
