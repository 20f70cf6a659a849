/*
 * Keeps the stored rows of chosen items, keyed by ID, with every column plus each row's rowid,
 * compares two such states and writes one back over what is stored. read and readAll fill the map
 * through readRows, which fixes the column list from its first query; only, withValues and
 * withItemMovedTo return edited copies and leave this state as it is. writeOver compares this
 * state with a freshly read current state and turns each difference into updates in place, or into
 * a delete and inserts. Values line up by column index, so states compared or written together
 * have to come from the same table's select *.
 */
#include "desktop/data/ItemRowsState.h"

#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

#include <algorithm>

namespace {

const QString kTable = QStringLiteral("ShoppingLists");

// Wraps a column name in double quotes and doubles any quote inside it, so a column named ID is
// written "ID" in the statements.
QString quoted(const QString& column) {
    return u'"' + QString(column).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

} // namespace

ItemRowsState ItemRowsState::read(db::Connection& connection, const QList<int>& ids) {
    // Many items (those Clear List changed) are read in one pass over the table.
    constexpr qsizetype kOneByOne = 100;
    // Above 100 IDs, one full-table read cut down by only replaces one query per ID; only also
    // gives an empty list to any ID no row holds.
    if (ids.size() > kOneByOne)
        return readAll(connection).only(ids);
    ItemRowsState state;
    for (const int id : ids) {
        // Touching the map enters the ID even when the query finds no row, so the state records
        // the item as absent.
        state.rows_[id];
        state.readRows(connection,
                       QStringLiteral("SELECT rowid AS row_key, * FROM ShoppingLists WHERE ID "
                                      "= ? ORDER BY rowid"),
                       {db::Value(id)});
    }
    return state;
}

ItemRowsState ItemRowsState::readAll(db::Connection& connection) {
    ItemRowsState state;
    state.readRows(connection,
                   QStringLiteral("SELECT rowid AS row_key, * FROM ShoppingLists ORDER BY rowid"), {});
    return state;
}

void ItemRowsState::readRows(db::Connection& connection, const QString& sql,
                             const QList<db::Value>& params) {
    db::Recordset rows;
    rows.open(connection, sql, params);
    // Column 0 is row_key (the rowid), so names start at column 1; only the first query fills the
    // list, and later calls reuse it.
    if (columns_.isEmpty())
        for (int column = 1; column < rows.fieldCount(); ++column)
            columns_.append(rows.fieldName(column));
    const int idColumn = rows.fieldIndex(QStringLiteral("ID"));
    for (rows.moveFirst(); !rows.isEof(); rows.moveNext()) {
        Row row;
        row.rowid = rows.value(0).toInteger().value_or(0);
        for (int column = 1; column < rows.fieldCount(); ++column)
            row.values.append(rows.value(column));
        // Rows without an ID cannot be found again and are not part of any state.
        const std::optional<qint64> id = rows.value(idColumn).toInteger();
        if (id)
            rows_[*id].append(row);
    }
}

QList<int> ItemRowsState::changedIds(const ItemRowsState& before, const ItemRowsState& after) {
    QList<int> changed;
    static const QList<Row> none;
    // An ID the state lacks gets a shared empty list, so a missing ID and an ID with no rows
    // compare alike.
    const auto rowsOf = [](const ItemRowsState& state, qint64 id) -> const QList<Row>& {
        const auto found = state.rows_.find(id);
        return found == state.rows_.end() ? none : found->second;
    };
    for (const auto& [id, rows] : before.rows_)
        if (!sameRows(rows, rowsOf(after, id)))
            changed.append(int(id));
    // An ID only after holds counts as changed only when it gained rows; one with no rows there is
    // left out.
    for (const auto& [id, rows] : after.rows_)
        if (!before.rows_.contains(id) && !rows.isEmpty())
            changed.append(int(id));
    return changed;
}

ItemRowsState ItemRowsState::only(const QList<int>& ids) const {
    ItemRowsState part;
    part.columns_ = columns_;
    for (const int id : ids) {
        const auto found = rows_.find(id);
        // An ID the full state lacks still gets an entry, empty, so the part records that item as
        // absent.
        part.rows_[id] = found == rows_.end() ? QList<Row>() : found->second;
    }
    return part;
}

QList<int> ItemRowsState::ids() const {
    QList<int> ids;
    for (const auto& entry : rows_)
        ids.append(int(entry.first));
    return ids;
}

int ItemRowsState::columnIndex(const QString& column) const {
    // Linear search with case ignored: "itemname" finds "ItemName".
    for (qsizetype at = 0; at < columns_.size(); ++at)
        if (columns_[at].compare(column, Qt::CaseInsensitive) == 0)
            return int(at);
    return -1;
}

QString ItemRowsState::name(int id) const {
    return value(id, QStringLiteral("ItemName")).toText();
}

bool ItemRowsState::has(int id) const {
    const auto found = rows_.find(id);
    return found != rows_.end() && !found->second.isEmpty();
}

qsizetype ItemRowsState::rowCount(int id) const {
    const auto found = rows_.find(id);
    return found == rows_.end() ? 0 : found->second.size();
}

db::Value ItemRowsState::value(int id, const QString& column) const {
    const int at = columnIndex(column);
    if (!has(id) || at < 0)
        return {};
    // Only the item's first row is read; further rows under the same ID are not looked at here.
    return rows_.at(id).first().values.value(at);
}

bool ItemRowsState::holds(int id, const QString& column, const db::Value& value) const {
    const int at = columnIndex(column);
    if (!has(id) || at < 0)
        return false;
    const QList<Row>& rows = rows_.at(id);
    // Unlike value, every row of the item is checked, so a second row holding the value counts
    // too.
    return std::any_of(rows.begin(), rows.end(),
                       [&](const Row& row) { return row.values.value(at) == value; });
}

ItemRowsState ItemRowsState::withValues(int id,
                                        const QList<std::pair<QString, db::Value>>& values) const {
    ItemRowsState changed = *this;
    // An item without rows is left out, and the unchanged copy is returned.
    if (!has(id))
        return changed;
    // Only the first row changes; writeOver then finds the same row count and updates that row in
    // place.
    Row& first = changed.rows_[id].first();
    for (const auto& [column, value] : values) {
        const int at = columnIndex(column);
        if (at >= 0)
            first.values[at] = value;
    }
    return changed;
}

ItemRowsState ItemRowsState::withItemMovedTo(int id, int newId) const {
    ItemRowsState moved = *this;
    const auto found = moved.rows_.find(id);
    if (found == moved.rows_.end())
        return moved;
    QList<Row> rows = std::move(found->second);
    moved.rows_.erase(found);
    // The ID column is rewritten only when the table has one; rows already under newId in the map
    // are replaced, not merged.
    const int idColumn = columnIndex(QStringLiteral("ID"));
    for (Row& row : rows)
        if (idColumn >= 0)
            row.values[idColumn] = db::Value(newId);
    moved.rows_[newId] = std::move(rows);
    return moved;
}

bool ItemRowsState::sameRows(const QList<Row>& left, const QList<Row>& right,
                             const QList<int>& columns) {
    // Rows are paired by position, so equal rows in another order count as different; rowids take
    // no part.
    if (left.size() != right.size())
        return false;
    for (qsizetype row = 0; row < left.size(); ++row) {
        if (columns.isEmpty()) {
            if (left[row].values != right[row].values)
                return false;
            continue;
        }
        for (const int column : columns)
            if (left[row].values.value(column) != right[row].values.value(column))
                return false;
    }
    return true;
}

bool ItemRowsState::sameItems(const ItemRowsState& other, const QList<int>& columns) const {
    // The ID sets have to match too: an extra ID, even one with no rows, makes the states differ.
    if (rows_.size() != other.rows_.size())
        return false;
    for (const auto& [id, rows] : rows_) {
        const auto found = other.rows_.find(id);
        if (found == other.rows_.end() || !sameRows(rows, found->second, columns))
            return false;
    }
    return true;
}

bool ItemRowsState::sameValues(const ItemRowsState& other) const {
    return sameItems(other, {});
}

bool ItemRowsState::sameValues(const ItemRowsState& other, const QStringList& columns) const {
    QList<int> places;
    for (const QString& column : columns) {
        const int at = columnIndex(column);
        if (at >= 0)
            places.append(at);
    }
    // No column to compare: only the items' being there counts.
    if (places.isEmpty()) {
        // Each item has to be present in both states or absent in both, and both have to list as
        // many IDs.
        for (const auto& [id, rows] : rows_)
            if (rows.isEmpty() != !other.has(int(id)))
                return false;
        return rows_.size() == other.rows_.size();
    }
    return sameItems(other, places);
}

void ItemRowsState::writeOver(db::Connection& connection, const ItemRowsState& current) const {
    // A state whose column list was never filled, such as one read for an empty ID list, borrows
    // current's.
    const QStringList& columns = columns_.isEmpty() ? current.columns_ : columns_;
    QStringList names;
    QStringList marks;
    QStringList assignments;
    for (const QString& column : columns) {
        names.append(quoted(column));
        marks.append(QStringLiteral("?"));
        assignments.append(quoted(column) + QStringLiteral(" = ?"));
    }
    const QString insert = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                               .arg(kTable, names.join(u','), marks.join(u','));
    const QString update =
        QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?").arg(kTable, assignments.join(u','));
    // Only this state's items are written; rows of other items in current stay as they are.
    for (const auto& [id, wanted] : rows_) {
        const auto found = current.rows_.find(id);
        const QList<Row> stored = found == current.rows_.end() ? QList<Row>() : found->second;
        // Items already stored as wanted are not touched.
        if (sameRows(stored, wanted))
            continue;
        // A row keeps its place in the table where it stays; otherwise the item's rows are
        // made anew.
        if (stored.size() == wanted.size()) {
            for (qsizetype row = 0; row < wanted.size(); ++row) {
                QList<db::Value> values = wanted[row].values;
                // The stored row's rowid goes last, matching the mark of WHERE rowid = ? after the
                // SET marks.
                values.append(db::Value(stored[row].rowid));
                connection.execute(update, values);
            }
            continue;
        }
        // Deleting by ID removes every stored row of the item; the wanted rows, none when the item
        // is to be gone, are then inserted with new rowids.
        connection.execute(QStringLiteral("DELETE FROM ShoppingLists WHERE ID = ?"),
                           {db::Value(id)});
        for (const Row& row : wanted)
            connection.execute(insert, row.values);
    }
}
