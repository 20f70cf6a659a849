#pragma once

#include "sync/merge/ThreeWayMerge.h"
#include "sync/run/SyncState.h"

namespace db {
class Connection;
}

namespace syncservice {

// Reads what the merge needs from the PC table (schema "main" of pc), the snapshot (schema
// "partnership" of pc) and the handheld table: the rows of every ID whose rows differ between
// the snapshot and either side, found by row digests without reading the other rows. Where a
// side has gained a column since the snapshot, or there is no snapshot, every row is read.
MergeInput readChangedRows(db::Connection& pc, db::Connection& handheld, const SyncState& state);

} // namespace syncservice
