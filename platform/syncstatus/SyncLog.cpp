/*
 * Finds the sync folder from the environment, holds the log's table statements, and reads two
 * answers from that folder. readStatus joins the partnership record's time and conflict count with
 * the log's conflict total, and readLastRun takes the log's LastRun row. Each reader opens its own
 * connection with a 250 ms busy timeout and turns any database error into nothing, so a file busy
 * elsewhere gives no answer instead of a long wait. statusText formats readStatus's result.
 */
#include "platform/syncstatus/SyncLog.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

namespace synclog {

namespace {
constexpr int kReadTimeoutMs = 250;
}

// An empty variable counts as unset, both for the folder itself and for XDG_DATA_HOME.
QString defaultFolder() {
    const QString folder = qEnvironmentVariable("BASKETEER_SYNC_DIR");
    if (!folder.isEmpty())
        return folder;
    QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    if (dataHome.isEmpty())
        dataHome = QDir::homePath() + QStringLiteral("/.local/share");
    return dataHome + QStringLiteral("/basketeer/sync");
}

QString defaultPath() {
    return QDir(defaultFolder()).filePath(kFileName);
}

// IF NOT EXISTS lets the same statements run again on a log that already has its tables.
QStringList schemaStatements() {
    return {
        // Finished is NULL while a run is under way and stays NULL when it was stopped.
        QStringLiteral(
            "CREATE TABLE IF NOT EXISTS SyncRuns (ID integer PRIMARY KEY, Started text NOT NULL, "
            "Finished text, Outcome text, Conflicts integer NOT NULL DEFAULT 0)"),
        QStringLiteral(
            "CREATE TABLE IF NOT EXISTS Conflicts (ID integer PRIMARY KEY, RunID integer NOT NULL, "
            "Logged text NOT NULL, Kind text NOT NULL, Side text NOT NULL, "
            "ItemID, ItemName, Store, ColumnName text, Kept, Lost)"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS ConflictsByRun ON Conflicts (RunID)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS LastRun (Finished text NOT NULL, Status text "
                       "NOT NULL, Message text NOT NULL)"),
    };
}

std::optional<Status> readStatus(const QString& folder) {
    const QString record = QDir(folder).filePath(kPartnershipFileName);
    // Checking the file first returns nothing without opening a record that is not there.
    if (!QFileInfo(record).isFile())
        return std::nullopt;
    try {
        Status status{{}, 0, 0};
        {
            db::Connection connection;
            connection.open(record);
            connection.setBusyTimeout(kReadTimeoutMs);
            db::Recordset row;
            row.open(connection, QStringLiteral("SELECT Established FROM Partnership"));
            // A record with no Partnership row counts as no partnership.
            if (row.isEof())
                return std::nullopt;
            status.lastSync = QDateTime::fromString(row.value(0).toText(), Qt::ISODate);
            db::Recordset state;
            // SyncState is looked up in sqlite_master first, so a record without that table keeps
            // the count at 0 instead of failing the whole read.
            state.open(connection,
                       QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = ?"),
                       {QStringLiteral("SyncState")});
            if (state.value(0).toInteger().value_or(0) > 0) {
                state.open(connection, QStringLiteral("SELECT Value FROM SyncState WHERE Name = ?"),
                           {QStringLiteral("LastConflicts")});
                if (!state.isEof())
                    status.lastSyncConflicts = int(state.value(0).toInteger().value_or(0));
            }
        }
        // This check runs after the scope has ended the record's connection: an Established text
        // that is not ISO 8601 gives nothing, just like a missing row.
        if (!status.lastSync.isValid())
            return std::nullopt;
        const QString log = QDir(folder).filePath(kFileName);
        // A missing log leaves loggedConflicts at 0, and the status stands on the record alone.
        if (QFileInfo(log).isFile()) {
            db::Connection connection;
            connection.open(log);
            connection.setBusyTimeout(kReadTimeoutMs);
            db::Recordset count;
            count.open(connection, QStringLiteral("SELECT count(*) FROM Conflicts"));
            status.loggedConflicts = int(count.value(0).toInteger().value_or(0));
        }
        return status;
    } catch (const db::DbError&) {
        return std::nullopt;
    }
}

std::optional<LastRun> readLastRun(const QString& folder) {
    const QString log = QDir(folder).filePath(kFileName);
    if (!QFileInfo(log).isFile())
        return std::nullopt;
    try {
        db::Connection connection;
        connection.open(log);
        connection.setBusyTimeout(kReadTimeoutMs);
        db::Recordset table;
        table.open(connection, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = ?"),
                   {QStringLiteral("LastRun")});
        // A log without the LastRun table gives nothing rather than an error.
        if (table.value(0).toInteger().value_or(0) == 0)
            return std::nullopt;
        db::Recordset row;
        row.open(connection, QStringLiteral("SELECT Finished, Status, Message FROM LastRun"));
        if (row.isEof())
            return std::nullopt;
        // Only the first row is read, and a Finished text that does not parse is still returned,
        // as an invalid time.
        return LastRun{QDateTime::fromString(row.value(0).toText(), Qt::ISODate),
                       row.value(1).toText(), row.value(2).toText()};
    } catch (const db::DbError&) {
        return std::nullopt;
    }
}

QString statusText(const std::optional<Status>& status) {
    if (!status)
        return QStringLiteral("Not synchronized yet.");
    const QString when = QLocale().toString(status->lastSync.toLocalTime(), QLocale::ShortFormat);
    const int n = status->lastSyncConflicts;
    // The count shown is the last synchronization's, not the log's total; the plural s is dropped
    // only for exactly 1, so 0 reads "0 conflicts".
    return QStringLiteral("Last synchronized: %1, %2 conflict%3 logged.")
        .arg(when)
        .arg(n)
        .arg(n == 1 ? QString() : QStringLiteral("s"));
}

} // namespace synclog
