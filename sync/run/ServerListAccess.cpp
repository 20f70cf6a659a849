#include "sync/run/ServerListAccess.h"

#include "platform/db/DbError.h"
#include "platform/db/Engine.h"
#include "platform/db/PgDialect.h"
#include "sync/partnership/TableCopy.h"
#include "sync/run/ChangeLog.h"

#include <QRandomGenerator>
#include <QRegularExpression>

#include <algorithm>
#include <map>
#include <unordered_map>

namespace syncservice {

namespace {

const QString kTable = QStringLiteral("ShoppingLists");
const QString kWrites = QStringLiteral("SyncWrites");
// Set to on, for its own transaction only, by a synchronization about to write the list.
const QString kOwnWritesSetting = QStringLiteral("basketeer.sync_own_writes");
// The condition of the log's triggers, written as the server gives it back (pg_get_expr), so
// that the triggers in the database can be told to carry it.
const QString kOwnWritesCondition =
    QStringLiteral("(current_setting('%1'::text, true) IS DISTINCT FROM 'on'::text)")
        .arg(kOwnWritesSetting);
// Rows written by one statement: well below the server's limit of bound values.
constexpr std::size_t kRowsPerStatement = 500;

// The change log's triggers and their functions, with the bodies as the server keeps them:
// what tells a log in place from one altered or copied from elsewhere. Each statement that
// writes to the list or-s the kinds of its rows' changes into their IDs' rows (1 inserted,
// 2 updated, 4 deleted), all at once from the rows it changed: a row whose ID changes counts
// as deleted under the old ID and inserted under the new one (the row key, which never
// changes, pairs a row's old and new values). An ID that is none is logged as it is, and
// makes the log untrusted.
// The triggers pass over the synchronization's own writes (kOwnWritesCondition): the same
// transaction empties the log after them, so that logging them would be work thrown away.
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

// The server's text form of an array of values, itself bound as one value: every element
// quoted (a backslash or quote inside escaped), none spliced into the statement.
QString arrayLiteral(const std::vector<db::Value>& values) {
    QStringList items;
    items.reserve(qsizetype(values.size()));
    for (const db::Value& value : values) {
        if (value.isNull()) {
            items.append(QStringLiteral("NULL"));
            continue;
        }
        QString text = value.type() == db::Value::Type::Real
                           ? QString::number(*value.toReal(), 'g', 17)
                           : value.toText();
        text.replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\\\""));
        items.append(u'"' + text + u'"');
    }
    return u'{' + items.join(u',') + u'}';
}

// The type of an array of the values: whole numbers, numbers, or texts (any other mix, whose
// values the cast to the column's type then reads as written).
QString elementType(const std::vector<db::Value>& values) {
    bool real = false;
    bool text = false;
    for (const db::Value& value : values) {
        real = real || value.type() == db::Value::Type::Real;
        text = text || value.type() == db::Value::Type::Text;
    }
    if (text)
        return QStringLiteral("text");
    return real ? QStringLiteral("double precision") : QStringLiteral("bigint");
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
    catalog_.reset();
    writeCount_.reset();
    mayWrite_.reset();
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
        return writeCount();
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

// The list's table, the log's tables and their columns, in one question to the server.
ServerListAccess::Catalog& ServerListAccess::catalog() {
    if (catalog_)
        return *catalog_;
    QStringList names{kTable.toLower()};
    for (const auto& [name, table] : logTables())
        names.append(name.toLower());
    const db::RowsRead rows = query(
        connection_,
        QStringLiteral(
            "SELECT lower(c.relname), c.oid, c.relkind IN ('r', 'p'), a.attnum, a.attname, "
            "format_type(a.atttypid, a.atttypmod), (SELECT d.oid FROM pg_database d WHERE "
            "d.datname = current_database()) FROM pg_class c JOIN pg_attribute a ON a.attrelid "
            "= c.oid WHERE lower(c.relname) = ANY (?::text[]) AND c.relkind IN ('r', 'v', 'm', "
            "'p', 'f') AND pg_table_is_visible(c.oid) AND a.attnum > 0 AND NOT a.attisdropped "
            "AND NOT (a.attname = ? AND a.attidentity <> '')"),
        {u'{' + names.join(u',') + u'}', db::PgDialect::kRowKey});
    struct Column {
        std::int64_t table;
        std::int64_t number;
        QString name;
        QString type;
    };
    // Of two tables whose names differ only in letter case, the older (first made) counts.
    std::map<QString, std::pair<std::int64_t, bool>> tables;
    std::vector<std::pair<QString, Column>> columns;
    Catalog catalog;
    for (const std::vector<db::Value>& row : rows.rows) {
        const QString name = row[0].toText();
        const std::int64_t table = row[1].toInteger().value_or(0);
        const bool isTable = row[2].toInteger().value_or(0) != 0;
        catalog.databaseId = row[6].toInteger().value_or(0);
        const auto [known, added] = tables.try_emplace(name, table, isTable);
        if (!added && table < known->second.first)
            known->second = {table, isTable};
        columns.push_back(
            {name, {table, row[3].toInteger().value_or(0), row[4].toText(), row[5].toText()}});
    }
    std::sort(columns.begin(), columns.end(), [](const auto& a, const auto& b) {
        return std::tie(a.second.table, a.second.number) <
               std::tie(b.second.table, b.second.number);
    });
    for (const auto& [name, column] : columns) {
        if (tables.at(name).first != column.table)
            continue;
        if (name == kTable.toLower()) {
            catalog.columns.append(column.name);
            catalog.types.append(column.type);
        } else {
            catalog.logTableColumns[name].append(column.name);
        }
    }
    if (const auto list = tables.find(kTable.toLower());
        list != tables.end() && list->second.second)
        catalog.tableId = list->second.first;
    catalog_ = std::move(catalog);
    return *catalog_;
}

bool ServerListAccess::hasWriteCounter() {
    return catalog().logTableColumns.count(kWrites.toLower()) > 0;
}

std::optional<std::int64_t> ServerListAccess::tableId() {
    return catalog().tableId;
}

// Within a transaction the count moves only with this run's own writes: the read sees one
// moment, and the write transaction holds the lock that keeps other writers out.
std::int64_t ServerListAccess::writeCount() {
    if (writeCount_)
        return *writeCount_;
    // The rights to write the list come along: in the write transaction they are asked next.
    const db::Value table = tableId() ? db::Value(*tableId()) : db::Value();
    const db::RowsRead rows =
        query(connection_,
              QStringLiteral("SELECT (SELECT count(*) FROM SyncWrites), "
                             "(current_setting('transaction_read_only') = 'off' AND "
                             "has_table_privilege(?::oid, 'INSERT') AND "
                             "has_table_privilege(?::oid, 'UPDATE') AND "
                             "has_table_privilege(?::oid, 'DELETE'))::int"),
              {table, table, table});
    writeCount_ = rows.rows[0][0].toInteger().value_or(0);
    mayWrite_ = rows.rows[0][1].toInteger() == 1;
    return *writeCount_;
}

std::optional<FileStamp> ServerListAccess::stamp() {
    const std::optional<std::int64_t> table = tableId();
    if (!table || !hasWriteCounter())
        return std::nullopt;
    FileStamp stamp;
    stamp.device = std::uint64_t(catalog().databaseId);
    stamp.inode = std::uint64_t(*table);
    stamp.changeCounter = std::uint32_t(writeCount());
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
    if (!table)
        return false;
    if (mayWrite_)
        return *mayWrite_;
    return single(connection_,
                  QStringLiteral("SELECT (current_setting('transaction_read_only') = 'off' AND "
                                 "has_table_privilege(?::oid, 'INSERT') AND "
                                 "has_table_privilege(?::oid, 'UPDATE') AND "
                                 "has_table_privilege(?::oid, 'DELETE'))::int"),
                  {*table, *table, *table}) == 1;
}

bool ServerListAccess::hasTable() {
    return !columnNames().isEmpty();
}

QStringList ServerListAccess::columnNames() {
    return catalog().columns;
}

QStringList ServerListAccess::declaredTypes() {
    return catalog().tableId ? catalog().types : QStringList();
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
    // Put in key order here: an ordered query over one table costs the engine a few round
    // trips more, to learn the table's key.
    db::RowsRead read = query(connection_,
                              QStringLiteral("SELECT %1 FROM ShoppingLists WHERE %2")
                                  .arg(selected.join(QStringLiteral(", ")), condition),
                              params);
    rows.rows.reserve(read.rows.size());
    for (std::vector<db::Value>& values : read.rows) {
        Row row;
        row.key = values[0].toInteger().value_or(0);
        row.values.assign(std::make_move_iterator(values.begin() + 1),
                          std::make_move_iterator(values.end()));
        rows.rows.push_back(std::move(row));
    }
    std::sort(rows.rows.begin(), rows.rows.end(),
              [](const Row& a, const Row& b) { return a.key < b.key; });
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
    writeCount_.reset();
    const QString key = db::PgDialect::kRowKey;
    const QStringList tableColumns = columnNames();
    const QStringList tableTypes = declaredTypes();
    const auto typeOf = [&](const QString& column) {
        const qsizetype at = tableColumns.indexOf(column);
        return at < 0 ? QStringLiteral("text") : tableTypes.value(at, QStringLiteral("text"));
    };
    // For this transaction only: the rows are found by their keys' index (the list sits in
    // the server's memory, where a page read out of order costs about what one in order does;
    // the server's default cost, made for disks, would have it read the whole table for a few
    // hundred rows), and the log's triggers pass these writes over, as restartChangeLog empties
    // the log after them.
    query(connection_,
          QStringLiteral("SELECT set_config('random_page_cost', '1.1', true), set_config(?, 'on', "
                         "true)"),
          {kOwnWritesSetting});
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

    // One statement per set of columns, however many rows: each column's values go in as one
    // bound array, which the server parses far sooner than a list of a mark per value. The
    // values are cast to their columns' types as a bound value of their own type would be.
    for (const auto& [columns, rows] : updates) {
        std::vector<std::int64_t> keys;
        std::vector<std::vector<db::Value>> columnValues(columns.size());
        for (const Change* row : rows) {
            keys.push_back(row->key);
            std::size_t at = 0;
            for (const auto& [column, value] : row->values)
                columnValues[at++].push_back(value);
        }
        QStringList names;
        QStringList sets;
        QStringList arrays{QStringLiteral("?::bigint[]")};
        QList<db::Value> params{idArray(keys)};
        for (std::size_t i = 0; i < columns.size(); ++i) {
            const QString name = changes.columns[columns[i]];
            names.append(quoteIdentifier(name));
            sets.append(QStringLiteral("%1 = CAST(v.%1 AS %2)").arg(names.last(), typeOf(name)));
            arrays.append(QStringLiteral("?::%1[]").arg(elementType(columnValues[i])));
            params.append(arrayLiteral(columnValues[i]));
        }
        // The keys once more, so that the rows are found by the key's index rather than by
        // reading the whole table to join it with the values.
        params.append(idArray(keys));
        connection_.execute(
            QStringLiteral("UPDATE ShoppingLists AS t SET %1 FROM unnest(%2) AS v (SyncKey, %3) "
                           "WHERE t.%4 = v.SyncKey AND t.%4 = ANY (?::bigint[])")
                .arg(sets.join(QStringLiteral(", ")), arrays.join(QStringLiteral(", ")),
                     names.join(QStringLiteral(", ")), key),
            params);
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

bool ServerListAccess::logTablesInPlace() {
    for (const auto& [name, table] : logTables()) {
        const auto found = catalog().logTableColumns.find(name.toLower());
        if (found == catalog().logTableColumns.end() || found->second != table.first)
            return false;
    }
    return catalog().tableId.has_value();
}

namespace {

// The triggers' part of the question: every trigger on the list, with its function, body and
// condition.
QString triggersQuery() {
    return QStringLiteral("SELECT 0, t.tgname::text, p.proname::text, p.prosrc, NULL::bigint, "
                          "NULL::bigint, pg_get_expr(t.tgqual, t.tgrelid) FROM pg_trigger t JOIN "
                          "pg_proc p ON p.oid = t.tgfoid WHERE t.tgrelid = ?::oid AND NOT "
                          "t.tgisinternal AND t.tgenabled <> 'D'");
}

// Whether a trigger's condition as the server prints it is ours: compared without spaces,
// parentheses and casts, which other server versions may print otherwise.
bool sameCondition(const QString& printed, const QString& ours) {
    static const QRegularExpression noise(QStringLiteral("\\s+|[()]|::[a-z ]+"));
    return QString(printed).remove(noise) == QString(ours).remove(noise);
}

struct FoundTrigger {
    QString function;
    QString body;
    db::Value condition;
};

// Every trigger on the list with its function's body exactly as the log makes them. A trigger
// without a condition, as earlier versions made them, logs every write: trusted, unless
// asCurrent asks for the triggers exactly as this version makes them.
bool triggersInPlace(const db::RowsRead& rows, bool asCurrent) {
    std::map<QString, FoundTrigger> found;
    for (const std::vector<db::Value>& row : rows.rows)
        if (row[0].toInteger() == 0)
            found[row[1].toText()] = {row[2].toText(), row[3].toText(), row[6]};
    for (const LogTrigger& trigger : logTriggers()) {
        const auto at = found.find(trigger.name);
        if (at == found.end() || at->second.function != trigger.function ||
            at->second.body != trigger.body)
            return false;
        const db::Value& condition = at->second.condition;
        const bool current = condition.type() == db::Value::Type::Text &&
                             sameCondition(condition.toText(), kOwnWritesCondition);
        if (!current && (asCurrent || !condition.isNull()))
            return false;
    }
    return true;
}

} // namespace

// Every table with its columns, and every trigger on the list with its function's body,
// exactly as the log makes them.
bool ServerListAccess::logInPlace() {
    if (catalog().logInPlace)
        return *catalog_->logInPlace;
    catalog_->logInPlace = logTablesInPlace() &&
                           triggersInPlace(query(connection_, triggersQuery(), {*tableId()}), true);
    return *catalog_->logInPlace;
}

// The log's triggers, its generation and the logged IDs in one question.
std::optional<LoggedChanges>
ServerListAccess::readChangeLog(std::optional<std::int64_t> expectedGeneration) {
    if (!expectedGeneration || !logTablesInPlace())
        return std::nullopt;
    const db::RowsRead rows = query(
        connection_,
        triggersQuery() +
            QStringLiteral(" UNION ALL SELECT 1, NULL, NULL, NULL, \"Generation\", NULL, NULL "
                           "FROM \"SyncLogGeneration\" UNION ALL SELECT 2, NULL, NULL, NULL, "
                           "\"ID\", \"Kind\", NULL FROM \"SyncChangedIds\""),
        {*tableId()});
    // A log set up by an earlier version is read, and made anew by the next run that writes.
    catalog_->logInPlace = triggersInPlace(rows, true);
    if (!triggersInPlace(rows, false))
        return std::nullopt;
    std::vector<std::int64_t> generations;
    LoggedChanges changes;
    for (const std::vector<db::Value>& row : rows.rows) {
        const std::int64_t part = row[0].toInteger().value_or(0);
        if (part == 1) {
            generations.push_back(row[4].toInteger().value_or(-1));
        } else if (part == 2) {
            // A row without an ID is not found by its ID.
            if (row[4].type() != db::Value::Type::Integer)
                return std::nullopt;
            changes.kinds[*row[4].toInteger()] = unsigned(row[5].toInteger().value_or(0));
        }
    }
    if (generations.size() != 1 ||
        (*expectedGeneration != ChangeLog::kAnyGeneration && generations[0] != *expectedGeneration))
        return std::nullopt;
    return changes;
}

std::int64_t ServerListAccess::restartChangeLog() {
    // Any value but the one the record holds would do; a random one also tells this list's
    // log from a copy of it made before.
    const std::int64_t generation = std::int64_t(QRandomGenerator::system()->generate64() >> 1);
    if (logInPlace()) {
        // Emptied and given its new generation in one statement.
        connection_.execute(
            QStringLiteral("WITH \"SyncClearedIds\" AS (DELETE FROM \"SyncChangedIds\"), "
                           "\"SyncClearedWrites\" AS (DELETE FROM \"SyncWrites\"), "
                           "\"SyncClearedGeneration\" AS (DELETE FROM \"SyncLogGeneration\") "
                           "INSERT INTO \"SyncLogGeneration\" (\"Generation\") VALUES (?)"),
            {generation});
        // The statement emptied the counter, and no other writer adds to it while this
        // transaction holds the list's lock.
        writeCount_ = 0;
        return generation;
    }
    // Objects of these names but another shape (copied from elsewhere, say) are made anew.
    for (const LogTrigger& trigger : logTriggers())
        connection_.execute(QStringLiteral("DROP TRIGGER IF EXISTS %1 ON ShoppingLists")
                                .arg(quoteIdentifier(trigger.name)));
    for (const auto& [name, table] : logTables())
        connection_.execute(QStringLiteral("DROP TABLE IF EXISTS %1").arg(quoteIdentifier(name)));
    for (const auto& [name, table] : logTables())
        connection_.execute(table.second);
    for (const LogTrigger& trigger : logTriggers())
        connection_.execute(
            QStringLiteral("CREATE OR REPLACE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql "
                           "AS $body$%2$body$")
                .arg(quoteIdentifier(trigger.function), trigger.body));
    for (const LogTrigger& trigger : logTriggers())
        connection_.execute(QStringLiteral("CREATE TRIGGER %1 %2 WHEN %3 EXECUTE FUNCTION %4()")
                                .arg(quoteIdentifier(trigger.name), trigger.when,
                                     kOwnWritesCondition, quoteIdentifier(trigger.function)));
    // The logged rows are looked up by ID: the companion's own index, made where a table
    // copied from elsewhere lacks it.
    connection_.execute(QStringLiteral("CREATE INDEX IF NOT EXISTS IDIdx ON ShoppingLists (ID)"));
    catalog_.reset();
    writeCount_.reset();
    connection_.execute(QStringLiteral("INSERT INTO SyncLogGeneration (Generation) VALUES (?)"),
                        {generation});
    return generation;
}

} // namespace syncservice
