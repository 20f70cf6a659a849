#pragma once

#include "desktop/data/ItemRowsState.h"
#include "desktop/data/RowSource.h"
#include "desktop/ui/EditGridControls.h"

#include <QMainWindow>
#include <QString>

#include <memory>

class DataEnvironment1;
class GridAddBox;
class GridFileFollower;
class GridFind;
class GridHistory;
class GridItemCommands;
class GridTabViews;
class GridModel;
class frmAddNewItem;
class frmEditDialog;

namespace platform {
struct Services;
} // namespace platform

// The companion's editing window for the PC shopping list: the list ("Need" tab) or one
// store's catalog per tab in a grid, the list's subtotal, a department filter, the add box
// with name completion, and the Tools menu. Made anew by each "Edit" of the main window and
// deleted when closed; the add and edit forms it opens belong to it.
class EditGrid : public QMainWindow {
    Q_OBJECT
  public:
    static inline const QString kTitle = QStringLiteral("Basketeer -- Shopping List on PC (local)");
    static inline const QString kNoDepartment = QStringLiteral("Department...");

    EditGrid(DataEnvironment1& data, platform::Services& services, QWidget* parent = nullptr);
    ~EditGrid() override;

    // The store of the selected tab; "*" on the "Need" tab.
    QString getcurrentstore() const;
    // Rebuilds the tabs: "Need", then one per store ("Null" for items without a store). The
    // "Need" tab is selected. Throws db::DbError.
    bool RefreshStoreTabs();
    // Price times quantity over the list; 0 for an empty list. Throws db::DbError.
    double GetListSubtotal();
    // Reads the table again: tabs, the "Need" tab's view, the subtotal; empties the add row's
    // quantity. A failure is shown to the user.
    void cmdRefresh_Click();
    // The Add action of the add box.
    void btnAdd_Click();

    GridModel& model() { return *model_; }
    GridHistory& history() { return *history_; }
    // The forms, made on first use.
    frmAddNewItem& addForm();
    frmEditDialog& editForm();

  signals:
    // Ctrl+P and Ctrl+Q: the program's print dialog, the end of the program.
    void printRequested();
    void quitRequested();

  protected:
    void changeEvent(QEvent* event) override;
    // An edit form with unsaved changes is not dropped: the user saves, discards or stays.
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void buildWindow();
    // F5: the refresh, staying on the tab.
    void refreshKeepingTab();
    // Help > Contents: the companion's help page in the user's browser.
    void showHelp();
    void load();

    // Around the window's own writes (see GridFileFollower).
    void beginOwnWrite();
    void endOwnWrite();

    // A change another program made while the grid shows the list, or an undo, is shown.
    void showWrittenBack();

    // On a read-only list: says so and returns true, and the caller changes nothing.
    bool refusedAsReadOnly();
    void showError(const QString& text);

    DataEnvironment1& data_;
    platform::Services& services_;
    RowSource datPrimaryRS_;
    RowSource datSubtotalRS_;
    GridModel* model_ = nullptr;
    GridHistory* history_ = nullptr;
    // The item of the cell being written, as it was before.
    int editedId_ = -1;
    std::optional<ItemRowsState> editedBefore_;

    EditGridControls ui_;
    GridFileFollower* follower_ = nullptr;
    // Set when the list cannot be written: what every change is refused with.
    QString readOnlyMessage_;
    frmAddNewItem* addForm_ = nullptr;
    frmEditDialog* editForm_ = nullptr;
    std::unique_ptr<GridAddBox> addBox_;
    GridItemCommands* commands_ = nullptr;
    std::unique_ptr<GridFind> find_;
    std::unique_ptr<GridTabViews> views_;

    bool loaded_ = false;
    // The window lost the focus to a message box of its own; coming back is no reason to
    // read the table again.
    bool leftForMessageBox_ = false;
};
