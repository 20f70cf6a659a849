#pragma once

#include "platform/db/Value.h"
#include "sync/merge/RowSet.h"

#include <QStringList>

#include <cstdint>
#include <utility>
#include <vector>

namespace syncservice {

// One write to a table: a new row, changed values of a row, or a row removed.
struct Change {
    enum class Kind { Insert, Update, Delete };

    Kind kind = Kind::Insert;
    // The row's key in its table (Update and Delete).
    std::int64_t key = 0;
    // Column numbers (in TableChanges::columns) with their new values: every column for an
    // Insert, the changed ones for an Update.
    std::vector<std::pair<int, db::Value>> values;
};

// The writes that bring one table to the merged state: deletes first, then updates, then
// inserts.
struct TableChanges {
    QStringList columns;
    std::vector<Change> changes;

    bool isEmpty() const { return changes.empty(); }
    int count(Change::Kind kind) const;
};

// Carries the changes out on rows held in memory, as the database would: columns the row set
// lacks are added first (NULL in every row); a new row gets the next key above all others.
void applyChanges(RowSet& rows, const TableChanges& changes);

} // namespace syncservice
