#pragma once

#include "desktop/data/ItemRowsState.h"

#include <QStringList>
#include <QUndoCommand>

namespace db {
class Connection;
}

// One change the grid editor made to the list (an edited cell, a deleted or added item, Clear
// List, Clear Coupons): the items' rows as they were before it and after it. Undone or done
// again, it writes one of the two states back, but only over rows that are still as the change
// left them (or found them): a row that another program or a synchronization changed since is
// never overwritten.
class ItemsChange : public QUndoCommand {
  public:
    enum class Direction { Back, Forward };

    // An item that came back under a new ID, because another item took its old one since.
    struct Moved {
        QString name;
        int oldId = 0;
        int newId = 0;
        // The item that holds the old ID now.
        QString holder;
    };
    struct Outcome {
        // The items changed since by someone else: nothing was written.
        QStringList changedSince;
        QList<Moved> moved;
    };

    ItemsChange(const QString& text, ItemRowsState before, ItemRowsState after);

    // Writes the items as they were before the change (Back) or after it (Forward), in one
    // transaction. Tells the names of the items changed since by someone else, and then
    // writes nothing. An item that comes back (a deleted one undone, an added one made again)
    // where another item with another name took its ID since is written under the next free
    // ID, and the change follows it there for later undos. Throws db::DbError: nothing is
    // written then.
    Outcome writeBack(db::Connection& connection, Direction direction);

    // The history writes the rows itself before it moves: the stack's own calls write nothing.
    void undo() override {}
    void redo() override {}

  private:
    // The items of changed that come back where another item holds their ID now.
    static QList<int> takenIds(const QList<int>& changed, const ItemRowsState& expected,
                               const ItemRowsState& wanted, const ItemRowsState& stored);

    ItemRowsState before_;
    ItemRowsState after_;
};
