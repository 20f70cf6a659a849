#include "sync/run/ChangeLog.h"

#include "platform/db/Connection.h"
#include "platform/db/SqliteHandle.h"

#include <QRandomGenerator>
#include <QString>
#include <QStringList>

#include <sqlite3.h>

#include <map>

namespace syncservice {

namespace {

// The log's tables and the triggers that fill it, each with the statement that makes it. An ID
// that is not a whole number (none, say) is logged as it is, and makes the log untrusted.
const std::map<QString, QString>& logObjects() {
    // Each trigger or-s its kind into the ID's row (1 inserted, 2 updated, 4 deleted): an ID
    // deleted and given out again reads as inserted, not as its old item changed. A row whose
    // ID changes counts as deleted under the old ID and inserted under the new one.
    const auto logged = [](const char* id, const char* kind) {
        return QStringLiteral("INSERT INTO SyncChangedIds (ID, Kind) VALUES (%1, %2) ON "
                              "CONFLICT (ID) DO UPDATE SET Kind = Kind | excluded.Kind;")
            .arg(QLatin1String(id), QLatin1String(kind));
    };
    static const std::map<QString, QString> statements = {
        {QStringLiteral("SyncChangedIds"),
         QStringLiteral("CREATE TABLE SyncChangedIds (ID PRIMARY KEY, Kind integer NOT NULL)")},
        {QStringLiteral("SyncLogGeneration"),
         QStringLiteral("CREATE TABLE SyncLogGeneration (Generation integer NOT NULL)")},
        {QStringLiteral("SyncChangedOnInsert"),
         QStringLiteral("CREATE TRIGGER SyncChangedOnInsert AFTER INSERT ON ShoppingLists "
                        "BEGIN %1 END")
             .arg(logged("NEW.ID", "1"))},
        {QStringLiteral("SyncChangedOnUpdate"),
         QStringLiteral("CREATE TRIGGER SyncChangedOnUpdate AFTER UPDATE ON ShoppingLists "
                        "BEGIN %1 %2 END")
             .arg(logged("OLD.ID", "CASE WHEN OLD.ID IS NEW.ID THEN 2 ELSE 4 END"),
                  logged("NEW.ID", "CASE WHEN OLD.ID IS NEW.ID THEN 2 ELSE 1 END"))},
        {QStringLiteral("SyncChangedOnDelete"),
         QStringLiteral("CREATE TRIGGER SyncChangedOnDelete AFTER DELETE ON ShoppingLists "
                        "BEGIN %1 END")
             .arg(logged("OLD.ID", "4"))},
    };
    return statements;
}

// Whether every object of the log is in the file exactly as the log makes it.
bool logInPlace(db::Connection& connection) {
    db::Statement statement(*connection.handle(),
                            QStringLiteral("SELECT name, sql FROM main.sqlite_master WHERE name "
                                           "IN (?, ?, ?, ?, ?)"));
    QList<db::Value> names;
    for (const auto& [name, sql] : logObjects())
        names.append(name);
    statement.bind(names);
    std::map<QString, QString> found;
    while (statement.step())
        found[statement.column(0).toText()] = statement.column(1).toText();
    return found == logObjects();
}

std::optional<std::int64_t> generationOf(db::Connection& connection) {
    db::Statement generation(*connection.handle(),
                             QStringLiteral("SELECT Generation FROM main.SyncLogGeneration"));
    if (!generation.step())
        return std::nullopt;
    const std::optional<std::int64_t> value = generation.column(0).toInteger();
    if (generation.step()) // more than one
        return std::nullopt;
    return value;
}

} // namespace

bool ChangeLog::onlyLogTriggers(db::Connection& connection) {
    QStringList logTriggers;
    for (const auto& [name, sql] : logObjects())
        if (sql.startsWith(QStringLiteral("CREATE TRIGGER")))
            logTriggers.append(name);
    db::Statement statement(*connection.handle(),
                            QStringLiteral("SELECT name FROM main.sqlite_master WHERE type = "
                                           "'trigger' AND tbl_name = 'ShoppingLists' COLLATE "
                                           "NOCASE"));
    while (statement.step())
        if (!logTriggers.contains(statement.column(0).toText()))
            return false;
    return true;
}

std::optional<LoggedChanges> ChangeLog::read(db::Connection& connection,
                                             std::optional<std::int64_t> expectedGeneration) {
    if (!expectedGeneration || !logInPlace(connection))
        return std::nullopt;
    const std::optional<std::int64_t> generation = generationOf(connection);
    if (!generation || (*expectedGeneration != kAnyGeneration && generation != expectedGeneration))
        return std::nullopt;
    db::Statement statement(*connection.handle(),
                            QStringLiteral("SELECT ID, Kind FROM main.SyncChangedIds"));
    LoggedChanges changes;
    while (statement.step()) {
        // A row whose ID is not a whole number is not found by its ID.
        if (sqlite3_column_type(statement.get(), 0) != SQLITE_INTEGER)
            return std::nullopt;
        changes.kinds[sqlite3_column_int64(statement.get(), 0)] =
            unsigned(sqlite3_column_int64(statement.get(), 1));
    }
    return changes;
}

std::int64_t ChangeLog::restart(db::Connection& connection) {
    if (logInPlace(connection)) {
        connection.execute(QStringLiteral("DELETE FROM main.SyncChangedIds"));
        connection.execute(QStringLiteral("DELETE FROM main.SyncLogGeneration"));
    } else {
        // Objects of these names but another shape (copied from elsewhere, say) are made anew.
        for (const auto& [name, sql] : logObjects()) {
            const bool trigger = sql.startsWith(QStringLiteral("CREATE TRIGGER"));
            connection.execute(
                QStringLiteral("DROP %1 IF EXISTS main.%2")
                    .arg(trigger ? QStringLiteral("TRIGGER") : QStringLiteral("TABLE"), name));
        }
        // The tables first: the triggers write to them.
        for (const bool triggers : {false, true})
            for (const auto& [name, sql] : logObjects())
                if (sql.startsWith(QStringLiteral("CREATE TRIGGER")) == triggers)
                    connection.execute(sql);
    }
    // The logged rows are looked up by ID (the handheld program's own index, which a table
    // copied by a send lacks).
    connection.execute(
        QStringLiteral("CREATE INDEX IF NOT EXISTS main.IDIdx ON ShoppingLists (ID)"));
    // Any value but the one the record holds would do; a random one also tells this file's
    // log from a copy of it made before.
    const std::int64_t generation = std::int64_t(QRandomGenerator::system()->generate64() >> 1);
    connection.execute(QStringLiteral("INSERT INTO main.SyncLogGeneration (Generation) VALUES (?)"),
                       {generation});
    return generation;
}

} // namespace syncservice
