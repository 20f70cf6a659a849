#pragma once

#include "sync/run/FileListAccess.h"

#include <cstdint>
#include <optional>
#include <unordered_set>
#include <vector>

namespace syncservice {

// The snapshot in the partnership record, read and written as one table. Beside the table
// ShoppingLists (the snapshot as last folded) the record keeps the rows written since:
// SnapshotDelta holds each changed or new row whole under its key (a changed row under the
// table's rowid, a new one under a key above all others), SnapshotGone the keys of the rows
// deleted since. A run writes only these two small tables, so that its commit journals a few
// pages and not every page of a large snapshot; once they would hold more than an eighth of
// the rows, the run folds them into the table. A record without them (as a send makes it) is
// the table alone.
class SnapshotRecordAccess : public FileListAccess {
  public:
    SnapshotRecordAccess(const QString& path, int busyTimeoutMs);

    void begin(Lock lock) override;
    std::int64_t rowCount() override;
    RowSet readRows() override;
    RowSet readRowsOfIds(const std::vector<std::int64_t>& ids) override;
    RowSet readRowsByKey(const std::vector<std::int64_t>& keys) override;
    std::vector<RowDigest> digests(const QStringList& tableColumns, const QStringList& columns,
                                   const QStringList& secondColumns) override;
    std::vector<std::int64_t> wholeIds() override;
    // Whether the rows written since the fold are kept in the table's columns (true when
    // there are none): rows in other columns would be read as wrong values.
    bool pendingRowsFit();
    // Adds the columns the snapshot lacks, with their declared types.
    void addMissingColumns(const QStringList& columns, const QStringList& types);
    // Writes the changes into the rows written since the fold, or folds them and writes the
    // table. In the caller's write transaction; the table must exist.
    void writeChanges(const TableChanges& changes) override;

  private:
    // The keys the rows written since the fold replace or delete; nothing when the record
    // keeps none.
    struct Pending {
        bool present = false;
        std::unordered_set<std::int64_t> replaced;
        std::unordered_set<std::int64_t> gone;

        bool hides(std::int64_t key) const { return replaced.contains(key) || gone.contains(key); }
    };
    const Pending& pending();
    Pending readPending();
    // The table's rows that no later write hid, with the rows written since, in key order.
    RowSet combined(RowSet table, RowSet written, const Pending& keys);
    void fold();
    void createPendingTables();
    void writePending(const TableChanges& changes);
    void writeUpdates(const std::vector<const Change*>& updates, const QStringList& changeColumns);

    // The keys as read in the open transaction.
    std::optional<Pending> pending_;
};

} // namespace syncservice
