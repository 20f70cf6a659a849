#include "handheld/mainwindow/CMainListDlg.h"

#include "handheld/app/CShopApp.h"
#include "handheld/data/CAdoConnection.h"
#include "handheld/data/CAdoException.h"
#include "handheld/data/CAdoRecordset.h"
#include "handheld/data/ShoppingListTable.h"
#include "handheld/dialogs/CItemListCtrl.h"
#include "handheld/dialogs/CSkinButton.h"
#include "handheld/dialogs/DialogUnits.h"
#include "handheld/mainwindow/CommandBar.h"
#include "handheld/mainwindow/DeptFilterBox.h"
#include "handheld/mainwindow/ItemListModel.h"
#include "handheld/mainwindow/MainListCommands.h"
#include "handheld/mainwindow/MainListText.h"
#include "handheld/mainwindow/SnapAddCompletion.h"
#include "handheld/resources/ResourceIds.h"

#include <QAction>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSet>
#include <QSignalBlocker>
#include <QTabBar>

#include <algorithm>
#include <cstdint>
#include <optional>

namespace {

const QString kMenuSound = QStringLiteral("\\WINDOWS\\MENUPOP.WAV");
const QString kDefaultSound = QStringLiteral("\\WINDOWS\\DEFAULT.WAV");
const QString kTickSound = QStringLiteral("\\WINDOWS\\BUTTONDING.WAV");

const QString kQuantityAndPrice =
    QStringLiteral("SELECT ItemName, ID, QtyToBuy, Price from ShoppingLists where ID = ?");
// ItemName is read too: the row must still hold the item the list shows.
const QString kCheckedAndCoupon =
    QStringLiteral("Select Checked, Coupon, ItemName from ShoppingLists where ID = ?");
// The name keeps a delete from removing another item that has come to carry the ID.
const QString kDeleteItem =
    QStringLiteral("DELETE FROM ShoppingLists WHERE ID = ? AND ItemName = ?");
const QString kItemByName =
    QStringLiteral("Select ID, QtyToBuy, ItemName from ShoppingLists where ItemName = ?");
const QString kNoItemSelected = QStringLiteral("No item selected.");
const QString kDeleteWarning = QStringLiteral(
    "WARNING:  This will permanently delete this memorized item.  (To remove an item from your "
    "list, simply highlight it and press '-'.)\n  Are you sure?");

// Where the count line and the total are painted. The count line may use the whole width
// under the list; the total has the room right of the Clr button.
const QRect kCountLineRect(2, 251, 236, 17);
const QRect kTotalRect(145, 3, 93, 19);

// Widths of the Q, Unit, Dept and price columns; the item column takes the rest.
constexpr int kColumnWidths[] = {88, 23, 35, 45, 35};
// What a cell needs beside its text.
constexpr int kCellMargins = 6;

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
    QFont dialogFont(QStringLiteral("Tahoma"));
    dialogFont.setStyleHint(QFont::SansSerif);
    dialogFont.setPixelSize(11);
    setFont(dialogFont);

    snapAddText_ = new QLineEdit(this);
    snapAddText_->setObjectName(QStringLiteral("1076"));
    snapAddText_->setGeometry(dialogUnits(1, 1, 46, 12));
    snapAddText_->installEventFilter(this);
    connect(snapAddText_, &QLineEdit::textChanged, this,
            [this] { RunAction([this] { OnSnapAddChanged(); }); });

    snapAddQuantity_ = new QLineEdit(this);
    snapAddQuantity_->setObjectName(QStringLiteral("1087"));
    snapAddQuantity_->setGeometry(dialogUnits(47, 1, 14, 12));
    snapAddQuantity_->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this));

    using namespace resources;
    connect(CreatePictureButton(1089, kPlus, kPlusPressed, dialogUnits(61, 1, 8, 6)),
            &QPushButton::clicked, this, &CMainListDlg::OnSnapAddPlus);
    connect(CreatePictureButton(1090, kMinus, kMinusPressed, dialogUnits(61, 7, 8, 6)),
            &QPushButton::clicked, this, &CMainListDlg::OnSnapAddMinus);
    connect(CreatePictureButton(1091, kArrow, kArrow, dialogUnits(69, 1, 10, 12)),
            &QPushButton::clicked, this, [this] { RunAction([this] { OnSnapAddArrow(); }); });
    connect(CreatePictureButton(1082, kClear, kClearPressed, dialogUnits(81, 1, 14, 10)),
            &QPushButton::clicked, this, &CMainListDlg::OnSnapAddClear);

    tabs_ = new QTabBar(this);
    tabs_->setObjectName(QStringLiteral("1060"));
    tabs_->setExpanding(false);
    tabs_->setUsesScrollButtons(true);
    tabs_->setElideMode(Qt::ElideNone);
    tabs_->setDrawBase(true);
    tabs_->setFocusPolicy(Qt::NoFocus);
    tabs_->setFont(app_.ListFont());
    // The strip's tabs sit above the list, which fills the rest of the strip's area.
    const QRect tabStrip = dialogUnits(0, 13, 141, 117);
    const QRect listArea = dialogUnits(0, 28, 138, 100);
    tabs_->setGeometry(0, tabStrip.y(), kWidth, listArea.y() - tabStrip.y());
    connect(tabs_, &QTabBar::currentChanged, this, &CMainListDlg::OnTabChanged);

    // The small images of the rows: empty box, ticked box, and both with the coupon mark.
    std::array<QPixmap, 4> rowImages;
    const QList<QPixmap> images = loadImageList(kListImages, QSize(16, 16));
    std::copy_n(images.begin(), std::min<qsizetype>(images.size(), 4), rowImages.begin());
    items_ = new ItemListModel(rowImages, this);
    list_ = new CItemListCtrl(this);
    list_->setModel(items_);
    list_->setGeometry(0, listArea.y(), kWidth, listArea.height());
    // The item column takes the width the other columns leave, so nothing scrolls sideways.
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setFont(app_.ListFont());
    list_->installEventFilter(this);
    // The selection stays visible while another control has the focus.
    QPalette palette = list_->palette();
    for (const QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
        palette.setBrush(QPalette::Inactive, role, palette.brush(QPalette::Active, role));
    list_->setPalette(palette);
    connect(items_, &ItemListModel::dataChanged, this, &CMainListDlg::FitNumberColumns);
    connect(list_, &CItemListCtrl::tapped, this,
            [this](QPoint pos) { RunAction([this, pos] { OnListTapped(pos); }); });
    connect(list_, &CItemListCtrl::commandChosen, this, &CMainListDlg::OnCommand);

    auto* listSheet = new QLabel(this);
    listSheet->setObjectName(QStringLiteral("ListSheet"));
    listSheet->setPixmap(loadBitmap(kListSheet));
    listSheet->setAlignment(Qt::AlignCenter);
    listSheet->setGeometry(dialogUnits(0, 131, 11, 10));

    struct LetterButton {
        int id;
        int normalFace;
        int pressedFace;
        QString letter;
    };
    const std::array<LetterButton, 4> letters{
        {{1083, kJumpAf, kJumpAfPressed, QStringLiteral("A")},
         {1084, kJumpGk, kJumpGkPressed, QStringLiteral("G")},
         {1085, kJumpLr, kJumpLrPressed, QStringLiteral("L")},
         {1086, kJumpSz, kJumpSzPressed, QStringLiteral("S")}}};
    for (std::size_t i = 0; i < letters.size(); ++i) {
        const LetterButton& letter = letters[i];
        CSkinButton* button = CreatePictureButton(letter.id, letter.normalFace, letter.pressedFace,
                                                  dialogUnits(11 + 12 * int(i), 131, 13, 9));
        button->hide();
        button->setEnabled(false);
        connect(button, &QPushButton::clicked, this,
                [this, jump = letter.letter] { OnLetterJump(jump); });
        letterButtons_[i] = button;
    }

    // The label gets the room its text needs; the box still reaches the right edge.
    deptBox_ = new DeptFilterBox(this);
    auto* deptLabel = new QLabel(QStringLiteral("Dept:"), this);
    const QRect labelArea = dialogUnits(63, 132, 19, 8);
    const QRect deptArea = dialogUnits(82, 130, 57, 99);
    const int deptLeft = std::max(deptArea.x(), labelArea.x() + deptLabel->sizeHint().width() + 3);
    deptBox_->setGeometry(deptLeft, deptArea.y(), kWidth - 2 - deptLeft,
                          deptBox_->sizeHint().height());
    deptLabel->setGeometry(labelArea.x(), deptBox_->y(), deptLeft - 3 - labelArea.x(),
                           deptBox_->height());
    deptLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    deptBox_->addItem(kAllItems);
    connect(deptBox_, &DeptFilterBox::aboutToDropDown, this, &CMainListDlg::OnDeptDropDown);
    connect(deptBox_, &DeptFilterBox::closedUp, this, &CMainListDlg::OnDeptCloseUp);

    addButton_ = CreatePictureButton(1015, kAdd, kAddPressed, dialogUnits(42, 147, 17, 10));
    addButton_->hide();
    addButton_->setEnabled(false);
    connect(addButton_, &QPushButton::clicked, this, &CMainListDlg::OnSnapAddAdd);

    // Enter ends the program through this hidden default button.
    phantomOk_ = new QPushButton(this);
    phantomOk_->setObjectName(QStringLiteral("1059"));
    phantomOk_->setGeometry(dialogUnits(5, 147, 20, 10));
    phantomOk_->hide();
    connect(phantomOk_, &QPushButton::clicked, this, &CMainListDlg::OnPhantomOk);

    commandBar_ = new CommandBar(this);
    commandBar_->setGeometry(0, kHeight, kWidth, CommandBar::kHeight);
    connect(commandBar_, &CommandBar::commandChosen, this, &CMainListDlg::OnCommand);

    MainListCommands::Window window;
    window.widget = this;
    window.list = items_;
    window.reloadList = [this] { ReloadList(); };
    window.rebuildTabs = [this] { RebuildTabs(); };
    window.focusList = [this] { list_->setFocus(); };
    window.setTabFont = [this] { tabs_->setFont(app_.ListFont()); };
    window.readControls = [this] { ReadControls(); };
    listCommands_ = std::make_unique<MainListCommands>(app_, std::move(window));
}

QAction* CMainListDlg::QuantityFilterAction() const {
    return commandBar_->Action(kQuantityFilterCommand);
}

CSkinButton* CMainListDlg::CreatePictureButton(int id, int normalFace, int pressedFace,
                                               QRect geometry) {
    auto* button = new CSkinButton(app_, this);
    button->setObjectName(QString::number(id));
    button->setGeometry(geometry);
    button->setFocusPolicy(Qt::NoFocus);
    button->setAutoDefault(false);
    button->SetupButton(normalFace, pressedFace, normalFace, CSkinButton::kStretch, false, 4);
    return button;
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
    snapAddTextValue_ = snapAddText_->text();
    snapAddQuantityValue_ = snapAddQuantity_->text();
}

void CMainListDlg::WriteControls() {
    // Only changed texts are written, so that writing does not count as the user's typing. The
    // quantity goes first: a new name runs the completion, which reads both boxes.
    if (snapAddQuantity_->text() != snapAddQuantityValue_)
        snapAddQuantity_->setText(snapAddQuantityValue_);
    if (snapAddText_->text() != snapAddTextValue_)
        snapAddText_->setText(snapAddTextValue_);
    const int dept = deptBox_->findText(deptFilter_, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (dept >= 0)
        deptBox_->setCurrentIndex(dept);
}

void CMainListDlg::ReloadList() {
    platform::WaitCursor wait(app_.services().waitCursor);
    CAdoConnection connection(app_.device());
    connection.Open(ShoppingListTable::kDatabasePath);
    CAdoRecordset rows;
    ReadControls();
    const MainListText::BoundStatement statement =
        MainListText::listStatement(myList_, quantityFilter_, deptFilter_);
    runningTotal_ = 0;
    // The list's old rows are replaced once the new ones are read.
    if (!rows.Open(statement.sql, &connection, CAdoRecordset::adOpenForwardOnly,
                   CAdoRecordset::adLockReadOnly, CAdoRecordset::adCmdUnknown, statement.params)) {
        items_->Clear();
        app_.MessageBox(QStringLiteral("Unable to open shopping list"));
    } else if (rows.MoveFirst(); rows.IsEOF()) {
        items_->ShowEmpty();
    } else {
        items_->Fill(rows, storeFilter_, runningTotal_);
    }
    rows.Close();
    connection.Close();
    if (list_->font() != app_.ListFont())
        list_->setFont(app_.ListFont());
    SetColumnWidths();
    PaintItemCountAndTotal();
    WriteControls();
    list_->SelectRow(0);
    list_->setFocus();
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
    header->resizeSection(ItemListModel::UnitColumn, kColumnWidths[ItemListModel::UnitColumn]);
    header->resizeSection(ItemListModel::DeptColumn, kColumnWidths[ItemListModel::DeptColumn]);
    FitNumberColumns();
}

void CMainListDlg::FitNumberColumns() {
    // A quantity or price is never cut: its column grows (and the item column shrinks) when a
    // number needs more than the usual width.
    if (!items_->HasItemColumns())
        return;
    const QFontMetrics metrics(list_->font());
    for (const ItemListModel::Column column :
         {ItemListModel::QuantityColumn, ItemListModel::PriceColumn}) {
        const int needed =
            metrics.horizontalAdvance(QString(items_->LongestText(column), QLatin1Char('0'))) +
            kCellMargins;
        list_->header()->resizeSection(column, std::max(kColumnWidths[column], needed));
    }
}

QString CMainListDlg::ItemCountLine() const {
    return MainListText::countLine(items_->rowCount(), storeFilter_, deptFilter_);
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
    try {
        action();
    } catch (const CAdoException&) {
        app_.ReportUnhandled(std::current_exception());
    }
}

void CMainListDlg::OnCommand(int command) {
    RunAction([this, command] { CarryOut(command); });
}

void CMainListDlg::CarryOut(int command) {
    switch (command) {
    case kPlusOneCommand:
        OnPlusOne();
        break;
    case kMinusOneCommand:
        OnMinusOne();
        break;
    case kCheckCommand:
        OnToggleTick();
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
        OnDeleteItem();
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
        OnToggleTick();
}

bool CMainListDlg::eventFilter(QObject* watched, QEvent* event) {
    if (watched == list_ && event->type() == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Left:
            RunAction([this] { OnMinusOne(); });
            return true;
        case Qt::Key_Right:
            RunAction([this] { OnPlusOne(); });
            return true;
        case Qt::Key_Select:
        case Qt::Key_Space:
            RunAction([this] { OnToggleTick(); });
            return true;
        default:
            break;
        }
    }
    if (watched == snapAddText_ &&
        (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        OnSnapAddFocus(event->type() == QEvent::FocusIn);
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

// Plus one, minus one and the tick write the item's row first and change the shown row only
// once it is written. Another program may change the table meanwhile: an item that is gone, or
// whose ID now names another item, is reported and the list read again; a list that is busy or
// cannot be written is reported, and the row, the flags and the total stay as they were.
bool CMainListDlg::OpenShownItem(CAdoConnection& connection, CAdoRecordset& item,
                                 const QString& statement, long lockType, int row,
                                 int nameColumn) {
    if (connection.Open(ShoppingListTable::kDatabasePath) != 0) {
        app_.MessageBox(MainListText::notSavedText(connection.LastFailureWasBusy(), false, false));
        return false;
    }
    if (!item.Open(statement, &connection, CAdoRecordset::adOpenKeyset, lockType,
                   CAdoRecordset::adCmdUnknown, {std::int64_t(items_->RowAt(row).id)})) {
        app_.MessageBox(MainListText::notSavedText(item.LastFailureWasBusy(), false, false));
        return false;
    }
    if (item.IsEOF() || item.Field(nameColumn).GetValueAsText() != items_->RowAt(row).name) {
        item.Close();
        connection.Close();
        app_.MessageBox(ItemEditFlows::kItemGone);
        ReloadList();
        return false;
    }
    return true;
}

bool CMainListDlg::WriteShownItem(CAdoConnection& connection, CAdoRecordset& item) {
    try {
        item.Update();
        return true;
    } catch (const CAdoException&) {
        app_.MessageBox(MainListText::notSavedText(item.LastFailureWasBusy(),
                                                   connection.IsReadOnly(), false));
        return false;
    }
}

// Plus and minus one start from the stored quantity, which another program may have changed
// since the list was read; the cell and the total then show the stored result.
void CMainListDlg::OnPlusOne() {
    const int row = list_->SelectionMark();
    if (row < 0)
        return;
    CAdoConnection connection(app_.device());
    CAdoRecordset item;
    if (!OpenShownItem(connection, item, kQuantityAndPrice, CAdoRecordset::adLockPessimistic, row,
                       0))
        return;
    const qint64 quantity = MainListText::wholeNumber(item.Field(2).GetValueAsText()) + qint64(1);
    const double price = MainListText::realNumber(item.Field(3).GetValueAsText());
    item.Field(2).SetValue(long(quantity));
    if (!WriteShownItem(connection, item))
        return;
    item.Close();
    ShowQuantity(row, quantity, price);
    app_.PlayWave(kMenuSound);
    connection.Close();
}

void CMainListDlg::OnMinusOne() {
    const int row = list_->SelectionMark();
    if (row < 0)
        return;
    CAdoConnection connection(app_.device());
    CAdoRecordset item;
    if (!OpenShownItem(connection, item, kQuantityAndPrice, CAdoRecordset::adLockPessimistic, row,
                       0))
        return;
    const int old = MainListText::wholeNumber(item.Field(2).GetValueAsText());
    const int quantity = old < 1 ? 0 : old - 1;
    item.Field(2).SetValue(long(quantity));
    const double price = MainListText::realNumber(item.Field(3).GetValueAsText());
    if (!WriteShownItem(connection, item))
        return;
    item.Close();
    ShowQuantity(row, quantity, price);
    app_.PlayWave(kDefaultSound);
    connection.Close();
}

void CMainListDlg::ShowQuantity(int row, qint64 quantity, double price) {
    const qint64 shown = MainListText::wholeNumber(items_->RowAt(row).quantity);
    items_->SetCell(row, ItemListModel::QuantityColumn,
                    quantity == 0 ? QString() : QString::number(quantity));
    if (storeFilter_ == MainListText::kAllStores)
        items_->SetCell(row, ItemListModel::PriceColumn,
                        MainListText::priceCell(double(quantity) * price));
    // One unit price for each unit more or less than the row showed.
    runningTotal_ += double(quantity - shown) * price;
    PaintItemCountAndTotal();
}

void CMainListDlg::OnToggleTick() {
    const int row = list_->SelectionMark();
    if (row < 0)
        return;
    app_.PlayWave(kTickSound);
    // The window's own flag is turned over; the stored value is not read first.
    const int ticked = items_->RowAt(row).ticked == 0 ? 1 : 0;
    CAdoConnection connection(app_.device());
    CAdoRecordset item;
    if (!OpenShownItem(connection, item, kCheckedAndCoupon, CAdoRecordset::adLockOptimistic, row,
                       2))
        return;
    const QString coupon = item.Field(1).GetValueAsText();
    item.Field(0).SetValue(long(ticked));
    if (!WriteShownItem(connection, item))
        return;
    item.Close();
    connection.Close();
    items_->SetTicked(row, ticked);
    // The same picture as a reload would give the row.
    items_->SetImage(row, MainListText::rowImage(QString::number(ticked), coupon));
    PaintItemCountAndTotal();
    list_->setFocus();
}

void CMainListDlg::OnDeleteItem() {
    const int row = list_->SelectionMark();
    if (row < 0) {
        app_.MessageBox(kNoItemSelected);
        return;
    }
    if (app_.MessageBox(kDeleteWarning, platform::MessageButtons::YesNo,
                        platform::MessageIcon::Warning) != platform::MessageAnswer::Yes)
        return;
    CAdoConnection connection(app_.device());
    long deleted = 0;
    if (connection.Open(ShoppingListTable::kDatabasePath) != 0 ||
        !connection.Execute(kDeleteItem, CAdoRecordset::adCmdUnknown,
                            {std::int64_t(items_->RowAt(row).id), items_->RowAt(row).name},
                            &deleted)) {
        // Nothing was deleted and the view stays as it is.
        app_.MessageBox(MainListText::notSavedText(connection.LastFailureWasBusy(),
                                                   connection.IsReadOnly(), true));
        return;
    }
    connection.Close();
    if (deleted == 0)
        app_.MessageBox(ItemEditFlows::kItemGone);
    // The item may have been the last of its store: the view goes back to the first tab.
    storeFilter_ = MainListText::kAllStores;
    myList_ = true;
    SetViewControls();
    platform::WaitCursor wait(app_.services().waitCursor);
    RebuildTabs();
    ReloadList();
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
    const long id = long(items_->RowAt(row).id);
    ApplyEditOutcome(ItemEditFlows::EditItem(app_, id, EditState()));
}

void CMainListDlg::OnSnapAddChanged() {
    ReadControls();
    const qsizetype typed = snapAddTextValue_.size();
    if (typed == 0)
        return;
    CAdoConnection connection(app_.device());
    connection.Open(ShoppingListTable::kDatabasePath);
    const std::optional<SnapAddCompletion::Match> match =
        SnapAddCompletion::Find(connection, snapAddTextValue_);
    connection.Close();
    if (!match)
        return;
    snapAddTextValue_ = match->name;
    snapAddQuantityValue_ = match->quantity;
    // Writing the completed name runs the completion once more, which finds the same name.
    WriteControls();
    // The completed part is selected, so that further typing replaces it.
    snapAddText_->setSelection(int(typed), int(snapAddText_->text().size() - typed));
}

void CMainListDlg::OnSnapAddFocus(bool gained) {
    app_.services().keyboard.setRaised(gained);
}

// The small buttons step the number in the quantity box, including one typed there by hand.
void CMainListDlg::OnSnapAddPlus() {
    ReadControls();
    snapAddQuantityValue_ =
        QString::number(MainListText::wholeNumber(snapAddQuantityValue_) + qint64(1));
    WriteControls();
}

void CMainListDlg::OnSnapAddMinus() {
    ReadControls();
    const int quantity = MainListText::wholeNumber(snapAddQuantityValue_);
    if (quantity > 0)
        snapAddQuantityValue_ = QString::number(quantity - 1);
    WriteControls();
}

void CMainListDlg::OnSnapAddClear() {
    snapAddTextValue_.clear();
    snapAddQuantityValue_.clear();
    WriteControls();
}

void CMainListDlg::OnSnapAddArrow() {
    ReadControls();
    if (MainListText::wholeNumber(snapAddQuantityValue_) == 0)
        snapAddQuantityValue_ = QStringLiteral("1");
    WriteControls();
    bool stored = false;
    {
        CAdoConnection connection(app_.device());
        connection.Open(ShoppingListTable::kDatabasePath);
        CAdoRecordset item;
        item.Open(kItemByName, &connection, CAdoRecordset::adOpenKeyset,
                  CAdoRecordset::adLockOptimistic, CAdoRecordset::adCmdUnknown,
                  {snapAddTextValue_});
        // The quantity is set, not added to the stored one.
        if (item.GetRecordCount() >= 1) {
            stored = true;
            item.Field(1).SetValue(long(MainListText::wholeNumber(snapAddQuantityValue_)));
            item.Update();
        }
        item.Close();
        connection.Close();
    }
    if (!stored) {
        OnSnapAddAdd();
    } else if (storeFilter_ == MainListText::kAllStores) {
        // A store tab keeps showing the old quantity until its next reload.
        ReloadList();
    }
    EndSnapAdd();
}

void CMainListDlg::OnSnapAddAdd() {
    ReadControls();
    // The typed quantity is not passed on: a new item starts with quantity 1.
    ApplyEditOutcome(ItemEditFlows::AddItem(app_, snapAddTextValue_, EditState()));
    EndSnapAdd();
}

void CMainListDlg::EndSnapAdd() {
    app_.services().keyboard.setRaised(false);
    snapAddTextValue_.clear();
    snapAddQuantityValue_.clear();
    WriteControls();
    list_->setFocus();
}

void CMainListDlg::OnPhantomOk() {
    app_.MessageBox(QStringLiteral("ok phantom pushed"));
    accept();
}
