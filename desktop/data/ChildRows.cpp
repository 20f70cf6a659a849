/*
 * Reads cells of a ChildRows view with bounds checks, mapping a position within the group to the
 * detail result set's own row before the read.
 */
#include "desktop/data/ChildRows.h"

#include "platform/db/DbError.h"

#include <sqlite3.h>

const db::Value& ChildRows::value(int row, int column) const {
    if (row < 0 || row >= recordCount())
        throw db::DbError(SQLITE_RANGE, QStringLiteral("There is no row %1.").arg(row));
    // (*rows_)[row] turns the group position into a detail row, so row 0 reads the first detail
    // row listed for this group.
    return detail_->valueAt((*rows_)[std::size_t(row)], column);
}

const db::Value& ChildRows::value(int row, const QString& name) const {
    const int column = fieldIndex(name);
    if (column < 0)
        throw db::DbError(SQLITE_RANGE, QStringLiteral("There is no column \"%1\".").arg(name));
    return value(row, column);
}
