#include "sync/run/ServerListAccess.h"

#include "platform/db/DbError.h"
#include "platform/db/Engine.h"
#include "platform/db/PgDialect.h"
#include "sync/partnership/TableCopy.h"

#include <QRandomGenerator>

#include <algorithm>
#include <map>
#include <unordered_map>

namespace syncservice {

namespace {

const QString kTable = QStringLiteral("ShoppingLists");
const QString kWrites = QStringLiteral("SyncWrites");
// Rows written by one statement: well below the server's limit of bound values.
constexpr std::size_t kRowsPerStatement = 500;

// The change log's triggers and their functions, with the bodies as the server keeps them:
// what tells a log in place from one altered or copied from elsewhere. Each statement that
// writes to the list or-s the kinds of its rows' changes into their IDs' rows (1 inserted,
// 2 updated, 4 deleted), all at once from the rows it changed: a row whose ID changes counts
// as deleted under the old ID and inserted under the new one (the row key, which never
// changes, pairs a row's old and new values). An ID that is none is logged as it is, and
// makes the log untrusted.
struct LogTrigger {
    QString name;
    QString function;
    QString when;
    QString body;
};

QString loggedKinds(const char* kinds) {
    return QStringLiteral(R"(
BEGIN
  INSERT INTO "SyncChangedIds" ("ID", "Kind")
    SELECT "ID", bit_or("Kind") FROM (%1) AS "SyncKinds" GROUP BY "ID"
    ON CONFLICT ("ID") DO UPDATE SET "Kind" = "SyncChangedIds"."Kind" | excluded."Kind";
  RETURN NULL;
END
)")
        .arg(QLatin1String(kinds));
}

const std::vector<LogTrigger>& logTriggers() {
    static const std::vector<LogTrigger> triggers = {
        {QStringLiteral("SyncLoggedInserts"), QStringLiteral("SyncLogInserted"),
         QStringLiteral("AFTER INSERT ON ShoppingLists REFERENCING NEW TABLE AS "
                        "\"SyncNewRows\" FOR EACH STATEMENT"),
         loggedKinds(R"(SELECT "ID", 1 AS "Kind" FROM "SyncNewRows")")},
        {QStringLiteral("SyncLoggedUpdates"), QStringLiteral("SyncLogUpdated"),
         QStringLiteral("AFTER UPDATE ON ShoppingLists REFERENCING OLD TABLE AS \"SyncOldRows\" "
                        "NEW TABLE AS \"SyncNewRows\" FOR EACH STATEMENT"),
         loggedKinds(R"(SELECT n."ID", CASE WHEN o."ID" IS NOT DISTINCT FROM n."ID" THEN 2 )"
                     R"(ELSE 1 END AS "Kind" FROM "SyncOldRows" o JOIN "SyncNewRows" n ON )"
                     R"(n.rowid = o.rowid UNION ALL SELECT o."ID", 4 FROM "SyncOldRows" o )"
                     R"(JOIN "SyncNewRows" n ON n.rowid = o.rowid WHERE o."ID" IS DISTINCT )"
                     R"(FROM n."ID")")},
        {QStringLiteral("SyncLoggedDeletes"), QStringLiteral("SyncLogDeleted"),
         QStringLiteral("AFTER DELETE ON ShoppingLists REFERENCING OLD TABLE AS "
                        "\"SyncOldRows\" FOR EACH STATEMENT"),
         loggedKinds(R"(SELECT "ID", 4 AS "Kind" FROM "SyncOldRows")")},
        // One row for every statement that writes to the list: its change counter. Rows are
        // added, never updated, so that writers never wait for each other on it. TRUNCATE
        // passes the other triggers by: the log no longer stands for the table.
        {QStringLiteral("SyncCountedWrite"), QStringLiteral("SyncCountWrite"),
         QStringLiteral("AFTER INSERT OR UPDATE OR DELETE OR TRUNCATE ON ShoppingLists FOR EACH "
                        "STATEMENT"),
         QStringLiteral(R"(
BEGIN
  INSERT INTO "SyncWrites" DEFAULT VALUES;
  IF TG_OP = 'TRUNCATE' THEN
    DELETE FROM "SyncLogGeneration";
  END IF;
  RETURN NULL;
END
)")},
    };
    return triggers;
}

// The log's tables, each with its columns and the statement that makes it.
const std::map<QString, std::pair<QStringList, QString>>& logTables() {
    static const std::map<QString, std::pair<QStringList, QString>> tables = {
        {QStringLiteral("SyncChangedIds"),
         {{QStringLiteral("ID"), QStringLiteral("Kind")},
          QStringLiteral("CREATE TABLE SyncChangedIds (ID bigint UNIQUE, Kind integer NOT NULL)")}},
        {QStringLiteral("SyncLogGeneration"),
         {{QStringLiteral("Generation")},
          QStringLiteral("CREATE TABLE SyncLogGeneration (Generation bigint NOT NULL)")}},
        {kWrites,
         {{QStringLiteral("Made")},
          QStringLiteral("CREATE TABLE SyncWrites (Made timestamp DEFAULT CURRENT_TIMESTAMP)")}},
    };
    return tables;
}

QString idArray(const std::vector<std::int64_t>& ids) {
    QStringList texts;
    texts.reserve(qsizetype(ids.size()));
    for (const std::int64_t id : ids)
        texts.append(QString::number(id));
    return u'{' + texts.join(u',') + u'}';
}

db::RowsRead query(db::Connection& connection, const QString& sql,
                   const QList<db::Value>& params = {}) {
    return connection.engine()->read(sql, params, false);
}

std::int64_t single(db::Connection& connection, const QString& sql,
                    const QList<db::Value>& params = {}) {
    const db::RowsRead rows = query(connection, sql, params);
    return rows.rows.empty() || rows.rows[0].empty() ? 0 : rows.rows[0][0].toInteger().value_or(0);
}

} // namespace

ServerListAccess::ServerListAccess(const QString& address, int busyTimeoutMs) {
    connection_.open(address);
    connection_.setBusyTimeout(busyTimeoutMs);
}

void ServerListAccess::begin(Lock lock) {
    release();
    catalog_ = {};
    if (lock == Lock::Read) {
        // Every statement of the reading sees the list as it stood at its first.
        connection_.execute(QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ"));
        inTransaction_ = true;
        return;
    }
    connection_.execute(QStringLiteral("BEGIN"));
    inTransaction_ = true;
    // Taken by each run as well: two runs never write one list at once.
    if (hasTable())
        connection_.execute(QStringLiteral("LOCK TABLE ShoppingLists IN SHARE ROW EXCLUSIVE MODE"));
}

std::int64_t ServerListAccess::version() {
    if (hasWriteCounter())
        return single(connection_, QStringLiteral("SELECT count(*) FROM SyncWrites"));
    if (!hasTable())
        return -1;
    // Before the first run has set up the counter: the rows' count and the newest
    // transaction that wrote one of them.
    const db::RowsRead rows =
        query(connection_, QStringLiteral("SELECT count(*), coalesce(max(xmin::text::bigint), 0) "
                                          "FROM ShoppingLists"));
    const auto count = std::uint64_t(rows.rows[0][0].toInteger().value_or(0));
    const auto newest = std::uint64_t(rows.rows[0][1].toInteger().value_or(0));
    return std::int64_t((count << 40) ^ newest);
}

bool ServerListAccess::hasWriteCounter() {
    if (!catalog_.writeCounter)
        catalog_.writeCounter = !connection_.columnsOf(kWrites).isEmpty();
    return *catalog_.writeCounter;
}

std::optional<std::int64_t> ServerListAccess::tableId() {
    if (catalog_.tableId)
        return *catalog_.tableId;
    const db::RowsRead rows =
        query(connection_,
              QStringLiteral("SELECT c.oid FROM pg_class c WHERE lower(c.relname) = lower(?) AND "
                             "c.relkind IN ('r', 'p') AND pg_table_is_visible(c.oid)"),
              {kTable});
    catalog_.tableId = rows.rows.empty() ? std::nullopt : rows.rows[0][0].toInteger();
    return *catalog_.tableId;
}

std::optional<FileStamp> ServerListAccess::stamp() {
    const std::optional<std::int64_t> table = tableId();
    if (!table || !hasWriteCounter())
        return std::nullopt;
    const db::RowsRead rows = query(
        connection_, QStringLiteral("SELECT (SELECT oid FROM pg_database WHERE datname = "
                                    "current_database()), (SELECT count(*) FROM SyncWrites)"));
    FileStamp stamp;
    stamp.device = std::uint64_t(rows.rows[0][0].toInteger().value_or(0));
    stamp.inode = std::uint64_t(*table);
    stamp.changeCounter = std::uint32_t(rows.rows[0][1].toInteger().value_or(0));
    return stamp;
}

// The counter's rows are emptied by this run's own restart of the log: the stamp is read
// inside the write transaction, which no other writer shares.
std::optional<FileStamp> ServerListAccess::stampAfterOwnWrites(const std::optional<FileStamp>& read,
                                                               int transactions) {
    return transactions == 0 ? read : stamp();
}

bool ServerListAccess::canWrite() {
    const std::optional<std::int64_t> table = tableId();
    if (!table || connection_.isReadOnly())
        return false;
    return single(connection_,
                  QStringLiteral("SELECT (has_table_privilege(?::oid, 'INSERT') AND "
                                 "has_table_privilege(?::oid, 'UPDATE') AND "
                                 "has_table_privilege(?::oid, 'DELETE'))::int"),
                  {*table, *table, *table}) == 1;
}

bool ServerListAccess::hasTable() {
    return !columnNames().isEmpty();
}

QStringList ServerListAccess::columnNames() {
    if (!catalog_.columns)
        catalog_.columns = connection_.columnsOf(kTable);
    return *catalog_.columns;
}

QStringList ServerListAccess::declaredTypes() {
    if (catalog_.types)
        return *catalog_.types;
    const std::optional<std::int64_t> table = tableId();
    if (!table)
        return {};
    const db::RowsRead rows = query(
        connection_,
        QStringLiteral("SELECT format_type(a.atttypid, a.atttypmod) FROM pg_attribute a WHERE "
                       "a.attrelid = ?::oid AND a.attnum > 0 AND NOT a.attisdropped AND NOT "
                       "(a.attname = ? AND a.attidentity <> '') ORDER BY a.attnum"),
        {*table, db::PgDialect::kRowKey});
    QStringList types;
    for (const std::vector<db::Value>& row : rows.rows)
        types.append(row[0].toText());
    catalog_.types = types;
    return types;
}

std::int64_t ServerListAccess::rowCount() {
    return single(connection_, QStringLiteral("SELECT count(*) FROM ShoppingLists"));
}

RowSet ServerListAccess::readRowsWhere(const QString& condition, const QList<db::Value>& params) {
    RowSet rows;
    rows.columns = columnNames();
    rows.declaredTypes = declaredTypes();
    QStringList selected{db::PgDialect::kRowKey};
    for (const QString& column : rows.columns)
        selected.append(quoteIdentifier(column));
    db::RowsRead read =
        query(connection_,
              QStringLiteral("SELECT %1 FROM ShoppingLists WHERE %2 ORDER BY %3")
                  .arg(selected.join(QStringLiteral(", ")), condition, db::PgDialect::kRowKey),
              params);
    rows.rows.reserve(read.rows.size());
    for (std::vector<db::Value>& values : read.rows) {
        Row row;
        row.key = values[0].toInteger().value_or(0);
        row.values.assign(std::make_move_iterator(values.begin() + 1),
                          std::make_move_iterator(values.end()));
        rows.rows.push_back(std::move(row));
    }
    return rows;
}

RowSet ServerListAccess::readRows() {
    return readRowsWhere(QStringLiteral("TRUE"), {});
}

RowSet ServerListAccess::readRowsOfIds(const std::vector<std::int64_t>& ids) {
    return readRowsWhere(QStringLiteral("ID = ANY (?::bigint[])"), {idArray(ids)});
}

RowSet ServerListAccess::readRowsByKey(const std::vector<std::int64_t>& keys) {
    RowSet found = readRowsWhere(db::PgDialect::kRowKey + QStringLiteral(" = ANY (?::bigint[])"),
                                 {idArray(keys)});
    std::unordered_map<std::int64_t, std::size_t> byKey;
    for (std::size_t i = 0; i < found.rows.size(); ++i)
        byKey.emplace(found.rows[i].key, i);
    RowSet rows;
    rows.columns = found.columns;
    rows.declaredTypes = found.declaredTypes;
    rows.rows.reserve(keys.size());
    for (const std::int64_t key : keys)
        if (const auto at = byKey.find(key); at != byKey.end())
            rows.rows.push_back(found.rows[at->second]);
    return rows;
}

std::vector<RowDigest> ServerListAccess::digests(const QStringList& tableColumns,
                                                 const QStringList& columns,
                                                 const QStringList& secondColumns) {
    const RowSet rows = readRows();
    const auto positions = [&rows](const QStringList& names) {
        std::vector<int> at;
        for (const QString& name : names)
            at.push_back(rows.columnIndex(name));
        return at;
    };
    // A column that the table lacks counts as NULL, as in the file's digests.
    const std::vector<int> first = positions(columns);
    const std::vector<int> second = positions(secondColumns);
    const int id = tableColumns.contains(QStringLiteral("ID"), Qt::CaseInsensitive)
                       ? rows.columnIndex(QStringLiteral("ID"))
                       : -1;
    const auto digestOf = [](const Row& row, const std::vector<int>& at) {
        std::vector<db::Value> values;
        values.reserve(at.size());
        for (const int column : at)
            values.push_back(column < 0 ? db::Value() : row.values[std::size_t(column)]);
        return RowDigest::ofValues(values);
    };
    std::vector<RowDigest> digests;
    digests.reserve(rows.rows.size());
    for (const Row& row : rows.rows) {
        RowDigest digest;
        digest.key = row.key;
        const db::Value idValue = id < 0 ? db::Value() : row.values[std::size_t(id)];
        digest.wholeId = idValue.type() == db::Value::Type::Integer;
        digest.id = idValue.toInteger();
        digest.digest = digestOf(row, first);
        digest.secondDigest = digestOf(row, second);
        digests.push_back(digest);
    }
    return digests;
}

std::vector<std::int64_t> ServerListAccess::wholeIds() {
    const db::RowsRead rows =
        query(connection_, QStringLiteral("SELECT ID FROM ShoppingLists WHERE ID IS NOT NULL"));
    std::vector<std::int64_t> ids;
    ids.reserve(rows.rows.size());
    for (const std::vector<db::Value>& row : rows.rows)
        if (row[0].type() == db::Value::Type::Integer)
            ids.push_back(*row[0].toInteger());
    return ids;
}

// One statement for many rows: each a round trip to the server, where the file takes a
// prepared statement per row. Updates and inserts touch different sets of columns; one
// statement per set and batch.
void ServerListAccess::writeChanges(const TableChanges& changes) {
    const QString key = db::PgDialect::kRowKey;
    const QStringList tableColumns = columnNames();
    const QStringList tableTypes = declaredTypes();
    const auto typeOf = [&](const QString& column) {
        const qsizetype at = tableColumns.indexOf(column);
        return at < 0 ? QStringLiteral("text") : tableTypes.value(at, QStringLiteral("text"));
    };
    std::vector<std::int64_t> deletes;
    std::map<std::vector<int>, std::vector<const Change*>> updates;
    std::map<std::vector<int>, std::vector<const Change*>> inserts;
    for (const Change& change : changes.changes) {
        std::vector<int> columns;
        for (const auto& [column, value] : change.values)
            columns.push_back(column);
        switch (change.kind) {
        case Change::Kind::Delete:
            deletes.push_back(change.key);
            break;
        case Change::Kind::Update:
            updates[columns].push_back(&change);
            break;
        case Change::Kind::Insert:
            inserts[columns].push_back(&change);
            break;
        }
    }
    if (!deletes.empty())
        connection_.execute(
            QStringLiteral("DELETE FROM ShoppingLists WHERE %1 = ANY (?::bigint[])").arg(key),
            {idArray(deletes)});

    for (const auto& [columns, rows] : updates) {
        QStringList names;
        QStringList sets;
        QStringList marks{QStringLiteral("CAST(? AS bigint)")};
        for (const int column : columns) {
            const QString name = changes.columns[column];
            names.append(quoteIdentifier(name));
            sets.append(quoteIdentifier(name) + QStringLiteral(" = v.") + quoteIdentifier(name));
            // The values' list has no column to take its types from: each is cast to its own.
            marks.append(QStringLiteral("CAST(? AS %1)").arg(typeOf(name)));
        }
        const QString row = u'(' + marks.join(QStringLiteral(", ")) + u')';
        for (std::size_t first = 0; first < rows.size(); first += kRowsPerStatement) {
            const std::size_t end = std::min(rows.size(), first + kRowsPerStatement);
            QStringList values;
            QList<db::Value> params;
            std::vector<std::int64_t> keys;
            for (std::size_t i = first; i < end; ++i) {
                values.append(row);
                params.append(rows[i]->key);
                keys.push_back(rows[i]->key);
                for (const auto& [column, value] : rows[i]->values)
                    params.append(value);
            }
            // The keys once more as a list, so that the rows are found by the key's index
            // rather than by reading the whole table to join it with the values.
            params.append(idArray(keys));
            connection_.execute(
                QStringLiteral("UPDATE ShoppingLists AS t SET %1 FROM (VALUES %2) AS v (SyncKey, "
                               "%3) WHERE t.%4 = v.SyncKey AND t.%4 = ANY (?::bigint[])")
                    .arg(sets.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")),
                         names.join(QStringLiteral(", ")), key),
                params);
        }
    }

    for (const auto& [columns, rows] : inserts) {
        QStringList names;
        QStringList marks;
        for (const int column : columns) {
            names.append(quoteIdentifier(changes.columns[column]));
            marks.append(QStringLiteral("?"));
        }
        const QString row = u'(' + marks.join(QStringLiteral(", ")) + u')';
        for (std::size_t first = 0; first < rows.size(); first += kRowsPerStatement) {
            const std::size_t end = std::min(rows.size(), first + kRowsPerStatement);
            QStringList values;
            QList<db::Value> params;
            for (std::size_t i = first; i < end; ++i) {
                values.append(row);
                for (const auto& [column, value] : rows[i]->values)
                    params.append(value);
            }
            // Rows are added in the order the merge gives them, as on the file.
            connection_.execute(
                QStringLiteral("INSERT INTO ShoppingLists (%1) VALUES %2")
                    .arg(names.join(QStringLiteral(", ")), values.join(QStringLiteral(", "))),
                params);
        }
    }
}

// Every table with its columns, and every trigger on the list with its function's body,
// exactly as the log makes them.
bool ServerListAccess::logInPlace() {
    if (catalog_.logInPlace)
        return *catalog_.logInPlace;
    catalog_.logInPlace = false;
    for (const auto& [name, table] : logTables())
        if (connection_.columnsOf(name) != table.first)
            return false;
    const std::optional<std::int64_t> table = tableId();
    if (!table)
        return false;
    const db::RowsRead rows =
        query(connection_,
              QStringLiteral("SELECT t.tgname, p.proname, p.prosrc FROM pg_trigger t JOIN pg_proc "
                             "p ON p.oid = t.tgfoid WHERE t.tgrelid = ?::oid AND NOT "
                             "t.tgisinternal AND t.tgenabled <> 'D'"),
              {*table});
    std::map<QString, std::pair<QString, QString>> found;
    for (const std::vector<db::Value>& row : rows.rows)
        found[row[0].toText()] = {row[1].toText(), row[2].toText()};
    for (const LogTrigger& trigger : logTriggers()) {
        const auto at = found.find(trigger.name);
        if (at == found.end() || at->second.first != trigger.function ||
            at->second.second != trigger.body)
            return false;
    }
    catalog_.logInPlace = true;
    return true;
}

std::optional<LoggedChanges>
ServerListAccess::readChangeLog(std::optional<std::int64_t> expectedGeneration) {
    if (!expectedGeneration || !logInPlace())
        return std::nullopt;
    const db::RowsRead generations =
        query(connection_, QStringLiteral("SELECT Generation FROM SyncLogGeneration"));
    if (generations.rows.size() != 1 || generations.rows[0][0].toInteger() != expectedGeneration)
        return std::nullopt;
    const db::RowsRead rows =
        query(connection_, QStringLiteral("SELECT ID, Kind FROM SyncChangedIds"));
    LoggedChanges changes;
    for (const std::vector<db::Value>& row : rows.rows) {
        // A row without an ID is not found by its ID.
        if (row[0].type() != db::Value::Type::Integer)
            return std::nullopt;
        changes.kinds[*row[0].toInteger()] = unsigned(row[1].toInteger().value_or(0));
    }
    return changes;
}

std::int64_t ServerListAccess::restartChangeLog() {
    if (logInPlace()) {
        for (const auto& [name, table] : logTables())
            connection_.execute(QStringLiteral("DELETE FROM %1").arg(quoteIdentifier(name)));
    } else {
        // Objects of these names but another shape (copied from elsewhere, say) are made anew.
        for (const LogTrigger& trigger : logTriggers())
            connection_.execute(QStringLiteral("DROP TRIGGER IF EXISTS %1 ON ShoppingLists")
                                    .arg(quoteIdentifier(trigger.name)));
        for (const auto& [name, table] : logTables())
            connection_.execute(
                QStringLiteral("DROP TABLE IF EXISTS %1").arg(quoteIdentifier(name)));
        for (const auto& [name, table] : logTables())
            connection_.execute(table.second);
        for (const LogTrigger& trigger : logTriggers())
            connection_.execute(
                QStringLiteral("CREATE OR REPLACE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql "
                               "AS $body$%2$body$")
                    .arg(quoteIdentifier(trigger.function), trigger.body));
        for (const LogTrigger& trigger : logTriggers())
            connection_.execute(QStringLiteral("CREATE TRIGGER %1 %2 EXECUTE FUNCTION %3()")
                                    .arg(quoteIdentifier(trigger.name), trigger.when,
                                         quoteIdentifier(trigger.function)));
        // The logged rows are looked up by ID: the companion's own index, made where a table
        // copied from elsewhere lacks it.
        connection_.execute(
            QStringLiteral("CREATE INDEX IF NOT EXISTS IDIdx ON ShoppingLists (ID)"));
    }
    catalog_ = {};
    // Any value but the one the record holds would do; a random one also tells this list's
    // log from a copy of it made before.
    const std::int64_t generation = std::int64_t(QRandomGenerator::system()->generate64() >> 1);
    connection_.execute(QStringLiteral("INSERT INTO SyncLogGeneration (Generation) VALUES (?)"),
                        {generation});
    return generation;
}

} // namespace syncservice
