/*
 * Splits the rows of one detail recordset into groups that share the values of chosen columns. The
 * constructor turns the column names into indexes and calls group, which places each row in a
 * group and then sorts the groups by their key values. requery reruns the detail query and
 * regroups. Each group keeps its first row, whose values stand for the group's keys, and its row
 * indexes, which rows hands out as ChildRows over the same recordset.
 */
#include "desktop/data/GroupedRows.h"

#include "platform/db/DbError.h"

#include <QHash>

#include <algorithm>

#include <sqlite3.h>

namespace {

bool isNumber(const db::Value& value) {
    return value.type() == db::Value::Type::Integer || value.type() == db::Value::Type::Real;
}

bool isEmpty(const db::Value& value) {
    return value.isNull() || (value.type() == db::Value::Type::Text && value.toText().isEmpty());
}

// The value a group is known by: numbers by their amount, texts folded to one letter case,
// null and empty text alike.
void appendKey(QString& key, const db::Value& value) {
    // Each part ends with a NUL so adjacent values cannot run together: texts "ab","c" and
    // "a","bc" give different keys.
    if (isEmpty(value))
        key += QLatin1Char('e');
    else if (isNumber(value))
        key += QLatin1Char('n') + QString::number(*value.toReal(), 'g', 17);
    else
        key += QLatin1Char('t') + value.toText().toCaseFolded();
    key += QChar(0);
}

int compareValues(const db::Value& a, const db::Value& b) {
    const bool emptyA = isEmpty(a);
    const bool emptyB = isEmpty(b);
    // An empty value sorts before any other. Empty a against "x" gives 0-1 = -1, and two empties
    // give 0.
    if (emptyA || emptyB)
        return int(emptyB) - int(emptyA);
    if (isNumber(a) && isNumber(b)) {
        const double x = *a.toReal();
        const double y = *b.toReal();
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    // Between a number and a text, the number comes first.
    if (isNumber(a) != isNumber(b))
        return isNumber(a) ? -1 : 1;
    return a.toText().compare(b.toText(), Qt::CaseInsensitive);
}

} // namespace

GroupedRows::GroupedRows(std::unique_ptr<db::Recordset> detail, const QStringList& groupColumns)
    : detail_(std::move(detail)) {
    for (const QString& name : groupColumns) {
        const int column = detail_->fieldIndex(name);
        // An unknown column fails at construction, before any grouping.
        if (column < 0)
            throw db::DbError(SQLITE_ERROR,
                              QStringLiteral("The rows cannot be grouped by \"%1\": the query "
                                             "has no such column.")
                                  .arg(name));
        keyColumns_.push_back(column);
    }
    group();
}

QString GroupedRows::keyName(int key) const {
    // Out of range gives an empty name, so keyIndex's loop can only match real keys.
    if (key < 0 || key >= keyCount())
        return {};
    return detail_->fieldName(keyColumns_[std::size_t(key)]);
}

int GroupedRows::keyIndex(const QString& name) const {
    for (int key = 0; key < keyCount(); ++key)
        if (keyName(key).compare(name, Qt::CaseInsensitive) == 0)
            return key;
    return -1;
}

const db::Value& GroupedRows::key(int group, int key) const {
    if (group < 0 || group >= groupCount())
        throw db::DbError(SQLITE_RANGE, QStringLiteral("There is no group %1.").arg(group));
    if (key < 0 || key >= keyCount())
        throw db::DbError(SQLITE_RANGE, QStringLiteral("There is no column %1.").arg(key));
    // The first row's value stands for the whole group, though other rows may differ in letter
    // case or number form.
    return detail_->valueAt(groups_[std::size_t(group)].firstRow, keyColumns_[std::size_t(key)]);
}

ChildRows GroupedRows::rows(int group) const {
    if (group < 0 || group >= groupCount())
        throw db::DbError(SQLITE_RANGE, QStringLiteral("There is no group %1.").arg(group));
    return ChildRows(*detail_, groups_[std::size_t(group)].rows);
}

void GroupedRows::requery() {
    detail_->requery();
    group();
}

void GroupedRows::group() {
    groups_.clear();
    QHash<QString, int> groupOfKey;
    // Builds the folded key of a row; a key not seen before opens a new group whose first row is
    // this one.
    const auto groupOfRow = [&](int row) {
        QString key;
        for (const int column : keyColumns_)
            appendKey(key, detail_->valueAt(row, column));
        const auto found = groupOfKey.constFind(key);
        if (found != groupOfKey.constEnd())
            return *found;
        const int group = int(groups_.size());
        groups_.push_back(Group{row, {}});
        groupOfKey.insert(key, group);
        return group;
    };
    const auto sameSpellingAsRow = [this](int row, int other) {
        for (const int column : keyColumns_)
            if (!(detail_->valueAt(row, column) == detail_->valueAt(other, column)))
                return false;
        return true;
    };
    // Most rows repeat a spelling met before; those are found without folding letter case.
    QHash<QString, int> groupOfSpelling;
    // The spelling shortcut applies only to one text column, where the exact text can serve as the
    // hash key.
    const bool oneColumn = keyColumns_.size() == 1;

    const int rowCount = detail_->recordCount();
    // -1 keeps the first row from being compared with a row before it.
    int previousGroup = -1;
    for (int row = 0; row < rowCount; ++row) {
        int group = -1;
        // Detail queries often come sorted by the grouping column.
        if (previousGroup >= 0 && sameSpellingAsRow(row, row - 1)) {
            group = previousGroup;
        } else if (oneColumn &&
                   detail_->valueAt(row, keyColumns_.front()).type() == db::Value::Type::Text) {
            const QString spelling = detail_->valueAt(row, keyColumns_.front()).toText();
            // A spelling seen before goes straight to its group. A new spelling still passes
            // through groupOfRow, so "Dairy" after "dairy" joins the same group and is then
            // remembered under its own spelling.
            group = groupOfSpelling.value(spelling, -1);
            if (group < 0) {
                group = groupOfRow(row);
                groupOfSpelling.insert(spelling, group);
            }
        } else {
            group = groupOfRow(row);
        }
        // Row indexes go in ascending order, since rows are visited from 0 upward.
        groups_[std::size_t(group)].rows.push_back(row);
        previousGroup = group;
    }
    // Sorting waits until every row is placed, because rows were added to groups_ by index. The
    // first column whose values differ decides the order of two groups.
    std::sort(groups_.begin(), groups_.end(), [this](const Group& a, const Group& b) {
        for (const int column : keyColumns_) {
            const int order = compareValues(detail_->valueAt(a.firstRow, column),
                                            detail_->valueAt(b.firstRow, column));
            if (order != 0)
                return order < 0;
        }
        return false;
    });
}
