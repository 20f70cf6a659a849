#include "desktop/ui/ItemsChange.h"

#include "desktop/data/ItemId.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Transaction.h"

#include <sqlite3.h>

ItemsChange::ItemsChange(const QString& text, ItemRowsState before, ItemRowsState after)
    : before_(std::move(before)), after_(std::move(after)) {
    setText(text);
}

QList<int> ItemsChange::takenIds(const QList<int>& changed, const ItemRowsState& expected,
                                 const ItemRowsState& wanted, const ItemRowsState& stored) {
    QList<int> taken;
    for (const int id : changed) {
        // The same name under the ID is the item itself, brought back by someone else (a
        // synchronization, say): a change since, not another item.
        if (!expected.has(id) && wanted.has(id) && stored.has(id) &&
            stored.name(id).compare(wanted.name(id), Qt::CaseInsensitive) != 0)
            taken.append(id);
    }
    return taken;
}

ItemsChange::Outcome ItemsChange::writeBack(db::Connection& connection, Direction direction) {
    const bool back = direction == Direction::Back;
    ItemRowsState before = before_;
    ItemRowsState after = after_;
    ItemRowsState& expected = back ? after : before;
    ItemRowsState& wanted = back ? before : after;
    Outcome outcome;
    db::Transaction transaction(connection);
    ItemRowsState stored = ItemRowsState::read(connection, expected.ids());
    QList<int> changed = ItemRowsState::changedIds(expected, stored);
    const QList<int> taken = takenIds(changed, expected, wanted, stored);
    changed.removeIf([&taken](int id) { return taken.contains(id); });
    if (!changed.isEmpty()) {
        for (const int id : changed) {
            const QString name = expected.name(id).isEmpty() ? stored.name(id) : expected.name(id);
            outcome.changedSince.append(name.isEmpty() ? QStringLiteral("ID %1").arg(id) : name);
        }
        return outcome;
    }
    if (!taken.isEmpty()) {
        // Read under the write lock: no writer of ours can give these IDs out before the commit.
        db::Value highest = ItemId::highestId(connection);
        for (const int id : taken) {
            const std::optional<int> newId = ItemId::next(highest);
            if (!newId)
                throw db::DbError(SQLITE_FULL, ItemId::kLimitMessage);
            highest = db::Value(*newId);
            outcome.moved.append({wanted.name(id), id, *newId, stored.name(id)});
            before = before.withItemMovedTo(id, *newId);
            after = after.withItemMovedTo(id, *newId);
        }
        stored = ItemRowsState::read(connection, expected.ids());
    }
    wanted.writeOver(connection, stored);
    // A program that does not wait for our writers may have put a row under a new ID
    // meanwhile: nothing is written then, and the next try reads it.
    for (const Moved& moved : outcome.moved)
        if (ItemId::rowsHolding(connection, moved.newId) != wanted.rowCount(moved.newId))
            throw db::DbError(SQLITE_BUSY,
                              QStringLiteral("another program gave out item number %1 at the "
                                             "same time; try again.")
                                  .arg(moved.newId));
    transaction.commit();
    before_ = std::move(before);
    after_ = std::move(after);
    return outcome;
}
