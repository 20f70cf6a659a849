/*
 * Keeps the grid editor's recorded item changes as ItemsChange commands on a QUndoStack of at most
 * kLimit entries, and drives the Undo and Redo menu actions from it. A caller records a change in
 * one of two ways: it reads the rows before and after its own write with read and record, or it
 * hands the write to runRecorded, which reads the whole table around the write in one transaction.
 * Undo and redo both go through writeBack. writeBack asks the command to write its rows back and
 * moves the stack only once that write has returned, emitting writingBack and writtenBack around
 * it. updateActions follows every move of the stack, so the actions' enabled state and text match
 * it.
 */
#include "desktop/ui/GridHistory.h"

#include "desktop/data/DataEnvironment1.h"
#include "desktop/ui/ItemsChange.h"
#include "platform/db/DbError.h"
#include "platform/db/Transaction.h"
#include "platform/services/Services.h"

#include <QAction>

namespace {

// "Milk", "Milk" and "Tea", or "Milk", "Tea" and 3 more items.
QString itemNames(const QStringList& names) {
    // With one name the join has nothing to put between, which gives "Milk" alone; with no names
    // the result is an empty string.
    QStringList shown;
    for (const QString& name : names.mid(0, 2))
        shown.append(u'"' + name + u'"');
    if (names.size() > 2)
        return shown.join(QStringLiteral(", ")) +
               QStringLiteral(" and %1 more items").arg(names.size() - 2);
    return shown.join(QStringLiteral(" and "));
}

} // namespace

GridHistory::GridHistory(DataEnvironment1& data, platform::Services& services, QObject* parent)
    : QObject(parent), data_(data), services_(services) {
    // Set here while the stack is still empty, which QUndoStack requires; once there are 50
    // commands, pushing another deletes the oldest.
    stack_.setUndoLimit(kLimit);
    // The actions are children of the history, so Qt deletes them with it; the window only borrows
    // them through undoAction and redoAction.
    undoAction_ = new QAction(QStringLiteral("&Undo"), this);
    undoAction_->setObjectName(QStringLiteral("Undo"));
    undoAction_->setShortcut(QKeySequence::Undo);
    redoAction_ = new QAction(QStringLiteral("&Redo"), this);
    redoAction_->setObjectName(QStringLiteral("Redo"));
    // A fixed key on every platform, where QKeySequence::Redo would differ (Ctrl+Y on Windows).
    redoAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
    connect(undoAction_, &QAction::triggered, this, &GridHistory::undo);
    connect(redoAction_, &QAction::triggered, this, &GridHistory::redo);
    // The stack is empty here, so this leaves both actions disabled with their plain captions.
    updateActions();
}

db::Connection& GridHistory::connection() {
    data_.Connection1().ensureOpen();
    return data_.Connection1().database();
}

// connection() is called inside the try, so a failure to open the connection also gives nothing
// rather than an exception.
std::optional<ItemRowsState> GridHistory::read(const QList<int>& ids) {
    try {
        return ItemRowsState::read(connection(), ids);
    } catch (const db::DbError&) {
        return std::nullopt;
    }
}

void GridHistory::record(const QString& text, const std::optional<ItemRowsState>& before,
                         const std::optional<ItemRowsState>& after) {
    // A failed reading on either side, or a write that left every value as it was (a cell retyped
    // with its own value, say), records nothing, so Undo never offers a step that changes nothing.
    if (!before || !after || before->sameValues(*after))
        return;
    // The stack owns the command from here. It deletes the command when the command falls past the
    // limit, or when a new push follows undos.
    stack_.push(new ItemsChange(text, *before, *after));
    updateActions();
}

void GridHistory::runRecorded(const QString& text, const std::function<void()>& change) {
    db::Connection& list = connection();
    db::Transaction transaction(list);
    // Both readings and the change share one transaction, so the difference between the two
    // readings is this change's own.
    const ItemRowsState before = ItemRowsState::readAll(list);
    change();
    const ItemRowsState after = ItemRowsState::readAll(list);
    transaction.commit();
    // Only the rows that differ go into the command: a Clear List that zeroes 3 quantities out of
    // 40 rows records those 3 rows. A list that was already all zero records nothing.
    const QList<int> changed = ItemRowsState::changedIds(before, after);
    if (!changed.isEmpty())
        record(text, before.only(changed), after.only(changed));
}

void GridHistory::undo() {
    writeBack(true);
}

void GridHistory::redo() {
    writeBack(false);
}

void GridHistory::writeBack(bool back) {
    // undo() and redo() are public and can be called without the actions, so the stack's own state
    // is checked here and not only the actions' enabled state.
    if (back ? !stack_.canUndo() : !stack_.canRedo())
        return;
    // With three commands all done, index() is 3: undo writes back command 2, and there is nothing
    // to redo. After that undo, index() is 2, and redo writes command 2 forward again.
    const int index = back ? stack_.index() - 1 : stack_.index();
    // The stack hands out its commands as const; the history owns them through it.
    auto* change = const_cast<ItemsChange*>(static_cast<const ItemsChange*>(stack_.command(index)));
    ItemsChange::Outcome outcome;
    // Every path below emits writtenBack exactly once, so a listener that pauses on writingBack
    // always resumes.
    emit writingBack();
    try {
        outcome = change->writeBack(connection(), back ? ItemsChange::Direction::Back
                                                       : ItemsChange::Direction::Forward);
    } catch (const db::DbError& error) {
        // Emitted before the modal box, so the window is not left waiting on its own write while
        // the message is open. The stack has not moved, so the same command is offered again.
        emit writtenBack();
        // Nothing was written (another program holds the list, say): the change stays, to be
        // tried again.
        services_.messageBox.show((back ? QStringLiteral("The change could not be undone: %1")
                                        : QStringLiteral("The change could not be made again: %1"))
                                      .arg(error.message()),
                                  QStringLiteral("Basketeer"), platform::MessageButtons::Ok,
                                  platform::MessageIcon::Critical);
        return;
    }
    const QStringList& changedSince = outcome.changedSince;
    if (!changedSince.isEmpty()) {
        // The stack drops an obsolete command as it moves past it.
        change->setObsolete(true);
        back ? stack_.undo() : stack_.redo();
        updateActions();
        emit writtenBack();
        // For one item on undo the text reads: This change cannot be undone: "Milk" was changed
        // since, …; with two or more items, "were" follows the names.
        services_.messageBox.show(
            QStringLiteral("%1: %2 changed since, by another program or a synchronization. "
                           "Nothing was written; the list keeps the newer values.")
                .arg(back ? QStringLiteral("This change cannot be undone")
                          : QStringLiteral("This change cannot be made again"),
                     itemNames(changedSince) + (changedSince.size() > 1 ? QStringLiteral(" were")
                                                                        : QStringLiteral(" was"))),
            QStringLiteral("Basketeer"), platform::MessageButtons::Ok,
            platform::MessageIcon::Warning);
        return;
    }
    // Moved only after a successful write, so the history's position always matches what the table
    // holds.
    back ? stack_.undo() : stack_.redo();
    updateActions();
    emit writtenBack();
    if (!outcome.moved.isEmpty()) {
        QStringList told;
        for (const ItemsChange::Moved& moved : outcome.moved)
            told.append(QStringLiteral("\"%1\" is back under the new ID %2: its old ID %3 was "
                                       "given to \"%4\" since, on another computer or by a "
                                       "synchronization.")
                            .arg(moved.name, QString::number(moved.newId),
                                 QString::number(moved.oldId), moved.holder));
        services_.messageBox.show(told.join(u'\n'), QStringLiteral("Basketeer"),
                                  platform::MessageButtons::Ok,
                                  platform::MessageIcon::Information);
    }
}

void GridHistory::updateActions() {
    undoAction_->setEnabled(stack_.canUndo());
    redoAction_->setEnabled(stack_.canRedo());
    // An item's name may hold "&", which a menu would take for a shortcut's mark.
    const auto shown = [](QString text) { return text.replace(QLatin1Char('&'), QStringLiteral("&&")); };
    // An undo text of "Delete of Salt & Pepper" becomes "&Undo Delete of Salt && Pepper", which
    // the menu shows as "Undo Delete of Salt & Pepper" with U underlined.
    undoAction_->setText(stack_.canUndo()
                             ? QStringLiteral("&Undo %1").arg(shown(stack_.undoText()))
                             : QStringLiteral("&Undo"));
    redoAction_->setText(stack_.canRedo()
                             ? QStringLiteral("&Redo %1").arg(shown(stack_.redoText()))
                             : QStringLiteral("&Redo"));
}
