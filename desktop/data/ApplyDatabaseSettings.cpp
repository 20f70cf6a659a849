#include "desktop/data/ApplyDatabaseSettings.h"

#include "desktop/data/ConnectionString.h"
#include "desktop/data/DataEnvironment1.h"
#include "desktop/data/PcShoppingListTable.h"
#include "platform/db/Connection.h"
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

QString passwordInAddressMessage() {
    return QStringLiteral(
        "Error:  The server address specified above holds a password.  Basketeer does not store "
        "passwords: put the password in your PostgreSQL password file (~/.pgpass) or in a "
        "service of the connection service file (~/.pg_service.conf), and type the address "
        "without it.");
}

QString unusableServerMessage(const QString& reason) {
    return QStringLiteral("Error:  The database server specified above cannot be used.  ") + reason;
}

namespace {

// The server database named by the address, ready to hold the list: reachable, and holding the
// PC table (made now when it has none). Returns the reason when it is not; nothing is created
// in a database whose ShoppingLists has other columns.
QString prepareServerDatabase(const QString& address) {
    try {
        if (db::Connection::addressHoldsPassword(address))
            return passwordInAddressMessage();
        db::Connection connection(db::Connection::Dialect::Access);
        connection.open(address);
        const QStringList columns = connection.columnsOf(PcShoppingListTable::kTableName);
        if (columns.isEmpty()) {
            PcShoppingListTable::createTable(connection);
            return {};
        }
        const QString shapeProblem = PcShoppingListTable::shapeProblem(columns);
        if (!shapeProblem.isEmpty())
            return unusableServerMessage(shapeProblem);
        return {};
    } catch (const db::DbError& error) {
        return unusableServerMessage(error.message());
    }
}

ApplyOutcome applyServerSettings(DataEnvironment1& data, platform::MessageBoxService& messages,
                                 const QString& address, DatabaseRole role) {
    if (const QString problem = prepareServerDatabase(address); !problem.isEmpty()) {
        showInformation(messages, problem);
        return ApplyOutcome::Refused;
    }
    const bool same = address == data.currentDatabasePath();
    DesktopSettings& settings = data.settings();
    settings.setFilePath(address);
    settings.setRole(role);
    data.Connection1().close();
    data.setDatabasePath(address);
    if (!same) {
        showInformation(messages, kRestartMessage);
        return ApplyOutcome::RestartRequired;
    }
    data.Connection1().open();
    return ApplyOutcome::Reopened;
}

} // namespace

ApplyOutcome applyDatabaseSettings(DataEnvironment1& data, platform::MessageBoxService& messages,
                                   const QString& typedPath, DatabaseRole role) {
    const QString typed = typedPath.trimmed();
    if (db::Connection::isServerAddress(typed))
        return applyServerSettings(data, messages, typed, role);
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
