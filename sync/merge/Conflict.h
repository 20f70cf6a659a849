#pragma once

#include "platform/db/Value.h"
#include "sync/merge/Side.h"

#include <QString>

namespace syncservice {

// Something the merge decided that the user may want to check: each loses no data, but one
// side's edit or number did not stand as it was.
struct Conflict {
    enum class Kind {
        // Both sides changed one column differently: side's value stands, lost is the other's.
        ColumnEdited,
        // The row was deleted on one side and edited on side: the edited row is kept on both.
        EditOverDelete,
        // The row's ID was taken by another row: side's row now has ID `id`, `lost` the old one.
        NewId,
        // side's row holds in `column` the value `lost`, which the other side cannot hold: the
        // row was not synchronized (it is left as it is on both sides).
        LeftOut,
    };

    Kind kind = Kind::ColumnEdited;
    Side side = Side::Pc;
    // The row as it stands after the synchronization.
    db::Value id;
    db::Value itemName;
    db::Value store;
    // ColumnEdited: the column, the value kept and the value that lost.
    QString column;
    db::Value kept;
    db::Value lost;

    bool operator==(const Conflict& other) const = default;
};

} // namespace syncservice
