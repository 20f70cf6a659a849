#pragma once

#include "sync/merge/Conflict.h"
#include "sync/merge/LoggedChanges.h"
#include "sync/merge/RowSet.h"
#include "sync/merge/TableChanges.h"

#include <QStringList>

#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

namespace syncservice {

struct MergeInput {
    // The table as it was when both sides were last in step, and the two sides as they are now.
    // Each may also be a part of its table: then every row of an ID that is given in one of
    // the three must be given in all three, and idsInUse holds the IDs of the rows left out,
    // or readIdsInUse reads them when a row first needs a new ID.
    RowSet snapshot;
    RowSet pc;
    RowSet handheld;
    // The columns each side had when the snapshot was taken; nothing: the snapshot's own. In a
    // column that a side has gained since, a NULL in an older row is what the structure
    // upgrade put there, not an edit, and the merged value is written over it.
    std::optional<QStringList> pcColumnsAtSnapshot;
    std::optional<QStringList> handheldColumnsAtSnapshot;
    std::vector<std::int64_t> idsInUse;
    std::function<std::vector<std::int64_t>()> readIdsInUse = nullptr;
    // What each side's change log saw since the snapshot; nothing where the log cannot be
    // trusted.
    std::optional<LoggedChanges> pcLog = std::nullopt;
    std::optional<LoggedChanges> handheldLog = std::nullopt;
};

struct MergeResult {
    TableChanges pc;       // over the PC table's columns
    TableChanges handheld; // over the handheld table's columns
    TableChanges snapshot; // over every column of the snapshot and both sides
    std::vector<Conflict> conflicts;
    // Rows not carried because a value of theirs does not fit the other side (Kind::LeftOut).
    std::vector<Conflict> leftOut;

    bool changesAnyTable() const {
        return !pc.isEmpty() || !handheld.isEmpty() || !snapshot.isEmpty();
    }
};

// A merge that cannot be made: a side without an ID column, or no free ID left.
class MergeError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Brings the PC and the handheld copy of the shopping list into step, losing no edit of either.
// Rows are identified by ID. A row changed on one side takes that change (deletes included);
// a row changed on both merges column by column, and a column changed differently on both
// follows conflictWinner, the other value going into the conflicts. A row deleted on one side
// and edited on the other is kept with the edit. A row that differs from the snapshot's row of
// its ID is another item (its ID was given out again) when the side's log saw it inserted, or,
// without a log, when its ItemName differs: keeping both items is better than moving an edit
// onto the wrong one. New rows of both sides with one ID become one row when they are equal in
// every column a user sets (NULL and empty text alike); otherwise, and for rows that share an
// ID inside one table, the row that came later gets a new ID. Columns that one side lacks are
// left alone on that side. A row with a value that the other side cannot hold (text that is
// not a number in a column of numbers, bytes that are not text) is not carried: nothing is
// written for it, and it is reported in leftOut.
MergeResult threeWayMerge(const MergeInput& input);

} // namespace syncservice
