#pragma once

#include "desktop/data/ItemRowsState.h"
#include "desktop/data/RowSource.h"

#include <QMainWindow>
#include <QString>

#include <memory>

class DataEnvironment1;
class GridHistory;
class GridModel;
class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabBar;
class QTableView;
class QTimer;
class QToolButton;
class frmAddNewItem;
class frmEditDialog;

namespace platform {
class FileWatch;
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
    void buildMenus();
    // F5: the refresh, staying on the tab.
    void refreshKeepingTab();
    // Help > Contents: the companion's help page in the user's browser.
    void showHelp();
    // Selects the first item whose name holds the find box's text (any part of it, letter
    // case aside): among the rows shown from the selected one on (after it for the next), then
    // in the whole catalog on its store's tab.
    void findItem(bool next);
    void layOut();
    void layOutTopRow(QWidget* page);
    void load();
    // Shows the selected tab's view (what a click on the tab does).
    void showTabView();
    void showView(const struct GridView& view);
    void fillDepartmentFilter();
    void setFilterText(const QString& text);
    void departmentFilterChanged(const QString& text);
    void showAllItems();
    // Selects the store's tab, as a click on it does; false when no tab has that store.
    bool selectTab(const QString& store);

    // Another program (the sync service, another companion) changed the list's file: the
    // window reads it again once no editor, form or message is open.
    void listFileChanged();
    // Reads the table again keeping the view: the tab, the department filter or All Items,
    // the selected item (by ID and name), the current column and the scroll position.
    void followListFile();
    bool cellEditorOpen() const;
    // Around the window's own writes, which are not followed as another program's; a change
    // by another program before them is still followed.
    void beginOwnWrite();
    void endOwnWrite();

    void addBoxChanged(const QString& text);
    void addBoxKeyPressed(int key, const QString& text);
    void clearAddRow();
    void btnClr_Click();

    void editRow(int row);
    void deleteItem();
    void deleteGridRow();
    // Deletes the row's item, to be undone. Throws db::DbError.
    void deleteRecorded(int row);
    // A change another program made while the grid shows the list, or an undo, is shown.
    void showWrittenBack();
    void clearList();
    void clearCoupons();
    void syncNow();
    void syncAndRefreshLater();
    // Asks for a synchronization; its outcome shows in the window and the grid is read again
    // when it is done. False, after telling the user, when the sync service did not start.
    bool requestSync();
    void syncFinished(const QString& outcome);
    // The subtotal box follows the list after a change of the rows shown.
    void updateSubtotal();
    // The caption of the price column: the line total on the list, the unit price elsewhere.
    void captionPriceColumn(bool lineTotals);

    int currentRow() const;
    bool askYesNo(const QString& text, int icon);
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

    QWidget* topRow_ = nullptr;
    QLabel* addLabel_ = nullptr;
    QLineEdit* Text1_ = nullptr;
    QLabel* qtyLabel_ = nullptr;
    QLineEdit* qtytobuy_ = nullptr;
    QLabel* txtUnitOfPurchase_ = nullptr;
    QPushButton* btnAdd_ = nullptr;
    QPushButton* btnClr_ = nullptr;
    QLineEdit* txtSubTotal_ = nullptr;
    QToolButton* Command1_ = nullptr;
    QTabBar* SSTab1_ = nullptr;
    QFrame* tabPage_ = nullptr;
    QTableView* DataGrid1_ = nullptr;
    QPushButton* btnAllItems_ = nullptr;
    QComboBox* cmbDeptFilter_ = nullptr;
    QLineEdit* txtFind_ = nullptr;
    QTimer* tmrRefreshNow_ = nullptr;
    platform::FileWatch* listFileWatch_ = nullptr;
    // Another program's change was waiting to be followed when the own write began.
    bool outsideChangeBeforeOwnWrite_ = false;
    // Set when the list cannot be written: what every change is refused with.
    QString readOnlyMessage_;
    // The last synchronization's outcome.
    QLabel* lblSyncStatus_ = nullptr;
    frmAddNewItem* addForm_ = nullptr;
    frmEditDialog* editForm_ = nullptr;

    // Characters the user has typed into the add box: the length of the typed prefix.
    qint16 typedCount_ = 0;
    // Set by Backspace: the next change of the add box is not completed.
    bool skipCompletion_ = false;
    // The add box is being given a completed name.
    bool completing_ = false;
    // A completion that cannot read the names says so once, not at every key, until the add
    // box is emptied or a completion reads them again.
    bool completionFailureShown_ = false;
    // The tabs are being rebuilt or selected by the window itself.
    bool settingTabs_ = false;
    bool loaded_ = false;
    // The window lost the focus to a message box of its own; coming back is no reason to
    // read the table again.
    bool leftForMessageBox_ = false;
};
