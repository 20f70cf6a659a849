#pragma once

#include "sync/merge/ThreeWayMerge.h"
#include "sync/run/SyncOutcome.h"
#include "sync/run/SyncState.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace syncservice {

class ListAccess;

// Reads what the merge needs from the PC table, the snapshot (in the partnership record) and
// the handheld table: the rows of every ID whose rows differ between
// the snapshot and either side, found by row digests without reading the other rows. Where a
// side has gained a column since the snapshot, or there is no snapshot, every row is read.
// With the IDs that both files' change logs hold, only the rows of those IDs are read (the
// IDs of all rows only when a row needs a new one); without, or when a side has a column it
// lacked at the last run, the rows are found by their digests.
struct ChangedRows {
    MergeInput input;
    SyncOutcome::RowsFound found = SyncOutcome::RowsFound::Whole;
    // Whether every row of the three tables has a whole-number ID: only then can the change
    // logs, which hold the rows written since, stand for the whole tables.
    bool idsWhole = false;
};
ChangedRows readChangedRows(ListAccess& pc, ListAccess& handheld, ListAccess& record,
                            const SyncState& state,
                            const std::optional<std::vector<std::int64_t>>& loggedIds);

} // namespace syncservice
