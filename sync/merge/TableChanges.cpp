/*
 * Counts changes by kind and carries a TableChanges out on rows in memory. applyChanges first maps
 * each change column to a row-set column, appending the missing ones, then finds rows by key,
 * marks deletes, updates values in place and collects inserts, and finally rebuilds the rows:
 * survivors in their stored order, then the new rows in change order.
 */
#include "sync/merge/TableChanges.h"

#include <algorithm>
#include <stdexcept>
#include <unordered_map>

namespace syncservice {

int TableChanges::count(Change::Kind kind) const {
    return int(std::count_if(changes.begin(), changes.end(),
                             [kind](const Change& change) { return change.kind == kind; }));
}

void applyChanges(RowSet& rows, const TableChanges& changes) {
    std::vector<int> target;
    for (const QString& column : changes.columns) {
        int index = rows.columnIndex(column);
        // The appended column gets NULL in every existing row, so each row keeps one value per
        // column.
        if (index < 0) {
            rows.columns.append(column);
            for (Row& row : rows.rows)
                row.values.emplace_back();
            index = int(rows.columns.size()) - 1;
        }
        target.push_back(index);
    }

    std::unordered_map<std::int64_t, std::size_t> byKey;
    std::int64_t highestKey = 0;
    for (std::size_t i = 0; i < rows.rows.size(); ++i) {
        byKey[rows.rows[i].key] = i;
        highestKey = std::max(highestKey, rows.rows[i].key);
    }
    // A change naming an absent key throws, leaving any columns already appended and updates
    // already made in place.
    const auto indexOf = [&byKey](std::int64_t key) {
        const auto found = byKey.find(key);
        if (found == byKey.end())
            throw std::logic_error("a change names a row that is not there");
        return found->second;
    };

    // Deletes only mark here; rows are removed at the end so the positions in byKey stay valid for
    // later changes.
    std::vector<bool> deleted(rows.rows.size(), false);
    std::vector<Row> added;
    for (const Change& change : changes.changes) {
        switch (change.kind) {
        case Change::Kind::Delete:
            deleted[indexOf(change.key)] = true;
            break;
        case Change::Kind::Update: {
            Row& row = rows.rows[indexOf(change.key)];
            for (const auto& [column, value] : change.values)
                row.values[target[column]] = value;
            break;
        }
        case Change::Kind::Insert: {
            // New keys count up from the highest key, deleted rows' keys included: with keys 3 and
            // 7, two inserts get 8 and 9.
            Row row{++highestKey, std::vector<db::Value>(rows.columns.size())};
            for (const auto& [column, value] : change.values)
                row.values[target[column]] = value;
            added.push_back(std::move(row));
            break;
        }
        }
    }

    std::vector<Row> kept;
    kept.reserve(rows.rows.size() + added.size());
    for (std::size_t i = 0; i < rows.rows.size(); ++i)
        if (!deleted[i])
            kept.push_back(std::move(rows.rows[i]));
    for (Row& row : added)
        kept.push_back(std::move(row));
    rows.rows = std::move(kept);
}

} // namespace syncservice
