#pragma once

#include "desktop/data/ItemRowsState.h"

#include <QObject>
#include <QUndoStack>

#include <functional>
#include <optional>

class DataEnvironment1;
class QAction;

namespace platform {
struct Services;
}

// The grid editor's changes that the user can undo (Ctrl+Z) and make again (Ctrl+Shift+Z).
// Each undo or redo is one transaction that writes the items back as they were, and is
// refused, with a message, where another program or a synchronization changed an item since;
// such a change then leaves the history, and nothing of the other program's is lost. An item
// that comes back where another item took its ID meanwhile comes back under a free ID, and the
// user is told.
class GridHistory : public QObject {
    Q_OBJECT
  public:
    static constexpr int kLimit = 50;

    GridHistory(DataEnvironment1& data, platform::Services& services, QObject* parent = nullptr);

    QAction* undoAction() const { return undoAction_; }
    QAction* redoAction() const { return redoAction_; }
    int count() const { return stack_.count(); }

    // The items' rows as stored now; nothing when they cannot be read (the change is then not
    // recorded).
    std::optional<ItemRowsState> read(const QList<int>& ids);
    // Records a change already written; one that changed nothing is left out.
    void record(const QString& text, const std::optional<ItemRowsState>& before,
                const std::optional<ItemRowsState>& after);
    // Runs a change of many rows in one transaction between two readings of the table, and
    // records the rows it changed. Throws db::DbError; nothing is written then.
    void runRecorded(const QString& text, const std::function<void()>& change);

    void undo();
    void redo();

  signals:
    // An undo or redo is about to write, and has written (or failed): the window's own writes.
    void writingBack();
    void writtenBack();

  private:
    void writeBack(bool back);
    void updateActions();
    db::Connection& connection();

    DataEnvironment1& data_;
    platform::Services& services_;
    QUndoStack stack_;
    QAction* undoAction_;
    QAction* redoAction_;
};
