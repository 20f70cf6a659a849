#pragma once

#include <QString>

class GridModel;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMainWindow;
class QPushButton;
class QRect;
class QTabBar;
class QTableView;
class QTimer;
class QToolButton;
class QWidget;
class ItemCellDelegate;

// The grid editor's controls on its page: the add row (add box, quantity, unit, Add, Clear,
// subtotal, Sync), the store tabs over the grid, the department filter and All Items under it,
// the sync status in the status bar and the refresh timer a synchronization starts. The window
// owns them; this only makes them and lays them out, and the window wires them.
class EditGridControls {
  public:
    // Makes the controls on a new central page of window, the grid showing model.
    void build(QMainWindow& window, GridModel* model);
    // Places the controls in the page's area; the tabs and the grid grow with the window.
    void layOut(const QRect& area);
    // A cell of the grid is being edited.
    bool cellEditorOpen() const;
    // Shows the list's subtotal whole: the box widens for a long figure, and the window keeps
    // room for it. A figure too long for any screen keeps its leading digits and is shown
    // whole in the box's tool tip.
    void showSubtotal(const QString& money);

    QWidget* topRow = nullptr;
    QLabel* addLabel = nullptr;
    QLineEdit* Text1 = nullptr;
    QLabel* qtyLabel = nullptr;
    QLineEdit* qtytobuy = nullptr;
    QLabel* txtUnitOfPurchase = nullptr;
    QPushButton* btnAdd = nullptr;
    QPushButton* btnClr = nullptr;
    QLineEdit* txtSubTotal = nullptr;
    QToolButton* Command1 = nullptr;
    QTabBar* SSTab1 = nullptr;
    QFrame* tabPage = nullptr;
    QTableView* DataGrid1 = nullptr;
    ItemCellDelegate* delegate = nullptr;
    QPushButton* btnAllItems = nullptr;
    QComboBox* cmbDeptFilter = nullptr;
    // The find box, on the tool bar (see EditGridMenus).
    QLineEdit* txtFind = nullptr;
    QTimer* tmrRefreshNow = nullptr;
    // The last synchronization's outcome.
    QLabel* lblSyncStatus = nullptr;

  private:
    void layOutTopRow(QWidget* page);
    // The room a line edit takes around its text: frame and inner margins.
    int lineEditPadding() const;
};
