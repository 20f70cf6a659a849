#pragma once

#include "platform/db/Value.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace syncservice {

// One row of a table as read: the key by which its table finds it again (SQLite's rowid) and
// its values in the order of the row set's columns.
struct Row {
    std::int64_t key = 0;
    std::vector<db::Value> values;
};

// The rows of one copy of the shopping list, in stored order.
struct RowSet {
    QStringList columns;
    std::vector<Row> rows;

    // The column of that name, letter case ignored; -1 when there is none.
    int columnIndex(const QString& name) const;
};

} // namespace syncservice
