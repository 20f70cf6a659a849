/*
 * Holds a report's rows in memory: groups appended in order, each with its detail rows, and
 * columns found by name with letter case ignored.
 */
#include "desktop/report/ReportData.h"

#include "platform/db/DbError.h"

#include <sqlite3.h>

namespace {

// With duplicate names the first one wins; -1 when no name matches.
int indexOf(const QStringList& names, const QString& name) {
    for (int i = 0; i < names.size(); ++i)
        if (names[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// A column of -1, or one past a short row's end, reads as the shared default Value. It is static,
// so the reference stays valid after the call.
const db::Value& cell(const std::vector<db::Value>& values, int column) {
    static const db::Value none;
    return column >= 0 && std::size_t(column) < values.size() ? values[std::size_t(column)] : none;
}

} // namespace

ReportData::ReportData(QStringList groupColumns, QStringList detailColumns)
    : groupColumns_(std::move(groupColumns)), detailColumns_(std::move(detailColumns)) {}

void ReportData::addGroup(std::vector<db::Value> values) {
    groups_.push_back(Group{std::move(values), {}});
}

void ReportData::addRow(std::vector<db::Value> values) {
    // A detail row always joins the last group, so adding one before any group throws a DbError.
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

// Group and row indices are not checked; only the column is.
const db::Value& ReportData::groupValue(int group, int column) const {
    return cell(groups_[std::size_t(group)].values, column);
}

const db::Value& ReportData::detailValue(int group, int row, int column) const {
    return cell(groups_[std::size_t(group)].rows[std::size_t(row)], column);
}
