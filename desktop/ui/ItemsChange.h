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

    ItemsChange(const QString& text, ItemRowsState before, ItemRowsState after);

    // Writes the items as they were before the change (Back) or after it (Forward), in one
    // transaction. Returns the names of the items changed since by someone else, and then
    // writes nothing. Throws db::DbError.
    QStringList writeBack(db::Connection& connection, Direction direction) const;

    // The history writes the rows itself before it moves: the stack's own calls write nothing.
    void undo() override {}
    void redo() override {}

  private:
    ItemRowsState before_;
    ItemRowsState after_;
};
