#include "sync/run/ChangedRows.h"

#include "platform/db/Connection.h"
#include "platform/db/SqliteHandle.h"
#include "sync/partnership/TableCopy.h"
#include "sync/run/RowDigest.h"
#include "sync/run/TableAccess.h"

#include <sqlite3.h>

#include <limits>
#include <unordered_map>

namespace syncservice {

namespace {

const QString kTable = QStringLiteral("ShoppingLists");
const QString kMain = QStringLiteral("main");
const QString kRecord = QStringLiteral("partnership");
constexpr std::int64_t kNoId = std::numeric_limits<std::int64_t>::min();

// The digests of the rows of one ID in one table, in any order: equal multisets of digests
// give equal sums.
struct DigestSet {
    std::uint64_t count = 0;
    std::uint64_t sum = 0;
    std::uint64_t mixedSum = 0;

    void add(std::uint64_t digest) {
        ++count;
        sum += digest;
        std::uint64_t mixed = digest * 0xBF58476D1CE4E5B9ull;
        mixedSum += mixed ^ (mixed >> 31);
    }
    bool operator==(const DigestSet& other) const = default;
};

struct IdRows {
    DigestSet pc, handheld, snapshotAsPc, snapshotAsHandheld;

    bool changed() const { return pc != snapshotAsPc || handheld != snapshotAsHandheld; }
};

// A column that the side has now and the snapshot has, but the side did not have when the
// snapshot was taken.
bool gainedColumn(const QStringList& sideColumns, const std::optional<QStringList>& before,
                  const QStringList& snapshotColumns) {
    const QStringList& had = before ? *before : snapshotColumns;
    for (const QString& column : sideColumns)
        if (snapshotColumns.contains(column, Qt::CaseInsensitive) &&
            !had.contains(column, Qt::CaseInsensitive))
            return true;
    return false;
}

// A column that the side has now but did not have at the last run. Added with a default, it
// holds a value in every row, and no trigger logged one of them.
bool newColumn(const QStringList& sideColumns, const std::optional<QStringList>& before) {
    if (!before)
        return false;
    for (const QString& column : sideColumns)
        if (!before->contains(column, Qt::CaseInsensitive))
            return true;
    return false;
}

// Every ID of the table that is a whole number.
std::vector<std::int64_t> wholeIds(db::Connection& connection, const QString& schema) {
    db::Statement statement(
        *connection.handle(),
        QStringLiteral("SELECT ID FROM %1.%2").arg(quoteIdentifier(schema), kTable));
    sqlite3_stmt* raw = statement.get();
    std::vector<std::int64_t> ids;
    while (statement.step())
        if (sqlite3_column_type(raw, 0) == SQLITE_INTEGER)
            ids.push_back(sqlite3_column_int64(raw, 0));
    return ids;
}

bool allWhole(const RowSet& rows) {
    const int id = rows.columnIndex(QStringLiteral("ID"));
    if (id < 0)
        return false;
    for (const Row& row : rows.rows)
        if (row.values[std::size_t(id)].type() != db::Value::Type::Integer)
            return false;
    return true;
}

// The IDs to read, in a table of the connection's own that the reading statements join.
const QString kLoggedRows = QStringLiteral("ID IN (SELECT ID FROM temp.SyncReadIds)");

void putIdsToRead(db::Connection& connection, const std::vector<std::int64_t>& ids) {
    connection.execute(
        QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS SyncReadIds (ID INTEGER PRIMARY KEY)"));
    connection.execute(QStringLiteral("DELETE FROM temp.SyncReadIds"));
    db::Statement insert(*connection.handle(),
                         QStringLiteral("INSERT OR IGNORE INTO temp.SyncReadIds (ID) VALUES (?)"));
    for (const std::int64_t id : ids) {
        sqlite3_reset(insert.get());
        insert.bind({id});
        insert.step();
    }
}

// The rows of the logged IDs in all three tables. Every ID is a whole number: they all were
// at the run that started the logs, and the logs hold every row written since.
MergeInput readLoggedRows(db::Connection& pc, db::Connection& handheld, MergeInput input,
                          const std::vector<std::int64_t>& loggedIds) {
    putIdsToRead(pc, loggedIds);
    putIdsToRead(handheld, loggedIds);
    input.pc = TableAccess::readRowsWhere(pc, kMain, kTable, kLoggedRows);
    input.handheld = TableAccess::readRowsWhere(handheld, kMain, kTable, kLoggedRows);
    input.snapshot = TableAccess::readRowsWhere(pc, kRecord, kTable, kLoggedRows);
    // The connections stay open until the merge is done; read then, outside the reading's
    // locks, a file written since is caught before any write (the run reads it again).
    input.readIdsInUse = [&pc, &handheld] {
        std::vector<std::int64_t> ids = wholeIds(pc, kMain);
        for (auto [connection, schema] : {std::pair{&handheld, kMain}, std::pair{&pc, kRecord}}) {
            const std::vector<std::int64_t> more = wholeIds(*connection, schema);
            ids.insert(ids.end(), more.begin(), more.end());
        }
        return ids;
    };
    return input;
}

} // namespace

ChangedRows readChangedRows(db::Connection& pc, db::Connection& handheld, const SyncState& state,
                            const std::optional<std::vector<std::int64_t>>& loggedIds) {
    using Found = SyncOutcome::RowsFound;
    MergeInput input;
    input.pcColumnsAtSnapshot = state.pcColumns;
    input.handheldColumnsAtSnapshot = state.handheldColumns;
    const QStringList pcColumns = TableAccess::columnNames(pc, kMain, kTable);
    const QStringList handheldColumns = TableAccess::columnNames(handheld, kMain, kTable);
    const bool withSnapshot = TableAccess::hasTable(pc, kRecord, kTable);
    const QStringList snapshotColumns =
        withSnapshot ? TableAccess::columnNames(pc, kRecord, kTable) : QStringList();

    if (!withSnapshot || gainedColumn(pcColumns, state.pcColumns, snapshotColumns) ||
        gainedColumn(handheldColumns, state.handheldColumns, snapshotColumns)) {
        input.pc = TableAccess::readRows(pc, kMain, kTable);
        input.handheld = TableAccess::readRows(handheld, kMain, kTable);
        if (withSnapshot)
            input.snapshot = TableAccess::readRows(pc, kRecord, kTable);
        const bool whole = allWhole(input.pc) && allWhole(input.handheld) &&
                           (!withSnapshot || allWhole(input.snapshot));
        return {std::move(input), Found::Whole, whole};
    }

    if (loggedIds && !newColumn(pcColumns, state.pcColumns) &&
        !newColumn(handheldColumns, state.handheldColumns))
        return {readLoggedRows(pc, handheld, std::move(input), *loggedIds), Found::ByChangeLog,
                true};

    const std::vector<RowDigest> pcDigests =
        RowDigest::readAll(pc, kMain, kTable, pcColumns, pcColumns);
    const std::vector<RowDigest> handheldDigests =
        RowDigest::readAll(handheld, kMain, kTable, handheldColumns, handheldColumns);
    // The snapshot's rows digested once over each side's columns.
    const std::vector<RowDigest> snapshotDigests =
        RowDigest::readAll(pc, kRecord, kTable, snapshotColumns, pcColumns, handheldColumns);

    std::unordered_map<std::int64_t, IdRows> byId;
    byId.reserve(snapshotDigests.size() + snapshotDigests.size() / 8);
    const auto idOf = [](const RowDigest& row) { return row.id.value_or(kNoId); };
    bool whole = true;
    for (const std::vector<RowDigest>* digests : {&pcDigests, &handheldDigests, &snapshotDigests})
        for (const RowDigest& row : *digests)
            whole = whole && row.wholeId;
    for (const RowDigest& row : pcDigests)
        byId[idOf(row)].pc.add(row.digest);
    for (const RowDigest& row : handheldDigests)
        byId[idOf(row)].handheld.add(row.digest);
    for (const RowDigest& row : snapshotDigests) {
        IdRows& rows = byId[idOf(row)];
        rows.snapshotAsPc.add(row.digest);
        rows.snapshotAsHandheld.add(row.secondDigest);
    }

    const auto keysToRead = [&](const std::vector<RowDigest>& digests) {
        std::vector<std::int64_t> keys;
        for (const RowDigest& row : digests) {
            if (row.id)
                input.idsInUse.push_back(*row.id);
            if (!row.id || byId.at(*row.id).changed())
                keys.push_back(row.key);
        }
        return keys;
    };
    input.pc = TableAccess::readRowsByKey(pc, kMain, kTable, keysToRead(pcDigests));
    input.handheld =
        TableAccess::readRowsByKey(handheld, kMain, kTable, keysToRead(handheldDigests));
    input.snapshot = TableAccess::readRowsByKey(pc, kRecord, kTable, keysToRead(snapshotDigests));
    return {std::move(input), Found::ByDigest, whole};
}

} // namespace syncservice
