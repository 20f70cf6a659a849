#include "sync/run/ChangedRows.h"

#include "sync/run/ListAccess.h"
#include "sync/run/RowDigest.h"

#include <exception>
#include <functional>
#include <future>
#include <limits>
#include <unordered_map>

namespace syncservice {

namespace {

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

bool allWhole(const RowSet& rows) {
    const int id = rows.columnIndex(QStringLiteral("ID"));
    if (id < 0)
        return false;
    for (const Row& row : rows.rows)
        if (row.values[std::size_t(id)].type() != db::Value::Type::Integer)
            return false;
    return true;
}

// Runs the three reads at once, the first on this thread: each table is read through a
// connection of its own, and a read waits mostly on its own file and engine. Returns once all
// three are done; the first failure is thrown.
void readAtOnce(const std::function<void()>& first, const std::function<void()>& second,
                const std::function<void()>& third) {
    std::future<void> secondDone = std::async(std::launch::async, second);
    std::future<void> thirdDone = std::async(std::launch::async, third);
    std::exception_ptr failure;
    try {
        first();
    } catch (...) {
        failure = std::current_exception();
    }
    for (std::future<void>* done : {&secondDone, &thirdDone}) {
        try {
            done->get();
        } catch (...) {
            if (!failure)
                failure = std::current_exception();
        }
    }
    if (failure)
        std::rethrow_exception(failure);
}

// The rows of the logged IDs in all three tables. Every ID is a whole number: they all were
// at the run that started the logs, and the logs hold every row written since.
MergeInput readLoggedRows(ListAccess& pc, ListAccess& handheld, ListAccess& record,
                          MergeInput input, const std::vector<std::int64_t>& loggedIds) {
    readAtOnce([&] { input.pc = pc.readRowsOfIds(loggedIds); },
               [&] { input.handheld = handheld.readRowsOfIds(loggedIds); },
               [&] { input.snapshot = record.readRowsOfIds(loggedIds); });
    // The connections stay open until the merge is done; read then, outside the reading's
    // locks, a list written since is caught before any write (the run reads it again).
    input.readIdsInUse = [&pc, &handheld, &record] {
        std::vector<std::int64_t> ids = pc.wholeIds();
        for (ListAccess* access : {&handheld, &record}) {
            const std::vector<std::int64_t> more = access->wholeIds();
            ids.insert(ids.end(), more.begin(), more.end());
        }
        return ids;
    };
    return input;
}

} // namespace

ChangedRows readChangedRows(ListAccess& pc, ListAccess& handheld, ListAccess& record,
                            const SyncState& state,
                            const std::optional<std::vector<std::int64_t>>& loggedIds) {
    using Found = SyncOutcome::RowsFound;
    MergeInput input;
    input.pcColumnsAtSnapshot = state.pcColumns;
    input.handheldColumnsAtSnapshot = state.handheldColumns;
    const QStringList pcColumns = pc.columnNames();
    const QStringList handheldColumns = handheld.columnNames();
    const bool withSnapshot = record.hasTable();
    const QStringList snapshotColumns =
        withSnapshot ? record.columnNames() : QStringList();

    if (!withSnapshot || gainedColumn(pcColumns, state.pcColumns, snapshotColumns) ||
        gainedColumn(handheldColumns, state.handheldColumns, snapshotColumns)) {
        input.pc = pc.readRows();
        input.handheld = handheld.readRows();
        if (withSnapshot)
            input.snapshot = record.readRows();
        const bool whole = allWhole(input.pc) && allWhole(input.handheld) &&
                           (!withSnapshot || allWhole(input.snapshot));
        return {std::move(input), Found::Whole, whole};
    }

    if (loggedIds && !newColumn(pcColumns, state.pcColumns) &&
        !newColumn(handheldColumns, state.handheldColumns))
        return {readLoggedRows(pc, handheld, record, std::move(input), *loggedIds), Found::ByChangeLog,
                true};

    std::vector<RowDigest> pcDigests;
    std::vector<RowDigest> handheldDigests;
    // The snapshot's rows digested once over each side's columns.
    std::vector<RowDigest> snapshotDigests;
    readAtOnce([&] { pcDigests = pc.digests(pcColumns, pcColumns, {}); },
               [&] { handheldDigests = handheld.digests(handheldColumns, handheldColumns, {}); },
               [&] {
                   snapshotDigests = record.digests(snapshotColumns, pcColumns, handheldColumns);
               });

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
    const std::vector<std::int64_t> pcKeys = keysToRead(pcDigests);
    const std::vector<std::int64_t> handheldKeys = keysToRead(handheldDigests);
    const std::vector<std::int64_t> snapshotKeys = keysToRead(snapshotDigests);
    readAtOnce([&] { input.pc = pc.readRowsByKey(pcKeys); },
               [&] { input.handheld = handheld.readRowsByKey(handheldKeys); },
               [&] { input.snapshot = record.readRowsByKey(snapshotKeys); });
    return {std::move(input), Found::ByDigest, whole};
}

} // namespace syncservice
