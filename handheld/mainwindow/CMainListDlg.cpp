#include "handheld/mainwindow/CMainListDlg.h"

#include "handheld/app/CShopApp.h"
#include "handheld/data/CAdoConnection.h"
#include "handheld/data/CAdoException.h"
#include "handheld/data/CAdoRecordset.h"
#include "handheld/data/ShoppingListTable.h"
#include "handheld/dialogs/CItemListCtrl.h"
#include "handheld/dialogs/CSkinButton.h"
#include "handheld/mainwindow/CommandBar.h"
#include "handheld/mainwindow/DeptFilterBox.h"
#include "handheld/mainwindow/ItemListModel.h"
#include "handheld/mainwindow/ItemOperations.h"
#include "handheld/mainwindow/MainListCommands.h"
#include "handheld/mainwindow/MainListLayout.h"
#include "handheld/mainwindow/MainListText.h"
#include "handheld/mainwindow/SnapAddLine.h"
#include "handheld/resources/ResourceIds.h"
#include "platform/filewatch/FileWatch.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSet>
#include <QSignalBlocker>
#include <QStyle>
#include <QTabBar>

#include <algorithm>
#include <optional>

namespace {

const QString kMenuSound = QStringLiteral("\\WINDOWS\\MENUPOP.WAV");

// Where the count line and the total are painted. The count line may use the whole width
// under the list; the total has the room right of the Clr button.
const QRect kCountLineRect(2, 251, 236, 17);
const QRect kTotalRect(145, 3, 93, 19);

// Widths of the Q, Unit, Dept and price columns; the item column takes the rest.
constexpr int kColumnWidths[] = {88, 23, 35, 45, 35};
// What a cell needs beside its text.
constexpr int kCellMargins = 6;
// The letters of an item's name that stay in sight however wide the numbers beside it grow.
constexpr int kReadableNameLetters = 8;

// A tab label shows "&" itself rather than underlining the next letter.
QString tabText(const QString& store) {
    return MainListText::tabLabel(store).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

} // namespace

CMainListDlg::CMainListDlg(CShopApp& app, QWidget* parent) : QDialog(parent), app_(app) {
    setObjectName(QStringLiteral("CMainListDlg"));
    setWindowTitle(CShopApp::kTitle);
    setWindowIcon(resources::windowIcon());
    // The command bar sits under the dialog's own area, at the bottom of the screen.
    setFixedSize(kWidth, kHeight + CommandBar::kHeight);
    CreateControls();
}

CMainListDlg::~CMainListDlg() = default;

void CMainListDlg::CreateControls() {
    const MainListLayout controls(*this, app_);
    items_ = controls.items;
    list_ = controls.list;
    tabs_ = controls.tabs;
    deptBox_ = controls.deptBox;
    letterButtons_ = controls.letterButtons;
    phantomOk_ = controls.phantomOk;
    commandBar_ = controls.commandBar;

    connect(tabs_, &QTabBar::currentChanged, this, &CMainListDlg::OnTabChanged);
    list_->installEventFilter(this);
    connect(items_, &ItemListModel::dataChanged, this, &CMainListDlg::FitNumberColumns);
    connect(list_, &CItemListCtrl::tapped, this,
            [this](QPoint pos) { RunAction([this, pos] { OnListTapped(pos); }); });
    connect(list_, &CItemListCtrl::commandChosen, this, &CMainListDlg::OnCommand);
    for (std::size_t i = 0; i < letterButtons_.size(); ++i)
        connect(letterButtons_[i], &QPushButton::clicked, this,
                [this, letter = MainListLayout::kJumpLetters[i]] { OnLetterJump(letter); });
    connect(deptBox_, &DeptFilterBox::aboutToDropDown, this, &CMainListDlg::OnDeptDropDown);
    connect(deptBox_, &DeptFilterBox::closedUp, this, &CMainListDlg::OnDeptCloseUp);
    connect(phantomOk_, &QPushButton::clicked, this, &CMainListDlg::OnPhantomOk);
    connect(commandBar_, &CommandBar::commandChosen, this, &CMainListDlg::OnCommand);

    SnapAddLine::Window snapAddWindow;
    snapAddWindow.runAction = [this](const std::function<void()>& action) { RunAction(action); };
    snapAddWindow.storeFilter = [this] { return storeFilter_; };
    snapAddWindow.reloadList = [this] { ReloadList(); };
    snapAddWindow.focusList = [this] { list_->setFocus(); };
    snapAddWindow.addItem = [this](const QString& name) {
        ApplyEditOutcome(ItemEditFlows::AddItem(app_, name, EditState()));
    };
    snapAdd_ = std::make_unique<SnapAddLine>(app_, controls, std::move(snapAddWindow));

    ItemOperations::Window itemWindow;
    itemWindow.items = items_;
    itemWindow.list = list_;
    itemWindow.storeFilter = [this] { return storeFilter_; };
    itemWindow.addToTotal = [this](double change) {
        runningTotal_ += change;
        PaintItemCountAndTotal();
    };
    itemWindow.paintCountAndTotal = [this] { PaintItemCountAndTotal(); };
    itemWindow.reloadList = [this] { ReloadList(); };
    itemWindow.showNeedAfterDelete = [this] {
        storeFilter_ = MainListText::kAllStores;
        myList_ = true;
        SetViewControls();
        platform::WaitCursor wait(app_.services().waitCursor);
        RebuildTabs();
        ReloadList();
    };
    itemOperations_ = std::make_unique<ItemOperations>(app_, std::move(itemWindow));

    MainListCommands::Window window;
    window.widget = this;
    window.list = items_;
    window.reloadList = [this] { ReloadList(); };
    window.rebuildTabs = [this] { RebuildTabs(); };
    window.focusList = [this] { list_->setFocus(); };
    window.setTabFont = [this] { tabs_->setFont(app_.ListFont()); };
    window.readControls = [this] { ReadControls(); };
    window.shownStore = [this] {
        return myList_ || storeFilter_ == MainListText::kAllStores ? QString() : storeFilter_;
    };
    listCommands_ = std::make_unique<MainListCommands>(app_, std::move(window));
}

QAction* CMainListDlg::QuantityFilterAction() const {
    return commandBar_->Action(kQuantityFilterCommand);
}

int CMainListDlg::DoModal() {
    OnInitDialog();
    return exec() == QDialog::Accepted ? 1 : 0;
}

void CMainListDlg::OnInitDialog() {
    quantityFilter_ = false;
    const bool readable = CheckTableStructure();
    runningTotal_ = 0;
    myList_ = true;
    app_.services().keyboard.setRaised(false);
    rememberedDeptFilter_ = kAllItems;
    commandBar_->SetQuantityFilter(false, false);
    RebuildTabs();
    storeFilter_ = MainListText::kAllStores;
    // A list that could not be opened was reported once already.
    if (readable && FillDeptFilter())
        ReloadList();
    list_->SelectRow(0);
    list_->setFocus();
    // The sync service may write the list while the window shows it.
    delete listFileWatch_;
    listFileWatch_ =
        new platform::FileWatch(app_.device().localPath(ShoppingListTable::kDatabasePath),
                                platform::FileWatch::kDefaultDebounceMs, this);
    listFileWatch_->setObjectName(QStringLiteral("ListFileWatch"));
    connect(listFileWatch_, &platform::FileWatch::changed, this, &CMainListDlg::OnListFileChanged);
    if (app_.IsFirstRun()) {
        app_.MessageBox(QStringLiteral(
            "Tip for first-time users:  To add items to your list, simply tap on the SnapAdd(tm) "
            "field, enter the item name, and press the blue arrow button.  There are other ways "
            "to easily add items.  Press the '?' button for details."));
        app_.ClearFirstRun();
    }
}

bool CMainListDlg::CheckTableStructure() {
    CAdoConnection connection(app_.device());
    const QString localPath = app_.device().localPath(ShoppingListTable::kDatabasePath);
    // A file that is missing, damaged or holds no shopping list is left as it is: it is
    // reported once, and no structure is added to it.
    if (connection.Open(ShoppingListTable::kDatabasePath) != 0) {
        app_.MessageBox(MainListText::cannotOpenText(localPath, connection.LastError()),
                        platform::MessageButtons::Ok, platform::MessageIcon::Warning);
        return false;
    }
    {
        CAdoRecordset table;
        if (!table.Open(QStringLiteral("Select * from ShoppingLists"), &connection,
                        CAdoRecordset::adOpenForwardOnly, CAdoRecordset::adLockReadOnly,
                        CAdoRecordset::adCmdUnknown)) {
            app_.MessageBox(MainListText::cannotOpenText(
                                localPath, table.LastFailureWasBusy()
                                               ? QStringLiteral("Another program is using it.")
                                               : QStringLiteral("It holds no shopping list.")),
                            platform::MessageButtons::Ok, platform::MessageIcon::Warning);
            return false;
        }
    }
    if (connection.IsReadOnly())
        app_.MessageBox(MainListText::kListReadOnly);
    ShoppingListTable::checkStructure(connection,
                                      [this](const QString& message) { app_.MessageBox(message); });
    connection.Close();
    app_.WriteDword(QStringLiteral("DBVersion"), CShopApp::kDbVersion);
    return true;
}

void CMainListDlg::ReadControls() {
    deptFilter_ = deptBox_->currentText();
    snapAdd_->ReadBoxes();
}

void CMainListDlg::WriteControls() {
    snapAdd_->WriteBoxes();
    const int dept = deptBox_->findText(deptFilter_, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (dept >= 0)
        deptBox_->setCurrentIndex(dept);
}

void CMainListDlg::ReloadList() {
    platform::WaitCursor wait(app_.services().waitCursor);
    ReadControls();
    ReadRows(true);
    if (list_->font() != app_.ListFont())
        list_->setFont(app_.ListFont());
    SetColumnWidths();
    PaintItemCountAndTotal();
    WriteControls();
    list_->SelectRow(0);
    list_->setFocus();
}

bool CMainListDlg::ReadRows(bool tellFailure) {
    CAdoConnection connection(app_.device());
    connection.Open(ShoppingListTable::kDatabasePath);
    CAdoRecordset rows;
    const MainListText::BoundStatement statement =
        MainListText::listStatement(myList_, quantityFilter_, deptFilter_);
    // The list's old rows are replaced once the new ones are read.
    const bool opened =
        rows.Open(statement.sql, &connection, CAdoRecordset::adOpenForwardOnly,
                  CAdoRecordset::adLockReadOnly, CAdoRecordset::adCmdUnknown, statement.params);
    if (!opened && !tellFailure)
        return false;
    runningTotal_ = 0;
    if (!opened) {
        items_->Clear();
        app_.MessageBox(QStringLiteral("Unable to open shopping list"));
    } else if (rows.MoveFirst(); rows.IsEOF()) {
        items_->ShowEmpty();
    } else {
        // The first tab's statement reads store by store; a store tab's reads by name (also
        // that of a store named "*", which shows every store's catalog).
        items_->Fill(rows, storeFilter_, myList_, runningTotal_);
        // A store's heading reads across the whole row.
        for (const int row : items_->HeadingRows())
            list_->setFirstColumnSpanned(row, {}, true);
    }
    rows.Close();
    connection.Close();
    return true;
}

void CMainListDlg::OnListFileChanged() {
    // A dialog, a message or a drop-down list that is open is not disturbed: the window
    // follows once it has closed.
    const QWidget* modal = QApplication::activeModalWidget();
    if ((modal && modal != this) || QApplication::activePopupWidget()) {
        listFileWatch_->retryLater();
        return;
    }
    RunAction([this] { FollowListFile(); });
}

void CMainListDlg::FollowListFile() {
    // The user keeps the view: its tab, its department, the selected item and the scroll
    // position; the focus stays where it is.
    const int selectedRow = list_->SelectionMark();
    const std::optional<ShownItem> selected =
        items_->HasItemColumns() && selectedRow >= 0
            ? std::optional<ShownItem>(items_->ItemAt(selectedRow))
            : std::nullopt;
    const int scroll = list_->verticalScrollBar()->value();

    RebuildTabs();
    if (!myList_ && !tabStores_.contains(storeFilter_)) {
        // The store of the tab is gone from the list: the first tab shows what is left.
        myList_ = true;
        storeFilter_ = MainListText::kAllStores;
        SetViewControls();
        ShowTabOfView();
    }
    deptFilter_ = deptBox_->currentText();
    // A list that cannot be read just now keeps showing what it showed; the next change of the
    // file is followed again.
    if (!ReadRows(false)) {
        listFileWatch_->retryLater();
        return;
    }
    SetColumnWidths();
    PaintItemCountAndTotal();

    const int row = selected ? items_->FindItem(*selected) : -1;
    list_->doItemsLayout();
    if (row >= 0)
        list_->selectionModel()->setCurrentIndex(
            items_->index(row, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    else if (items_->rowCount() > 0)
        list_->SelectRow(std::clamp(selectedRow, 0, items_->rowCount() - 1)); // never a heading
    list_->verticalScrollBar()->setValue(scroll);
}

void CMainListDlg::SetColumnWidths() {
    QHeaderView* header = list_->header();
    header->setMinimumSectionSize(0);
    if (!items_->HasItemColumns()) {
        if (items_->columnCount() > 0)
            header->setSectionResizeMode(0, QHeaderView::Stretch);
        return;
    }
    for (int column = 0; column < ItemListModel::ColumnCount; ++column)
        header->setSectionResizeMode(column, column == ItemListModel::ItemColumn
                                                 ? QHeaderView::Stretch
                                                 : QHeaderView::Fixed);
    FitNumberColumns();
}

void CMainListDlg::FitNumberColumns() {
    // A quantity or price is never cut: its column grows when a number needs more than the
    // usual width. The room comes from the unit and department first, which end in an
    // ellipsis, so that the item's name, what the shopper reads, keeps a readable width.
    if (!items_->HasItemColumns())
        return;
    QHeaderView* header = list_->header();
    const QFontMetrics metrics(list_->font());
    for (const ItemListModel::Column column :
         {ItemListModel::QuantityColumn, ItemListModel::PriceColumn}) {
        const int needed =
            metrics.horizontalAdvance(QString(items_->LongestText(column), QLatin1Char('0'))) +
            kCellMargins;
        header->resizeSection(column, std::max(kColumnWidths[column], needed));
    }
    // The tick picture beside the name, and the name's letters as a font of that face draws
    // them (its average width is narrower than a word's letters).
    const int picture = list_->iconSize().isValid()
                            ? list_->iconSize().width()
                            : list_->style()->pixelMetric(QStyle::PM_SmallIconSize);
    const int nameRoom = picture + kCellMargins +
                         metrics.horizontalAdvance(QString(kReadableNameLetters, QLatin1Char('n'))) +
                         kCellMargins;
    const int shortColumn = metrics.averageCharWidth() * 3 + kCellMargins;
    int others = 0;
    for (const ItemListModel::Column column :
         {ItemListModel::QuantityColumn, ItemListModel::PriceColumn})
        others += header->sectionSize(column);
    // The list's inside, less a scroll bar it may show: known before the window is shown.
    const int inside = list_->width() - 2 * list_->frameWidth() -
                       list_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr,
                                                   list_->verticalScrollBar());
    int left = inside - others - nameRoom;
    for (const ItemListModel::Column column : {ItemListModel::UnitColumn, ItemListModel::DeptColumn}) {
        const int width = std::clamp(left, std::min(shortColumn, kColumnWidths[column]),
                                     kColumnWidths[column]);
        header->resizeSection(column, width);
        left -= width;
    }
}

QString CMainListDlg::ItemCountLine() const {
    return MainListText::countLine(items_->ItemCount(), storeFilter_, deptFilter_);
}

QString CMainListDlg::TotalLine() const {
    return MainListText::totalText(runningTotal_, storeFilter_);
}

void CMainListDlg::PaintItemCountAndTotal() {
    update(kCountLineRect);
    update(kTotalRect);
}

void CMainListDlg::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::WindowText));
    const QString line = painter.fontMetrics().elidedText(ItemCountLine().trimmed(), Qt::ElideRight,
                                                          kCountLineRect.width());
    painter.drawText(kCountLineRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, line);
    painter.drawText(kTotalRect, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine,
                     TotalLine().trimmed());
}

void CMainListDlg::RebuildTabs() {
    CAdoConnection connection(app_.device());
    connection.Open(ShoppingListTable::kDatabasePath);
    ShoppingListTable::createIndexes(connection);
    CAdoRecordset stores;
    const bool opened =
        stores.Open(QStringLiteral("Select Store from ShoppingLists order by Store"), &connection,
                    CAdoRecordset::adOpenForwardOnly, CAdoRecordset::adLockReadOnly,
                    CAdoRecordset::adCmdUnknown);
    const QSignalBlocker blocker(tabs_);
    while (tabs_->count() > 0)
        tabs_->removeTab(tabs_->count() - 1);
    tabStores_.clear();
    // The list itself has its tab even when no store can be read.
    tabs_->addTab(QStringLiteral("Need"));
    tabStores_.append(MainListText::kAllStores);
    if (!opened)
        return;
    QString previous;
    for (stores.MoveFirst(); !stores.IsEOF() && tabStores_.size() <= kMaxStoreTabs;
         stores.MoveNext()) {
        const QString name = stores.Field(0).GetValueAsText();
        if (name == previous || name.isEmpty())
            continue;
        tabs_->addTab(tabText(name));
        tabStores_.append(name);
        previous = name;
    }
    tabs_->setFont(app_.ListFont());
    stores.Close();
    connection.Close();
    ShowTabOfView();
}

void CMainListDlg::ShowTabOfView() {
    // The strip shows the tab of the view the window is in; the view itself does not change.
    int tab = 0;
    if (!myList_) {
        const auto found = std::find(tabStores_.begin() + std::min<qsizetype>(1, tabStores_.size()),
                                     tabStores_.end(), storeFilter_);
        if (found != tabStores_.end())
            tab = int(found - tabStores_.begin());
    }
    const QSignalBlocker blocker(tabs_);
    if (tab < tabs_->count())
        tabs_->setCurrentIndex(tab);
}

void CMainListDlg::OnTabChanged(int tab) {
    if (tab < 0 || tab >= tabStores_.size())
        return;
    app_.PlayWave(kMenuSound);
    myList_ = tab == 0;
    SetViewControls();
    storeFilter_ = tabStores_.at(tab);
    ReloadList();
}

void CMainListDlg::SetViewControls() {
    for (CSkinButton* button : letterButtons_) {
        button->setVisible(!myList_);
        button->setEnabled(!myList_);
    }
    commandBar_->SetQuantityFilter(!myList_, quantityFilter_);
}

bool CMainListDlg::FillDeptFilter() {
    deptBox_->clear();
    deptBox_->addItem(kAllItems);
    const MainListText::BoundStatement statement = MainListText::deptStatement(storeFilter_);
    CAdoConnection connection(app_.device());
    connection.Open(ShoppingListTable::kDatabasePath);
    CAdoRecordset depts;
    if (!depts.Open(statement.sql, &connection, CAdoRecordset::adOpenForwardOnly,
                    CAdoRecordset::adLockOptimistic, CAdoRecordset::adCmdUnknown, statement.params))
        return false;
    // Departments differing only in letter case are one entry, spelled as first read.
    QSet<QString> seen{kAllItems.toCaseFolded()};
    QStringList departments;
    for (depts.MoveFirst(); !depts.IsEOF(); depts.MoveNext()) {
        const QString dept = depts.Field(0).GetValueAsText();
        if (!dept.isEmpty() && !seen.contains(dept.toCaseFolded())) {
            seen.insert(dept.toCaseFolded());
            departments.append(dept);
        }
    }
    depts.Close();
    connection.Close();
    std::sort(departments.begin(), departments.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    deptBox_->addItems(departments);
    deptBox_->setCurrentIndex(0);
    return true;
}

void CMainListDlg::OnDeptDropDown() {
    FillDeptFilter();
}

void CMainListDlg::OnDeptCloseUp() {
    ReadControls();
    if (deptFilter_ != rememberedDeptFilter_) {
        ReloadList();
        rememberedDeptFilter_ = deptFilter_;
    }
    list_->setFocus();
    list_->SelectRow(0);
}

void CMainListDlg::OnToggleQuantityFilter() {
    quantityFilter_ = !quantityFilter_;
    app_.MessageBox(quantityFilter_ ? QStringLiteral("Filter: Qty > 0")
                                    : QStringLiteral("Filter: None"));
    commandBar_->SetQuantityFilter(true, quantityFilter_);
    ReloadList();
}

void CMainListDlg::OnLetterJump(const QString& letter) {
    const int start = letter == lastJumpLetter_ ? list_->SelectionMark() + 1 : 0;
    const int row = items_->FindNameAtOrAfter(letter, start);
    lastJumpLetter_ = letter;
    if (row < 0)
        return;
    list_->SelectRow(row);
    list_->setFocus();
}

void CMainListDlg::RunAction(const std::function<void()>& action) {
    // The window's own writes are not followed: a row whose quantity drops to 0 stays until
    // the next reload. A change by another program before the action, or one told while a
    // dialog of the action was open, is still followed afterwards.
    const bool outsideChange = listFileWatch_ && listFileWatch_->changedSinceTold();
    const auto ownWritesTold = qScopeGuard([this, outsideChange] {
        if (listFileWatch_ && !outsideChange)
            listFileWatch_->takeCurrentStateAsTold();
    });
    try {
        action();
    } catch (const CAdoException& error) {
        // A row the file refuses to take (a read-only list, say) is told plainly.
        if (error.GetErrorCode() == CAdoException::RowWriteBackFailed) {
            CAdoConnection connection(app_.device());
            const bool readOnly =
                connection.Open(ShoppingListTable::kDatabasePath) == 0 && connection.IsReadOnly();
            app_.MessageBox(MainListText::notSavedText(false, readOnly, false));
            return;
        }
        app_.ReportUnhandled(std::current_exception());
    }
}

void CMainListDlg::OnCommand(int command) {
    RunAction([this, command] { CarryOut(command); });
}

void CMainListDlg::CarryOut(int command) {
    switch (command) {
    case kPlusOneCommand:
        itemOperations_->PlusOne();
        break;
    case kMinusOneCommand:
        itemOperations_->MinusOne();
        break;
    case kCheckCommand:
        itemOperations_->ToggleTick();
        break;
    case kNewItemCommand:
    case kNewItemToolCommand:
        OnNewItem();
        break;
    case kEditItemCommand:
    case kEditItemToolCommand:
        OnEditItem();
        break;
    case kDeleteItemCommand:
    case kDeleteItemToolCommand:
        itemOperations_->DeleteItem();
        break;
    case kQuantityFilterCommand:
        OnToggleQuantityFilter();
        break;
    case kRefreshCommand:
        ReloadList();
        break;
    default:
        listCommands_->Run(command);
        break;
    }
}

void CMainListDlg::OnListTapped(QPoint pos) {
    if (pos.x() < kBoxTapWidth)
        itemOperations_->ToggleTick();
}

bool CMainListDlg::eventFilter(QObject* watched, QEvent* event) {
    if (watched == list_ && event->type() == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Left:
            RunAction([this] { itemOperations_->MinusOne(); });
            return true;
        case Qt::Key_Right:
            RunAction([this] { itemOperations_->PlusOne(); });
            return true;
        case Qt::Key_Select:
        case Qt::Key_Space:
            RunAction([this] { itemOperations_->ToggleTick(); });
            return true;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void CMainListDlg::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        phantomOk_->click();
        return;
    }
    if (event->key() == Qt::Key_F1) {
        app_.StartHelp();
        return;
    }
    QDialog::keyPressEvent(event);
}

ItemEditFlows::WindowState CMainListDlg::EditState() {
    ReadControls();
    return {deptFilter_, storeFilter_, this};
}

void CMainListDlg::ApplyEditOutcome(const ItemEditFlows::Outcome& outcome) {
    if (outcome.rebuildTabsAndShowNeed) {
        platform::WaitCursor wait(app_.services().waitCursor);
        // The new item is on the list: the view shows the whole list, whatever it showed before.
        myList_ = true;
        storeFilter_ = MainListText::kAllStores;
        SetViewControls();
        RebuildTabs();
        rememberedDeptFilter_ = kAllItems;
        deptFilter_ = kAllItems;
        const int all = deptBox_->findText(kAllItems, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (all >= 0)
            deptBox_->setCurrentIndex(all);
        ReloadList();
    } else if (outcome.reloadList) {
        ReloadList();
    } else if (outcome.repaintCountAndTotal) {
        PaintItemCountAndTotal();
    }
    list_->setFocus();
}

void CMainListDlg::OnNewItem() {
    ApplyEditOutcome(ItemEditFlows::AddItem(app_, QString(), EditState()));
}

void CMainListDlg::OnEditItem() {
    const int row = list_->SelectionMark();
    if (row < 0)
        return;
    ApplyEditOutcome(ItemEditFlows::EditItem(app_, items_->ItemAt(row), EditState()));
}

void CMainListDlg::OnPhantomOk() {
    app_.MessageBox(QStringLiteral("ok phantom pushed"));
    accept();
}
