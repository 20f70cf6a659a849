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
    // Columns (by number) whose stored value is bytes that are not text; values holds them as
    // the text X'..' of their bytes. Such a value is never written to another table.
    std::vector<int> notText = {};
};

// The rows of one copy of the shopping list, in stored order.
struct RowSet {
    QStringList columns;
    std::vector<Row> rows;
    // The declared type of each column, as far as known (empty: any value fits).
    QStringList declaredTypes = {};

    // The column of that name, letter case ignored; -1 when there is none.
    int columnIndex(const QString& name) const;
    // Whether column c takes any value: its declared type names text, or none is declared.
    bool takesAnyValue(int c) const;
    // Whether column c can hold value: text that is not a number does not fit a column of
    // numbers (it would break the programs that read it); anything fits an untyped column.
    bool canHold(int c, const db::Value& value) const;
};

} // namespace syncservice
