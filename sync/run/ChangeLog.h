#pragma once

#include "sync/merge/LoggedChanges.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

namespace db {
class Connection;
}

namespace syncservice {

// The IDs of the rows written in a shopping list table since the last synchronization that
// wrote to its file, each with the kinds of change (inserted, updated, deleted). Triggers inside
// the database file itself keep the log, so that every program's writes are in it, and a
// synchronization reads only the rows of those IDs instead of the whole table. The log carries a
// generation that the synchronization which last emptied it also kept in the partnership record: a
// file put back from an older copy, a table made anew (its triggers go with it) or a log emptied by
// a run that stopped before the record learned of it carries another generation, or none, and is
// not trusted.
class ChangeLog {
  public:
    // The generation to expect of the log of a list that a run stopped before the record's
    // commit has written: whichever that run gave it, which the record never learned.
    static constexpr std::int64_t kAnyGeneration = std::numeric_limits<std::int64_t>::min();

    // The logged IDs of the table ShoppingLists in the connection's main database, when its
    // log is in place and carries the expected generation; nothing otherwise.
    static std::optional<LoggedChanges> read(db::Connection& connection,
                                             std::optional<std::int64_t> expectedGeneration);

    // Whether the log's own triggers are the only ones on the table. A synchronization's own
    // writes, which it empties from the log again in the same transaction, are then made with
    // the connection's triggers off: logging each written row only to forget it costs as much
    // as a third of the writes.
    static bool onlyLogTriggers(db::Connection& connection);

    // Sets up the log where it is missing or altered, empties it and gives it a new
    // generation, which is returned. Runs in the caller's write transaction, after its own
    // writes to the table (which the triggers log too).
    static std::int64_t restart(db::Connection& connection);
};

} // namespace syncservice
