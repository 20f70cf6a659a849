#include "sync/run/ServerListAccess.h"

#include "platform/db/DbError.h"
#include "platform/db/Engine.h"
#include "platform/db/PgDialect.h"
#include "sync/partnership/TableCopy.h"

#include <QRandomGenerator>

#include <map>
#include <unordered_map>

namespace syncservice {

namespace {

const QString kTable = QStringLiteral("ShoppingLists");
const QString kWrites = QStringLiteral("SyncWrites");

// The change log's trigger functions, as the server keeps their bodies: what tells a log in
// place from one altered or copied from elsewhere. Each changed row or-s its kind into its ID's
// row (1 inserted, 2 updated, 4 deleted); a row whose ID changes counts as deleted under the
// old ID and inserted under the new one. An ID that is none is logged as it is, and makes the
// log untrusted.
const QString kRowFunction = QStringLiteral("SyncLogChangedRow");
const QString kRowBody = QStringLiteral(R"(
BEGIN
  IF TG_OP = 'INSERT' OR (TG_OP = 'UPDATE' AND OLD."ID" IS DISTINCT FROM NEW."ID") THEN
    INSERT INTO "SyncChangedIds" ("ID", "Kind") VALUES (NEW."ID", 1)
      ON CONFLICT ("ID") DO UPDATE SET "Kind" = "SyncChangedIds"."Kind" | 1;
  END IF;
  IF TG_OP = 'DELETE' OR (TG_OP = 'UPDATE' AND OLD."ID" IS DISTINCT FROM NEW."ID") THEN
    INSERT INTO "SyncChangedIds" ("ID", "Kind") VALUES (OLD."ID", 4)
      ON CONFLICT ("ID") DO UPDATE SET "Kind" = "SyncChangedIds"."Kind" | 4;
  END IF;
  IF TG_OP = 'UPDATE' AND OLD."ID" IS NOT DISTINCT FROM NEW."ID" THEN
    INSERT INTO "SyncChangedIds" ("ID", "Kind") VALUES (NEW."ID", 2)
      ON CONFLICT ("ID") DO UPDATE SET "Kind" = "SyncChangedIds"."Kind" | 2;
  END IF;
  RETURN NULL;
END
)");
// One row for every statement that writes to the table: the list's change counter. Rows are
// added, never updated, so that writers never wait for each other on it. TRUNCATE passes the
// row triggers by: the log no longer stands for the table.
const QString kStatementFunction = QStringLiteral("SyncCountWrite");
const QString kStatementBody = QStringLiteral(R"(
BEGIN
  INSERT INTO "SyncWrites" DEFAULT VALUES;
  IF TG_OP = 'TRUNCATE' THEN
    DELETE FROM "SyncLogGeneration";
  END IF;
  RETURN NULL;
END
)");

// Trigger name, function name and the trigger's events and level.
struct LogTrigger {
    QString name;
    QString function;
    QString when;
};
const std::vector<LogTrigger>& logTriggers() {
    static const std::vector<LogTrigger> triggers = {
        {QStringLiteral("SyncChangedRow"), kRowFunction,
         QStringLiteral("AFTER INSERT OR UPDATE OR DELETE ON \"ShoppingLists\" FOR EACH ROW")},
        {QStringLiteral("SyncCountedWrite"), kStatementFunction,
         QStringLiteral("AFTER INSERT OR UPDATE OR DELETE OR TRUNCATE ON \"ShoppingLists\" "
                        "FOR EACH STATEMENT")},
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
    return rows.rows.empty() || rows.rows[0].empty() ? 0
                                                     : rows.rows[0][0].toInteger().value_or(0);
}

} // namespace

ServerListAccess::ServerListAccess(const QString& address, int busyTimeoutMs) {
    connection_.open(address);
    connection_.setBusyTimeout(busyTimeoutMs);
}

void ServerListAccess::begin(Lock lock) {
    release();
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
        connection_.execute(
            QStringLiteral("LOCK TABLE ShoppingLists IN SHARE ROW EXCLUSIVE MODE"));
}

std::int64_t ServerListAccess::version() {
    if (!connection_.columnsOf(kWrites).isEmpty())
        return single(connection_, QStringLiteral("SELECT count(*) FROM SyncWrites"));
    if (!hasTable())
        return -1;
    // Before the first run has set up the counter: the rows' count and the newest
    // transaction that wrote one of them.
    const db::RowsRead rows = query(
        connection_, QStringLiteral("SELECT count(*), coalesce(max(xmin::text::bigint), 0) "
                                   "FROM ShoppingLists"));
    return (rows.rows[0][0].toInteger().value_or(0) << 40) ^
           rows.rows[0][1].toInteger().value_or(0);
}

std::optional<std::int64_t> ServerListAccess::tableId() {
    const db::RowsRead rows =
        query(connection_,
              QStringLiteral("SELECT c.oid FROM pg_class c WHERE lower(c.relname) = lower(?) AND "
                             "c.relkind IN ('r', 'p') AND pg_table_is_visible(c.oid)"),
              {kTable});
    if (rows.rows.empty())
        return std::nullopt;
    return rows.rows[0][0].toInteger();
}

std::optional<FileStamp> ServerListAccess::stamp() {
    const std::optional<std::int64_t> table = tableId();
    if (!table || connection_.columnsOf(kWrites).isEmpty())
        return std::nullopt;
    const db::RowsRead rows =
        query(connection_,
              QStringLiteral("SELECT (SELECT oid FROM pg_database WHERE datname = "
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
    return !connection_.columnsOf(kTable).isEmpty();
}

QStringList ServerListAccess::columnNames() {
    return connection_.columnsOf(kTable);
}

QStringList ServerListAccess::declaredTypes() {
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
    db::RowsRead read = query(connection_,
                              QStringLiteral("SELECT %1 FROM ShoppingLists WHERE %2 ORDER BY %3")
                                  .arg(selected.join(QStringLiteral(", ")), condition,
                                       db::PgDialect::kRowKey),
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

void ServerListAccess::writeChanges(const TableChanges& changes) {
    const QString key = db::PgDialect::kRowKey;
    for (const Change& change : changes.changes) {
        QStringList names;
        QList<db::Value> values;
        for (const auto& [column, value] : change.values) {
            names.append(quoteIdentifier(changes.columns[column]));
            values.append(value);
        }
        switch (change.kind) {
        case Change::Kind::Delete:
            connection_.execute(QStringLiteral("DELETE FROM ShoppingLists WHERE %1 = ?").arg(key),
                                {change.key});
            break;
        case Change::Kind::Update: {
            QStringList sets;
            for (const QString& name : names)
                sets.append(name + QStringLiteral(" = ?"));
            values.append(change.key);
            connection_.execute(QStringLiteral("UPDATE ShoppingLists SET %1 WHERE %2 = ?")
                                    .arg(sets.join(QStringLiteral(", ")), key),
                                values);
            break;
        }
        case Change::Kind::Insert: {
            QStringList marks;
            for (qsizetype i = 0; i < names.size(); ++i)
                marks.append(QStringLiteral("?"));
            connection_.execute(QStringLiteral("INSERT INTO ShoppingLists (%1) VALUES (%2)")
                                    .arg(names.join(QStringLiteral(", ")),
                                         marks.join(QStringLiteral(", "))),
                                values);
            break;
        }
        }
    }
}

// Every table with its columns, and every trigger on the list with its function's body,
// exactly as the log makes them.
bool ServerListAccess::logInPlace() {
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
        const QString body = trigger.function == kRowFunction ? kRowBody : kStatementBody;
        if (at == found.end() || at->second.first != trigger.function ||
            at->second.second != body)
            return false;
    }
    return true;
}

std::optional<LoggedChanges>
ServerListAccess::readChangeLog(std::optional<std::int64_t> expectedGeneration) {
    if (!expectedGeneration || !logInPlace())
        return std::nullopt;
    const db::RowsRead generations =
        query(connection_, QStringLiteral("SELECT Generation FROM SyncLogGeneration"));
    if (generations.rows.size() != 1 ||
        generations.rows[0][0].toInteger() != expectedGeneration)
        return std::nullopt;
    const db::RowsRead rows = query(connection_, QStringLiteral("SELECT ID, Kind FROM SyncChangedIds"));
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
        for (const QString& function : {kRowFunction, kStatementFunction})
            connection_.execute(
                QStringLiteral("CREATE OR REPLACE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql "
                               "AS $body$%2$body$")
                    .arg(quoteIdentifier(function),
                         function == kRowFunction ? kRowBody : kStatementBody));
        for (const LogTrigger& trigger : logTriggers())
            connection_.execute(QStringLiteral("CREATE TRIGGER %1 %2 EXECUTE FUNCTION %3()")
                                    .arg(quoteIdentifier(trigger.name), trigger.when,
                                         quoteIdentifier(trigger.function)));
        // The logged rows are looked up by ID.
        connection_.execute(
            QStringLiteral("CREATE INDEX IF NOT EXISTS SyncIdIdx ON ShoppingLists (ID)"));
    }
    // Any value but the one the record holds would do; a random one also tells this list's
    // log from a copy of it made before.
    const std::int64_t generation = std::int64_t(QRandomGenerator::system()->generate64() >> 1);
    connection_.execute(QStringLiteral("INSERT INTO SyncLogGeneration (Generation) VALUES (?)"),
                        {generation});
    return generation;
}

} // namespace syncservice
