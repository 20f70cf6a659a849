#pragma once

#include "platform/db/Value.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <map>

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

    // Makes the stored rows of this state's items what this state holds; current is what is
    // stored now (read in the same transaction). Throws db::DbError.
    void writeOver(db::Connection& connection, const ItemRowsState& current) const;

  private:
    struct Row {
        qint64 rowid = 0;
        QList<db::Value> values;
    };
    void readRows(db::Connection& connection, const QString& sql, const QList<db::Value>& params);
    static bool sameRows(const QList<Row>& left, const QList<Row>& right);

    QStringList columns_;
    // By ID; an empty list where no row has the ID.
    std::map<qint64, QList<Row>> rows_;
};
