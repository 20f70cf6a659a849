#pragma once

#include "desktop/data/ChildRows.h"
#include "platform/db/Recordset.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// The detail rows of a query grouped by some of their columns: one group per distinct value
// (or combination of values) of those columns, each holding its detail rows in the query's
// order. Texts that differ only in letter case are one value, as the PC database compares
// them, and a null is the same value as an empty text, so that items without a store form one
// group. Groups come in the order of their values (empty first, numbers by size, texts
// alphabetically with letter case ignored); each group shows the first spelling met.
class GroupedRows {
  public:
    // Throws db::DbError when a grouping column is not among the detail query's columns.
    GroupedRows(std::unique_ptr<db::Recordset> detail, const QStringList& groupColumns);

    int groupCount() const { return int(groups_.size()); }
    int keyCount() const { return int(keyColumns_.size()); }
    // The detail query's name of a grouping column.
    QString keyName(int key) const;
    int keyIndex(const QString& name) const;
    const db::Value& key(int group, int key) const;
    ChildRows rows(int group) const;

    // Runs the detail query again and groups its rows anew.
    void requery();

  private:
    struct Group {
        int firstRow;
        std::vector<int> rows;
    };
    void group();

    std::unique_ptr<db::Recordset> detail_;
    std::vector<int> keyColumns_;
    std::vector<Group> groups_;
};
