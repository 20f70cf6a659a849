#pragma once

#include <QObject>
#include <QString>

#include <functional>

class DataEnvironment1;
class EditGridControls;
class GridHistory;
class GridModel;
class frmEditDialog;

namespace platform {
struct Services;
} // namespace platform

// The grid editor's commands on items: edit a row, delete an item (the menu's and the grid's
// Delete key, each with its own question), Clear List, Clear Coupons and the synchronization.
// Each change is refused on a read-only list and can be undone.
class GridItemCommands : public QObject {
    Q_OBJECT
  public:
    // What the commands ask of the window.
    struct Window {
        // On a read-only list: says so and returns true.
        std::function<bool()> refusedAsReadOnly;
        // Around the window's own writes (see GridFileFollower).
        std::function<void()> beginOwnWrite;
        std::function<void()> endOwnWrite;
        // Reads the table again; the second stays on the selected tab.
        std::function<void()> refresh;
        std::function<void()> refreshKeepingTab;
        std::function<frmEditDialog&()> editForm;
        std::function<void(const QString&)> showError;
    };

    GridItemCommands(DataEnvironment1& data, platform::Services& services,
                     EditGridControls& controls, GridModel& model, GridHistory& history,
                     Window window, QObject* parent);

    // The grid's current row; -1 without one.
    int currentRow() const;
    void editRow(int row);
    // Tools > Delete Item.
    void deleteItem();
    // The grid's Delete key.
    void deleteGridRow();
    void clearList();
    void clearCoupons();
    // Tools > Sync.
    void syncNow();
    // The Sync button: also reads the grid again a while later, should the end of the
    // synchronization not be heard of.
    void syncAndRefreshLater();

  private:
    // Deletes the row's item, to be undone. Throws db::DbError.
    void deleteRecorded(int row);
    // Asks for a synchronization; its outcome shows in the window and the grid is read again
    // when it is done. False, after telling the user, when the sync service did not start.
    bool requestSync();
    void syncFinished(const QString& outcome);
    bool askYesNo(const QString& text, int icon);
    // Runs one of the window's own writes; a failure is shown after the failure text and
    // gives false.
    bool writeOwn(const QString& failure, const std::function<void()>& write);

    DataEnvironment1& data_;
    platform::Services& services_;
    EditGridControls& ui_;
    GridModel& model_;
    GridHistory& history_;
    Window window_;
};
