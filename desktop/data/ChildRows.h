#pragma once

#include "platform/db/Recordset.h"

#include <QString>

#include <vector>

// The detail rows of one group of a grouped result set, in the detail query's order. A view:
// it stays valid until its result set is closed, re-queried or reopened.
class ChildRows {
  public:
    ChildRows(const db::Recordset& detail, const std::vector<int>& rows)
        : detail_(&detail), rows_(&rows) {}

    int recordCount() const { return int(rows_->size()); }
    int fieldCount() const { return detail_->fieldCount(); }
    QString fieldName(int column) const { return detail_->fieldName(column); }
    // The column of that name, letter case ignored; -1 when there is none.
    int fieldIndex(const QString& name) const { return detail_->fieldIndex(name); }
    // Throws db::DbError when the row or column does not exist.
    const db::Value& value(int row, int column) const;
    const db::Value& value(int row, const QString& name) const;

  private:
    const db::Recordset* detail_;
    const std::vector<int>* rows_;
};
