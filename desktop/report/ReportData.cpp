#include "desktop/report/ReportData.h"

#include "desktop/data/ResultSet.h"
#include "platform/db/DbError.h"

#include <sqlite3.h>

namespace {

int indexOf(const QStringList& names, const QString& name) {
    for (int i = 0; i < names.size(); ++i)
        if (names[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

const db::Value& cell(const std::vector<db::Value>& values, int column) {
    static const db::Value none;
    return column >= 0 && std::size_t(column) < values.size() ? values[std::size_t(column)] : none;
}

} // namespace

ReportData::ReportData(QStringList groupColumns, QStringList detailColumns)
    : groupColumns_(std::move(groupColumns)), detailColumns_(std::move(detailColumns)) {}

ReportData ReportData::fromGroupedResultSet(ResultSet& groups, const QString& childName) {
    if (!groups.isGrouped())
        throw db::DbError(SQLITE_MISUSE, QStringLiteral("A report needs grouped rows."));
    QStringList groupColumns;
    for (int column = 0; column < groups.fieldCount(); ++column)
        groupColumns.append(groups.fieldName(column));
    ReportData data(groupColumns, {});
    bool first = true;
    for (groups.moveFirst(); !groups.isEof(); groups.moveNext()) {
        const ChildRows rows = groups.child(childName);
        if (first) {
            for (int column = 0; column < rows.fieldCount(); ++column)
                data.detailColumns_.append(rows.fieldName(column));
            first = false;
        }
        std::vector<db::Value> key;
        key.reserve(std::size_t(groups.fieldCount()));
        for (int column = 0; column < groups.fieldCount(); ++column)
            key.push_back(groups.value(column));
        data.addGroup(std::move(key));
        Group& group = data.groups_.back();
        group.rows.reserve(std::size_t(rows.recordCount()));
        for (int row = 0; row < rows.recordCount(); ++row) {
            std::vector<db::Value> values;
            values.reserve(std::size_t(rows.fieldCount()));
            for (int column = 0; column < rows.fieldCount(); ++column)
                values.push_back(rows.value(row, column));
            group.rows.push_back(std::move(values));
        }
        data.totalRows_ += rows.recordCount();
    }
    return data;
}

void ReportData::addGroup(std::vector<db::Value> values) {
    groups_.push_back(Group{std::move(values), {}});
}

void ReportData::addRow(std::vector<db::Value> values) {
    if (groups_.empty())
        throw db::DbError(SQLITE_MISUSE, QStringLiteral("A detail row needs a group."));
    groups_.back().rows.push_back(std::move(values));
    ++totalRows_;
}

int ReportData::groupColumn(const QString& name) const {
    return indexOf(groupColumns_, name);
}

int ReportData::detailColumn(const QString& name) const {
    return indexOf(detailColumns_, name);
}

const db::Value& ReportData::groupValue(int group, int column) const {
    return cell(groups_[std::size_t(group)].values, column);
}

const db::Value& ReportData::detailValue(int group, int row, int column) const {
    return cell(groups_[std::size_t(group)].rows[std::size_t(row)], column);
}
