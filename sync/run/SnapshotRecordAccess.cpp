/*
 * Keeps the partnership's snapshot table in an SQLite file as a base table plus two side tables
 * holding what was written since the last fold: the delta table holds whole rows by rowid
 * (replaced base rows and new rows), and the gone table holds the keys of deleted base rows.
 * readRows, readRowsOfIds and digests read the base through FileListAccess, drop what the side
 * tables hide, add the delta rows that are not gone and sort by key. pending() caches the two key
 * sets per transaction; begin, addMissingColumns and writeChanges drop that cache because they may
 * change the side tables. writeChanges puts small batches into the side tables, and once the side
 * tables grow large against the base, it folds them in and writes the base directly.
 */
#include "sync/run/SnapshotRecordAccess.h"

#include "platform/db/DbError.h"
#include "platform/db/SqliteHandle.h"
#include "sync/partnership/Partnership.h"
#include "sync/partnership/TableCopy.h"
#include "sync/run/TableAccess.h"

#include <sqlite3.h>

#include <algorithm>
#include <map>
#include <optional>
#include <unordered_map>

namespace syncservice {

namespace {

const QString kMain = QStringLiteral("main");
const QString& kTable = Partnership::kSnapshotTable;
const QString& kDelta = Partnership::kSnapshotDeltaTable;
const QString& kGone = Partnership::kSnapshotGoneTable;

// Qualified with main, so a temp table of the same name, which SQLite would resolve first, is
// never used instead.
QString table(const QString& name) {
    return QStringLiteral("main.") + quoteIdentifier(name);
}

// Yields the first column of the first row as an integer, or 0 when there is no row or the value
// gives no integer.
std::int64_t countOf(db::Connection& connection, const QString& sql) {
    db::Statement count(*connection.handle(), sql);
    return count.step() ? count.column(0).toInteger().value_or(0) : 0;
}

// Collects the first column of each row as a 64-bit key; duplicates collapse in the set.
std::unordered_set<std::int64_t> keysOf(db::Connection& connection, const QString& sql) {
    db::Statement statement(*connection.handle(), sql);
    std::unordered_set<std::int64_t> keys;
    while (statement.step())
        keys.insert(sqlite3_column_int64(statement.get(), 0));
    return keys;
}

// Quotes each name and joins them with commas, for the column lists of INSERT statements.
QString columnList(const QStringList& columns) {
    QStringList quoted;
    for (const QString& column : columns)
        quoted.append(quoteIdentifier(column));
    return quoted.join(QStringLiteral(", "));
}

} // namespace

SnapshotRecordAccess::SnapshotRecordAccess(const QString& path, int busyTimeoutMs)
    : FileListAccess(path, busyTimeoutMs) {}

// True when there are no side tables or the delta table's columns equal the snapshot's, which is
// exactly the case in which readPending does not throw.
bool SnapshotRecordAccess::pendingRowsFit() {
    return !TableAccess::hasTable(connection_, kMain, kDelta) ||
           TableAccess::columnNames(connection_, kMain, kDelta) == columnNames();
}

// The cached key sets are dropped at every begin, so each new transaction reads them again.
void SnapshotRecordAccess::begin(Lock lock) {
    FileListAccess::begin(lock);
    pending_.reset();
}

// Read once per transaction: no other program writes the record while it is open.
const SnapshotRecordAccess::Pending& SnapshotRecordAccess::pending() {
    // Outside a transaction the cache is not relied on, and the sets are read again on every call.
    if (!pending_ || !inTransaction_)
        pending_ = readPending();
    return *pending_;
}

// present stays false when there is no delta table; the gone table is taken to exist whenever the
// delta table does, as createPendingTables makes both.
SnapshotRecordAccess::Pending SnapshotRecordAccess::readPending() {
    Pending keys;
    if (!TableAccess::hasTable(connection_, kMain, kDelta))
        return keys;
    // Rows of the two sets in other columns than the table's would be read as wrong values.
    if (TableAccess::columnNames(connection_, kMain, kDelta) != columnNames())
        throw db::DbError(SQLITE_CORRUPT,
                          QStringLiteral("the rows changed since the last fold do not match the "
                                         "snapshot's columns"));
    keys.present = true;
    // replaced holds every delta rowid: the replaced base rows and the new rows alike.
    keys.replaced = keysOf(connection_, QStringLiteral("SELECT rowid FROM %1").arg(table(kDelta)));
    keys.gone = keysOf(connection_, QStringLiteral("SELECT Key FROM %1").arg(table(kGone)));
    return keys;
}

// Base rows that keys.hides are removed first, then the delta rows not in the gone set are
// appended, and sorting by key interleaves the two into one ordered list.
RowSet SnapshotRecordAccess::combined(RowSet rows, RowSet written, const Pending& keys) {
    std::erase_if(rows.rows, [&](const Row& row) { return keys.hides(row.key); });
    for (Row& row : written.rows)
        if (!keys.gone.contains(row.key))
            rows.rows.push_back(std::move(row));
    std::sort(rows.rows.begin(), rows.rows.end(),
              [](const Row& a, const Row& b) { return a.key < b.key; });
    return rows;
}

// Example: 100 base rows, 3 gone keys all in the base, 5 delta rows of which 2 have keys the base
// lacks gives 100 - 3 + 2 = 99; the 3 delta rows replacing base rows add nothing.
std::int64_t SnapshotRecordAccess::rowCount() {
    if (!TableAccess::hasTable(connection_, kMain, kDelta))
        return FileListAccess::rowCount();
    // The deleted rows of the table, and the new rows (those of keys the table lacks), each
    // looked up by its key: "IN (SELECT rowid ...)" would first gather every key of the table.
    return countOf(connection_,
                   QStringLiteral("SELECT (SELECT count(*) FROM %1) - (SELECT count(*) FROM %2 "
                                  "AS g WHERE EXISTS (SELECT 1 FROM %1 WHERE rowid = g.Key)) + "
                                  "(SELECT count(*) FROM %3 AS d WHERE NOT EXISTS (SELECT 1 FROM "
                                  "%1 WHERE rowid = d.rowid))")
                       .arg(table(kTable), table(kGone), table(kDelta)));
}

RowSet SnapshotRecordAccess::readRows() {
    const Pending& keys = pending();
    RowSet rows = FileListAccess::readRows();
    if (!keys.present)
        return rows;
    // Every delta row is read, and combined then filters out those whose keys are gone.
    return combined(std::move(rows), TableAccess::readRows(connection_, kMain, kDelta), keys);
}

RowSet SnapshotRecordAccess::readRowsOfIds(const std::vector<std::int64_t>& ids) {
    const Pending& keys = pending();
    // Fills temp.SyncReadIds, which the rows written since are read by as well.
    RowSet rows = FileListAccess::readRowsOfIds(ids);
    if (!keys.present)
        return rows;
    // Only the delta rows whose ID is among the requested ones are read, from the same staged set
    // that the base read filled.
    return combined(
        std::move(rows),
        TableAccess::readRowsWhere(connection_, kMain, kDelta,
                                   QStringLiteral("ID IN (SELECT ID FROM temp.SyncReadIds)")),
        keys);
}

// Delta rowids are read from the delta table and the other keys from the base, minus gone keys, so
// a gone key that is asked for is absent from the result.
RowSet SnapshotRecordAccess::readRowsByKey(const std::vector<std::int64_t>& keys) {
    const Pending& written = pending();
    if (!written.present)
        return FileListAccess::readRowsByKey(keys);
    std::vector<std::int64_t> ofTable;
    std::vector<std::int64_t> ofWritten;
    for (const std::int64_t key : keys)
        (written.replaced.contains(key) ? ofWritten : ofTable).push_back(key);
    std::erase_if(ofTable, [&](std::int64_t key) { return written.gone.contains(key); });
    RowSet rows = FileListAccess::readRowsByKey(ofTable);
    RowSet more = TableAccess::readRowsByKey(connection_, kMain, kDelta, ofWritten);
    // The result is rebuilt in the order of the requested keys; a key found in neither table is
    // left out.
    std::unordered_map<std::int64_t, Row> byKey;
    for (RowSet* set : {&rows, &more})
        for (Row& row : set->rows)
            byKey.emplace(row.key, std::move(row));
    rows.rows.clear();
    for (const std::int64_t key : keys)
        if (auto found = byKey.find(key); found != byKey.end())
            rows.rows.push_back(std::move(found->second));
    return rows;
}

std::vector<RowDigest> SnapshotRecordAccess::digests(const QStringList& tableColumns,
                                                     const QStringList& columns,
                                                     const QStringList& secondColumns) {
    const Pending& keys = pending();
    std::vector<RowDigest> rows = FileListAccess::digests(tableColumns, columns, secondColumns);
    if (!keys.present)
        return rows;
    // Same overlay as combined, but on digests: hidden base digests are dropped, delta digests
    // that are not gone are added, and all are sorted by key.
    std::erase_if(rows, [&](const RowDigest& row) { return keys.hides(row.key); });
    for (const RowDigest& row :
         RowDigest::readAll(connection_, kMain, kDelta, tableColumns, columns, secondColumns))
        if (!keys.gone.contains(row.key))
            rows.push_back(row);
    std::sort(rows.begin(), rows.end(),
              [](const RowDigest& a, const RowDigest& b) { return a.key < b.key; });
    return rows;
}

// Returns the IDs of visible rows from both tables, unsorted; a row whose ID is not stored as an
// integer contributes nothing.
std::vector<std::int64_t> SnapshotRecordAccess::wholeIds() {
    const Pending& keys = pending();
    if (!keys.present)
        return FileListAccess::wholeIds();
    std::vector<std::int64_t> ids;
    for (const QString& name : {kTable, kDelta}) {
        db::Statement statement(*connection_.handle(),
                                QStringLiteral("SELECT rowid, ID FROM %1").arg(table(name)));
        sqlite3_stmt* raw = statement.get();
        // Base rows are filtered by hides and delta rows only by the gone set, matching the
        // filtering in combined.
        const bool ofTable = name == kTable;
        while (statement.step())
            if ((!ofTable || !keys.hides(sqlite3_column_int64(raw, 0))) &&
                (ofTable || !keys.gone.contains(sqlite3_column_int64(raw, 0))) &&
                sqlite3_column_type(raw, 1) == SQLITE_INTEGER)
                ids.push_back(sqlite3_column_int64(raw, 1));
    }
    return ids;
}

void SnapshotRecordAccess::addMissingColumns(const QStringList& columns, const QStringList& types) {
    // The cache is dropped first, because readPending compares the delta columns with the
    // snapshot's columns.
    pending_.reset();
    TableAccess::addMissingColumns(connection_, kMain, kTable, columns, types);
    // Added to both in one order, the two keep one column order.
    if (TableAccess::hasTable(connection_, kMain, kDelta))
        TableAccess::addMissingColumns(connection_, kMain, kDelta, columns, types);
}

void SnapshotRecordAccess::writeChanges(const TableChanges& changes) {
    if (changes.isEmpty())
        return;
    pending_.reset();
    const bool present = TableAccess::hasTable(connection_, kMain, kDelta);
    const std::int64_t written =
        present ? countOf(connection_, QStringLiteral("SELECT (SELECT count(*) FROM %1) + "
                                                      "(SELECT count(*) FROM %2)")
                                           .arg(table(kDelta), table(kGone)))
                : 0;
    // This is FileListAccess's count, not the overlaid rowCount of this class.
    const std::int64_t rows = FileListAccess::rowCount();
    // Folds when the side rows plus this batch exceed an eighth of the base rows. Example: 1000
    // base rows, 100 side rows and 30 changes give 130 * 8 = 1040 > 1000, so fold and write
    // directly; with 20 changes, 960 does not exceed 1000 and the batch goes to the side tables.
    // An empty base table always takes the direct path.
    if ((written + std::int64_t(changes.changes.size())) * 8 > rows) {
        // fold empties the side tables but keeps them, so present stays true on later calls.
        if (present)
            fold();
        TableAccess::writeChanges(connection_, kMain, kTable, changes);
        return;
    }
    if (!present)
        createPendingTables();
    writePending(changes);
}

void SnapshotRecordAccess::createPendingTables() {
    // The delta table copies the snapshot's column names and declared types in order, so its rows
    // line up column by column; a column without a declared type is written bare.
    const QStringList columns = columnNames();
    const QStringList types = declaredTypes();
    QStringList definitions;
    for (int i = 0; i < columns.size(); ++i)
        definitions.append(quoteIdentifier(columns[i]) +
                           (types.value(i).isEmpty() ? QString() : u' ' + types[i]));
    connection_.execute(QStringLiteral("CREATE TABLE %1 (%2)")
                            .arg(table(kDelta), definitions.join(QStringLiteral(", "))));
    // Key INTEGER PRIMARY KEY makes Key the rowid, so each gone key is held once and found by
    // index.
    connection_.execute(
        QStringLiteral("CREATE TABLE %1 (Key INTEGER PRIMARY KEY)").arg(table(kGone)));
}

// Each run of changes of one kind is written by a statement or two over a table of the
// connection's own that holds their keys (and values), not by statements per row.
void SnapshotRecordAccess::writePending(const TableChanges& changes) {
    // A new row takes the next key above every row the table or the written rows hold.
    std::int64_t nextKey =
        countOf(connection_, QStringLiteral("SELECT max(coalesce((SELECT max(rowid) FROM %1), 0), "
                                            "coalesce((SELECT max(rowid) FROM %2), 0))")
                                 .arg(table(kTable), table(kDelta))) +
        1;
    // The new rows are written as changes of rows made empty under their keys.
    TableChanges newRows{changes.columns, {}};
    // keys gathers the current run of deletes or inserts, while updates and updated gather the
    // current run of updates.
    std::vector<std::int64_t> keys;
    std::vector<const Change*> updates;
    std::unordered_set<std::int64_t> updated;
    std::optional<Change::Kind> kind;
    // flush runs before kind is set to the next change, so kind still names the kind of the run
    // being written.
    const auto flush = [&] {
        if (!updates.empty())
            writeUpdates(updates, changes.columns);
        updates.clear();
        updated.clear();
        if (keys.empty())
            return;
        TableAccess::stageNumbers(connection_, QStringLiteral("SyncRecordKeys"),
                                  QStringLiteral("Key"), keys);
        keys.clear();
        if (kind == Change::Kind::Delete) {
            const QString staged = QStringLiteral("(SELECT Key FROM temp.SyncRecordKeys)");
            // A deleted key leaves the delta table and enters gone only if the base table has it,
            // so deleting a new row leaves no trace, and OR IGNORE keeps a key that is already
            // gone there once.
            connection_.execute(
                QStringLiteral("DELETE FROM %1 WHERE rowid IN %2").arg(table(kDelta), staged));
            connection_.execute(QStringLiteral("INSERT OR IGNORE INTO %1 (Key) SELECT rowid "
                                               "FROM %2 WHERE rowid IN %3")
                                    .arg(table(kGone), table(kTable), staged));
        } else {
            // Inserts first make bare delta rows under their new keys; newRows fills their values
            // at the end, after every run.
            connection_.execute(
                QStringLiteral("INSERT INTO %1 (rowid) SELECT Key FROM temp.SyncRecordKeys")
                    .arg(table(kDelta)));
        }
    };
    // A second update of one key inside a run must also flush, because the staged values table has
    // Key as its primary key and can hold only one entry per key.
    for (const Change& change : changes.changes) {
        // A row changed twice is changed in the order of its changes.
        if (change.kind != kind ||
            (change.kind == Change::Kind::Update && updated.contains(change.key)))
            flush();
        kind = change.kind;
        switch (change.kind) {
        case Change::Kind::Delete:
            keys.push_back(change.key);
            break;
        case Change::Kind::Update:
            updates.push_back(&change);
            updated.insert(change.key);
            break;
        case Change::Kind::Insert:
            // Example: a base max rowid of 40 and a delta max rowid of 52 give the first new row
            // the key 53 and the next one 54.
            keys.push_back(nextKey);
            newRows.changes.push_back({Change::Kind::Update, nextKey++, change.values});
            break;
        }
    }
    // The last run is written here, because the loop flushes only when a run ends.
    flush();
    // The new rows' values go in last, over the bare rows that flush inserted.
    TableAccess::writeChanges(connection_, kMain, kDelta, newRows);
}

// By the changed columns: the rows written since the fold take the new values in place, and
// a row changed for the first time since is the table's row with the new values.
void SnapshotRecordAccess::writeUpdates(const std::vector<const Change*>& updates,
                                        const QStringList& changeColumns) {
    // Changes are grouped by their exact list of changed column indices, so each group shares one
    // SET clause.
    std::map<std::vector<int>, std::vector<const Change*>> byColumns;
    for (const Change* change : updates) {
        std::vector<int> changed;
        for (const auto& [column, value] : change->values)
            changed.push_back(column);
        byColumns[changed].push_back(change);
    }
    const QStringList all = columnNames();
    for (const auto& [changed, group] : byColumns) {
        // Groups with the same number of changed columns share one temp table of the same shape;
        // the DELETE below empties it before each group.
        const QString name = QStringLiteral("SyncRecordValues%1").arg(changed.size());
        const QString values = QStringLiteral("temp.") + name;
        QStringList definitions = {QStringLiteral("Key INTEGER PRIMARY KEY")};
        QStringList marks = {QStringLiteral("?")};
        QStringList sets;
        for (std::size_t i = 0; i < changed.size(); ++i) {
            definitions.append(QStringLiteral("V%1").arg(i));
            marks.append(QStringLiteral("?"));
            sets.append(QStringLiteral("%1 = v.V%2")
                            .arg(quoteIdentifier(changeColumns[changed[i]]))
                            .arg(i));
        }
        connection_.execute(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS %1 (%2)")
                                .arg(name, definitions.join(QStringLiteral(", "))));
        connection_.execute(QStringLiteral("DELETE FROM %1").arg(values));
        db::Statement insert(*connection_.handle(),
                             QStringLiteral("INSERT INTO %1 VALUES (%2)")
                                 .arg(values, marks.join(QStringLiteral(", "))));
        for (const Change* change : group) {
            QList<db::Value> row = {db::Value(change->key)};
            for (const auto& [column, value] : change->values)
                row.append(value);
            // The one prepared insert is reset before each row is bound and stepped again.
            sqlite3_reset(insert.get());
            insert.bind(row);
            insert.step();
        }
        QStringList picked;
        // Each snapshot column takes the new value when it is among the changed ones, with names
        // compared case-insensitively; otherwise it keeps the base row's value.
        for (const QString& column : all) {
            QString pick = QStringLiteral("t.") + quoteIdentifier(column);
            for (std::size_t i = 0; i < changed.size(); ++i)
                if (changeColumns[changed[i]].compare(column, Qt::CaseInsensitive) == 0)
                    pick = QStringLiteral("v.V%1").arg(i);
            picked.append(pick);
        }
        // The UPDATE touches only rows already in delta; the INSERT OR IGNORE then copies the rest
        // from the base with the new values and skips the rowids the UPDATE set, so each row is
        // written once. A key in neither table is written nowhere.
        connection_.execute(
            QStringLiteral("UPDATE %1 AS d SET %2 FROM %3 AS v WHERE d.rowid = v.Key")
                .arg(table(kDelta), sets.join(QStringLiteral(", ")), values));
        connection_.execute(QStringLiteral("INSERT OR IGNORE INTO %1 (rowid, %2) SELECT t.rowid, "
                                           "%3 FROM %4 AS v JOIN %5 AS t ON t.rowid = v.Key")
                                .arg(table(kDelta), columnList(all),
                                     picked.join(QStringLiteral(", ")), values, table(kTable)));
    }
}

// Every page of the table is written: done only once the written rows are many.
void SnapshotRecordAccess::fold() {
    const QString columns = columnList(columnNames());
    // Delta rows overwrite base rows of the same rowid or are added as new rows; gone keys are
    // then removed from the base, and both side tables are emptied but kept.
    connection_.execute(QStringLiteral("INSERT OR REPLACE INTO %1 (rowid, %2) SELECT rowid, %2 "
                                       "FROM %3")
                            .arg(table(kTable), columns, table(kDelta)));
    connection_.execute(QStringLiteral("DELETE FROM %1 WHERE rowid IN (SELECT Key FROM %2)")
                            .arg(table(kTable), table(kGone)));
    connection_.execute(QStringLiteral("DELETE FROM %1").arg(table(kDelta)));
    connection_.execute(QStringLiteral("DELETE FROM %1").arg(table(kGone)));
}

} // namespace syncservice
