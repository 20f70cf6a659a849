#pragma once

#include "platform/db/Value.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <map>
#include <utility>

namespace db {
class Connection;
}

// The stored rows of some items, found by their ID, with every column: what an undo writes
// back, and what it checks is still stored before it writes. An item that no row has is part
// of a state too (an item not added yet, or deleted).
class ItemRowsState {
  public:
    // The rows of these IDs as stored now. Throws db::DbError.
    static ItemRowsState read(db::Connection& connection, const QList<int>& ids);
    // Every row of the table. Throws db::DbError.
    static ItemRowsState readAll(db::Connection& connection);
    // The items whose rows differ between the two states.
    static QList<int> changedIds(const ItemRowsState& before, const ItemRowsState& after);

    // The part of the state that holds these items.
    ItemRowsState only(const QList<int>& ids) const;
    QList<int> ids() const;
    bool isEmpty() const { return rows_.empty(); }
    // The item's name in this state; empty when no row has it.
    QString name(int id) const;
    // Same items with the same values (the rows' places in the table aside).
    bool sameValues(const ItemRowsState& other) const;
    // The same, looking only at these columns (letter case of their names ignored): whether
    // a change made to just those columns can be written over the other state unseen.
    bool sameValues(const ItemRowsState& other, const QStringList& columns) const;
    // Some row holds the item.
    bool has(int id) const;
    // How many rows hold the item (more than one only in older files).
    qsizetype rowCount(int id) const;
    // The column's value in the item's first row; null when no row has the item or the table
    // has no such column.
    db::Value value(int id, const QString& column) const;
    // Whether a row of the item holds value in the column.
    bool holds(int id, const QString& column, const db::Value& value) const;
    // This state with the item's first row given these values, column by column (columns the
    // table lacks are left out); writeOver then writes just them.
    ItemRowsState withValues(int id, const QList<std::pair<QString, db::Value>>& values) const;

    // This state with the item's rows under another ID (their ID column too): an item that
    // comes back where another item took its ID meanwhile.
    ItemRowsState withItemMovedTo(int id, int newId) const;

    // Makes the stored rows of this state's items what this state holds; current is what is
    // stored now (read in the same transaction). Throws db::DbError.
    void writeOver(db::Connection& connection, const ItemRowsState& current) const;

  private:
    struct Row {
        qint64 rowid = 0;
        QList<db::Value> values;
    };
    void readRows(db::Connection& connection, const QString& sql, const QList<db::Value>& params);
    // Rows are compared in every column, or in the given ones only.
    static bool sameRows(const QList<Row>& left, const QList<Row>& right,
                         const QList<int>& columns = {});
    bool sameItems(const ItemRowsState& other, const QList<int>& columns) const;
    // The column's place in a row; -1 when the table has no such column.
    int columnIndex(const QString& column) const;

    QStringList columns_;
    // By ID; an empty list where no row has the ID.
    std::map<qint64, QList<Row>> rows_;
};
