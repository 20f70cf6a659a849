#pragma once

#include <QString>

#include <functional>

class DataEnvironment1;
class EditGridControls;
class GridHistory;
class frmAddNewItem;

namespace platform {
struct Services;
} // namespace platform

// The grid editor's add row: the add box completes a known item's name as the user types and
// shows its quantity and unit; Add puts a known item on the list with the quantity shown, or
// opens the add form for a new one; Clear empties the row. The window lends what it shares.
class GridAddBox {
  public:
    // What the add row asks of the window.
    struct Window {
        // On a read-only list: says so and returns true.
        std::function<bool()> refusedAsReadOnly;
        // Around the window's own writes (see GridFileFollower).
        std::function<void()> beginOwnWrite;
        std::function<void()> endOwnWrite;
        // Reads the table again (the window's refresh).
        std::function<void()> refresh;
        std::function<frmAddNewItem&()> addForm;
        // The store of the selected tab; "*" on the "Need" tab.
        std::function<QString()> currentStore;
        std::function<void(const QString&)> showError;
    };

    GridAddBox(DataEnvironment1& data, platform::Services& services, EditGridControls& controls,
               GridHistory& history, Window window);

    // A key typed into the add box, before the box takes it.
    void keyPressed(int key, const QString& text);
    void changed(const QString& text);
    // The Add action.
    void add();
    // The Clear button.
    void clear();
    // After the table is read again: nothing in the add box counts as typed any more.
    void forgetTyped() { typedCount_ = 0; }

  private:
    void clearRow();

    DataEnvironment1& data_;
    platform::Services& services_;
    EditGridControls& ui_;
    GridHistory& history_;
    Window window_;

    // Characters the user has typed into the add box: the length of the typed prefix.
    qint16 typedCount_ = 0;
    // Set by Backspace: the next change of the add box is not completed.
    bool skipCompletion_ = false;
    // The add box is being given a completed name.
    bool completing_ = false;
    // A completion that cannot read the names says so once, not at every key, until the add
    // box is emptied or a completion reads them again.
    bool completionFailureShown_ = false;
};
