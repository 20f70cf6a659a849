#include "desktop/ui/ItemsChange.h"

#include "platform/db/Transaction.h"

ItemsChange::ItemsChange(const QString& text, ItemRowsState before, ItemRowsState after)
    : before_(std::move(before)), after_(std::move(after)) {
    setText(text);
}

QStringList ItemsChange::writeBack(db::Connection& connection, Direction direction) const {
    const ItemRowsState& expected = direction == Direction::Back ? after_ : before_;
    const ItemRowsState& wanted = direction == Direction::Back ? before_ : after_;
    db::Transaction transaction(connection);
    const ItemRowsState stored = ItemRowsState::read(connection, expected.ids());
    const QList<int> changed = ItemRowsState::changedIds(expected, stored);
    if (!changed.isEmpty()) {
        QStringList names;
        for (const int id : changed) {
            const QString name = expected.name(id).isEmpty() ? stored.name(id) : expected.name(id);
            names.append(name.isEmpty() ? QStringLiteral("ID %1").arg(id) : name);
        }
        return names;
    }
    wanted.writeOver(connection, stored);
    transaction.commit();
    return {};
}
