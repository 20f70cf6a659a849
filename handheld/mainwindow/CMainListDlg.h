#pragma once

#include "handheld/app/ModalMainWindow.h"
#include "handheld/dialogs/ItemEditFlows.h"
#include "handheld/mainwindow/MainListLayout.h"

#include <QDialog>
#include <QRect>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>

namespace platform {
class FileWatch;
}

class CItemListCtrl;
class CShopApp;
class CommandBar;
class MainListCommands;
class CSkinButton;
class DeptFilterBox;
class ItemListModel;
class ItemOperations;
class SnapAddLine;
class QAction;
class QPushButton;
class QTabBar;

// The handheld's main window (dialog 138): the shopping list, its store tabs, the department
// filter, the SnapAdd line and the commands.
class CMainListDlg : public QDialog, public ModalMainWindow {
    Q_OBJECT
  public:
    static constexpr int kWidth = MainListLayout::kWidth;
    static constexpr int kHeight = MainListLayout::kHeight;
    static inline const QString kAllItems = QStringLiteral("All Items");
    // Tab 0 is "Need"; the stores after the 49th get no tab.
    static constexpr int kMaxStoreTabs = 49;
    // A tap this close to the list's left edge is a tap on the row's box.
    static constexpr int kBoxTapWidth = 23;

    // Commands that reach the window from its menu, toolbar and the list's pop-up menu; the
    // whole-list ones are carried out by MainListCommands.
    static constexpr int kPlusOneCommand = 32778;
    static constexpr int kMinusOneCommand = 32779;
    static constexpr int kNewItemToolCommand = 32780;
    static constexpr int kEditItemToolCommand = 32781;
    static constexpr int kDeleteItemToolCommand = 32782;
    static constexpr int kEditItemCommand = 32791;
    static constexpr int kDeleteItemCommand = 32792;
    static constexpr int kNewItemCommand = 32793;
    static constexpr int kQuantityFilterCommand = 32801;
    static constexpr int kCheckCommand = 32803;
    static constexpr int kRefreshCommand = 32804;

    explicit CMainListDlg(CShopApp& app, QWidget* parent = nullptr);
    ~CMainListDlg() override;

    int DoModal() override;
    // The window's initialisation; DoModal runs it before the window is shown.
    void OnInitDialog();

    // Reads the rows of the current view into the list and repaints the count and total.
    void ReloadList();
    // Reads the list again after another program changed its file, keeping the view as the
    // user left it.
    void FollowListFile();
    // One tab for "Need" and one per distinct store (at most 49), in sorted order.
    void RebuildTabs();
    // Fills the department box with "All Items" and the departments of the store filter; false
    // when the table could not be read.
    bool FillDeptFilter();
    // Repaints the item count under the list and the total at the top right.
    void PaintItemCountAndTotal();
    // Carries out a command of the menu, the toolbar or the list's pop-up menu.
    void OnCommand(int command);

    bool MyListFlag() const { return myList_; }
    bool QuantityFilterFlag() const { return quantityFilter_; }
    const QString& StoreFilter() const { return storeFilter_; }
    const QString& DeptFilter() const { return deptFilter_; }
    const QString& RememberedDeptFilter() const { return rememberedDeptFilter_; }
    double RunningTotal() const { return runningTotal_; }
    // The store filter value of each tab; entry 0 is "*".
    const QStringList& TabStores() const { return tabStores_; }
    const QString& LastJumpLetter() const { return lastJumpLetter_; }
    // The line painted under the list and the total painted at the top right.
    QString ItemCountLine() const;
    QString TotalLine() const;

    ItemListModel& Items() { return *items_; }
    CItemListCtrl& List() { return *list_; }
    CommandBar& Commands() { return *commandBar_; }
    // The toolbar's filter button: enabled on store tabs only.
    QAction* QuantityFilterAction() const;

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void CreateControls();
    void CarryOut(int command);
    // Runs one user action. An error of the database ends it and is reported here, as the
    // application reports an error that no handler caught (a row that could not be written in
    // plain words), instead of unwinding through Qt's event delivery, which would skip Qt's
    // own clean-up.
    void RunAction(const std::function<void()>& action);
    // Reports a file that cannot be opened as a shopping list, and a read-only one, and adds
    // the columns an older table lacks. False when the list cannot be read.
    bool CheckTableStructure();
    void ReadControls();
    void WriteControls();
    // Reads the rows of the view into the list. A table that cannot be read is told and the
    // list emptied when tellFailure is set; otherwise the list stays as it was and the result
    // is false.
    bool ReadRows(bool tellFailure);
    void OnListFileChanged();
    void SetColumnWidths();
    void FitNumberColumns();
    void ShowTabOfView();
    // Letter buttons and the filter button for the view: shown on store tabs only.
    void SetViewControls();
    // What the main window does after the item editor closed.
    void ApplyEditOutcome(const ItemEditFlows::Outcome& outcome);
    ItemEditFlows::WindowState EditState();

    // The list.
    void OnListTapped(QPoint pos);
    void OnNewItem();
    void OnEditItem();
    // Tabs, departments, quantity filter and letters.
    void OnTabChanged(int tab);
    void OnDeptDropDown();
    void OnDeptCloseUp();
    void OnToggleQuantityFilter();
    void OnLetterJump(const QString& letter);
    void OnPhantomOk();

    CShopApp& app_;
    ItemListModel* items_ = nullptr;
    CItemListCtrl* list_ = nullptr;
    QTabBar* tabs_ = nullptr;
    DeptFilterBox* deptBox_ = nullptr;
    std::array<CSkinButton*, 4> letterButtons_{};
    QPushButton* phantomOk_ = nullptr;
    CommandBar* commandBar_ = nullptr;
    // The name and quantity boxes at the top and their buttons.
    std::unique_ptr<SnapAddLine> snapAdd_;
    // Plus one, minus one, the tick and Delete Item on the selected row.
    std::unique_ptr<ItemOperations> itemOperations_;
    // Clear, Coupons, Copy, Arrange, Rename, Options, About and Help.
    std::unique_ptr<MainListCommands> listCommands_;
    // Tells of changes that another program makes to the list's file (the window's child).
    platform::FileWatch* listFileWatch_ = nullptr;

    bool myList_ = true;
    bool quantityFilter_ = false;
    QString storeFilter_ = QStringLiteral("*");
    QStringList tabStores_{QStringLiteral("*")};
    QString deptFilter_ = kAllItems;
    QString rememberedDeptFilter_ = kAllItems;
    double runningTotal_ = 0;
    QString lastJumpLetter_;
};
