#pragma once

#include "platform/db/Value.h"

#include <QString>
#include <QStringList>

#include <vector>

// The rows a report prints, read once and kept: the groups in order, each with the values of
// its group row and its detail rows. A report laid out again (on zooming, on another printer)
// prints the same rows however the database has changed since.
class ReportData {
  public:
    ReportData() = default;
    ReportData(QStringList groupColumns, QStringList detailColumns);

    // Appends a group, and a detail row to the last group; values in the columns' order.
    void addGroup(std::vector<db::Value> values);
    void addRow(std::vector<db::Value> values);

    // A column by its name, letter case ignored; -1 when there is none.
    int groupColumn(const QString& name) const;
    int detailColumn(const QString& name) const;

    int groupCount() const { return int(groups_.size()); }
    int rowCount(int group) const { return int(groups_[std::size_t(group)].rows.size()); }
    int totalRows() const { return totalRows_; }
    const db::Value& groupValue(int group, int column) const;
    const db::Value& detailValue(int group, int row, int column) const;

  private:
    struct Group {
        std::vector<db::Value> values;
        std::vector<std::vector<db::Value>> rows;
    };
    QStringList groupColumns_;
    QStringList detailColumns_;
    std::vector<Group> groups_;
    int totalRows_ = 0;
};
