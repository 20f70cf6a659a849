#include "desktop/ui/EditGrid.h"

#include "desktop/data/DataEnvironment1.h"
#include "desktop/data/FieldRoutines.h"
#include "desktop/data/ItemNameLookup.h"
#include "desktop/data/SharedRoutines.h"
#include "desktop/transfer/RequestSyncNow.h"
#include "desktop/ui/CompanionArt.h"
#include "desktop/ui/CompanionHelp.h"
#include "desktop/ui/FormLists.h"
#include "desktop/ui/GridHistory.h"
#include "desktop/ui/GridModel.h"
#include "desktop/ui/GridViews.h"
#include "desktop/ui/ItemCellDelegate.h"
#include "desktop/ui/Twips.h"
#include "desktop/ui/WindowPlacement.h"
#include "desktop/ui/frmAddNewItem.h"
#include "desktop/ui/frmEditDialog.h"
#include "platform/db/DbError.h"
#include "platform/filewatch/FileWatch.h"
#include "platform/services/Services.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTabBar>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

namespace {

constexpr int kRefreshAfterSyncMs = 15000;
const QString kNeed = QStringLiteral("Need");
const QString kNoStore = QStringLiteral("Null");

QLabel* label(QWidget* parent, const QString& text) {
    auto* caption = new QLabel(text, parent);
    return caption;
}

// A tab caption shows the store as it is: "&" is no mnemonic here.
QString tabCaption(const QString& store) {
    return QString(store).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

} // namespace

EditGrid::EditGrid(DataEnvironment1& data, platform::Services& services, QWidget* parent)
    : QMainWindow(parent), data_(data), services_(services) {
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("EditGrid"));
    WindowPlacement::keep(*this, data_.settings());
    setWindowTitle(kTitle);
    model_ = new GridModel(datPrimaryRS_, this);
    buildWindow();
    load();
}

// The grid and its model read the row sources, which go before the window's children do.
EditGrid::~EditGrid() {
    delete DataGrid1_;
    delete model_;
}

void EditGrid::buildWindow() {
    buildMenus();

    auto* page = new QWidget(this);
    setCentralWidget(page);
    // The layout in twips was made for the desktop's 8-point dialog font.
    QFont dialogFont = page->font();
    dialogFont.setPointSizeF(8);
    page->setFont(dialogFont);

    addLabel_ = label(page, QStringLiteral("Add an item:"));
    Text1_ = new QLineEdit(page);
    Text1_->setObjectName(QStringLiteral("Text1"));
    Text1_->setMaxLength(ItemFields::kNameLength);
    qtyLabel_ = label(page, QStringLiteral("Qty"));
    qtytobuy_ = new QLineEdit(page);
    qtytobuy_->setObjectName(QStringLiteral("qtytobuy"));
    qtytobuy_->setMaxLength(6);
    qtytobuy_->setAlignment(Qt::AlignCenter);
    txtUnitOfPurchase_ = label(page, QString());
    txtUnitOfPurchase_->setObjectName(QStringLiteral("txtUnitOfPurchase"));
    btnAdd_ = new QPushButton(QStringLiteral("Add"), page);
    btnAdd_->setObjectName(QStringLiteral("btnAdd"));
    btnAdd_->setDefault(true);
    btnClr_ = new QPushButton(QStringLiteral("Clear"), page);
    btnClr_->setObjectName(QStringLiteral("btnClr"));
    txtSubTotal_ = new QLineEdit(page);
    txtSubTotal_->setObjectName(QStringLiteral("txtSubTotal"));
    txtSubTotal_->setReadOnly(true);
    txtSubTotal_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    txtSubTotal_->setFocusPolicy(Qt::NoFocus);
    // On the button face, in the button's own text colour: legible in any theme.
    QPalette face = txtSubTotal_->palette();
    face.setColor(QPalette::Base, face.color(QPalette::Button));
    face.setColor(QPalette::Text, face.color(QPalette::ButtonText));
    txtSubTotal_->setPalette(face);
    // The picture is the green arrows; the word under it is drawn in the theme's text colour.
    Command1_ = new QToolButton(page);
    Command1_->setObjectName(QStringLiteral("Command1"));
    Command1_->setToolTip(QStringLiteral("Sync"));
    Command1_->setAutoRaise(true);
    Command1_->setText(QStringLiteral("Sync"));
    Command1_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    Command1_->setIconSize(QSize(26, 26));
    Command1_->setIcon(QIcon(QPixmap::fromImage(CompanionArt::paintSyncArrows(26))));
    QFont syncFont = Command1_->font();
    syncFont.setBold(true);
    Command1_->setFont(syncFont);
    layOutTopRow(page);

    SSTab1_ = new QTabBar(page);
    SSTab1_->setObjectName(QStringLiteral("SSTab1"));
    SSTab1_->setExpanding(false);
    SSTab1_->setUsesScrollButtons(true);
    SSTab1_->setDrawBase(false);
    tabPage_ = new QFrame(page);
    tabPage_->setFrameShape(QFrame::StyledPanel);
    tabPage_->lower();

    DataGrid1_ = new QTableView(page);
    DataGrid1_->setObjectName(QStringLiteral("DataGrid1"));
    QFont gridFont(QStringLiteral("Arial"));
    gridFont.setPointSizeF(8.25);
    DataGrid1_->setFont(gridFont);
    DataGrid1_->setModel(model_);
    DataGrid1_->setSelectionBehavior(QAbstractItemView::SelectRows);
    DataGrid1_->setSelectionMode(QAbstractItemView::SingleSelection);
    // A double-click opens the edit form; a cell is edited in place by F2, Enter or a second
    // click, never by a stray key.
    DataGrid1_->setEditTriggers(QAbstractItemView::SelectedClicked |
                                QAbstractItemView::EditKeyPressed);
    DataGrid1_->verticalHeader()->setDefaultSectionSize(QFontMetrics(gridFont).height() + 6);
    DataGrid1_->verticalHeader()->setFixedWidth(14);
    DataGrid1_->horizontalHeader()->setHighlightSections(false);
    for (int column = 0; column < GridModel::ColumnCount; ++column)
        DataGrid1_->setColumnWidth(column,
                                   twips::toPixels(GridModel::width(GridModel::Column(column))));
    DataGrid1_->setColumnHidden(GridModel::IdColumn, true);
    DataGrid1_->horizontalHeader()->setStretchLastSection(true);
    auto* delegate = new ItemCellDelegate(GridModel::ItemColumn, DataGrid1_);
    DataGrid1_->setItemDelegate(delegate);
    DataGrid1_->installEventFilter(this);

    btnAllItems_ = new QPushButton(QStringLiteral("All Items"), page);
    btnAllItems_->setObjectName(QStringLiteral("btnAllItems"));
    btnAllItems_->hide();
    cmbDeptFilter_ = new QComboBox(page);
    cmbDeptFilter_->setObjectName(QStringLiteral("cmbDeptFilter"));
    cmbDeptFilter_->setEditable(true);
    cmbDeptFilter_->setInsertPolicy(QComboBox::NoInsert);

    lblSyncStatus_ = new QLabel(this);
    lblSyncStatus_->setObjectName(QStringLiteral("lblSyncStatus"));
    statusBar()->addWidget(lblSyncStatus_, 1);
    statusBar()->setSizeGripEnabled(false);

    tmrRefreshNow_ = new QTimer(this);
    tmrRefreshNow_->setObjectName(QStringLiteral("tmrRefreshNow"));
    tmrRefreshNow_->setInterval(kRefreshAfterSyncMs);
    tmrRefreshNow_->setSingleShot(true);

    Text1_->installEventFilter(this);
    qtytobuy_->installEventFilter(this);
    txtFind_->installEventFilter(this);
    connect(Text1_, &QLineEdit::textChanged, this, &EditGrid::addBoxChanged);
    connect(Text1_, &QLineEdit::returnPressed, btnAdd_, &QPushButton::click);
    connect(qtytobuy_, &QLineEdit::returnPressed, btnAdd_, &QPushButton::click);
    connect(btnAdd_, &QPushButton::clicked, this, &EditGrid::btnAdd_Click);
    connect(btnClr_, &QPushButton::clicked, this, &EditGrid::btnClr_Click);
    connect(Command1_, &QToolButton::clicked, this, &EditGrid::syncAndRefreshLater);
    connect(tmrRefreshNow_, &QTimer::timeout, this, &EditGrid::cmdRefresh_Click);
    connect(SSTab1_, &QTabBar::currentChanged, this, [this] {
        if (settingTabs_)
            return;
        try {
            showTabView();
        } catch (const db::DbError& error) {
            showError(error.message());
        }
    });
    connect(cmbDeptFilter_, &QComboBox::editTextChanged, this, &EditGrid::departmentFilterChanged);
    connect(btnAllItems_, &QPushButton::clicked, this, &EditGrid::showAllItems);
    connect(DataGrid1_, &QTableView::doubleClicked, this,
            [this](const QModelIndex& index) { editRow(index.row()); });
    connect(delegate, &ItemCellDelegate::buttonClicked, this,
            [this](const QModelIndex& index) { editRow(index.row()); });
    connect(model_, &GridModel::valueRefused, this,
            [this](const QString& message) { ShowInfo(services_.messageBox, message); });
    connect(model_, &GridModel::writeFailed, this, [this](const QString& description) {
        endOwnWrite();
        editedBefore_.reset();
        showError(QStringLiteral("Data error event hit err:") + description);
    });
    // A cell edited in place can be undone.
    connect(model_, &GridModel::rowAboutToBeWritten, this, [this](int row) {
        beginOwnWrite();
        editedId_ = model_->itemId(row);
        editedBefore_ = history_->read({editedId_});
    });
    connect(model_, &GridModel::rowWritten, this, [this] {
        endOwnWrite();
        if (editedBefore_)
            history_->record(QStringLiteral("Edit of %1").arg(editedBefore_->name(editedId_)),
                             editedBefore_, history_->read({editedId_}));
        editedBefore_.reset();
    });
    // The list's subtotal follows a quantity or price edited in the grid, and a deleted row.
    connect(model_, &GridModel::rowWritten, this, &EditGrid::updateSubtotal);
    connect(model_, &GridModel::rowsRemoved, this, &EditGrid::updateSubtotal);

    resize(twips::toPixels(10320), twips::toPixels(6300) + menuBar()->sizeHint().height());
    layOut();
}

void EditGrid::buildMenus() {
    history_ = new GridHistory(data_, services_, this);
    connect(history_, &GridHistory::writingBack, this, &EditGrid::beginOwnWrite);
    connect(history_, &GridHistory::writtenBack, this, &EditGrid::showWrittenBack);
    const auto addAction = [this](QMenu* menu, const QString& name, const QString& text,
                                  const QKeySequence& shortcut, auto handler) {
        QAction* action = menu->addAction(text);
        action->setObjectName(name);
        action->setShortcut(shortcut);
        connect(action, &QAction::triggered, this, handler);
        return action;
    };

    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("FileMenu"));
    addAction(file, QStringLiteral("Print"), QStringLiteral("&Print..."), QKeySequence::Print,
              &EditGrid::printRequested);
    addAction(file, QStringLiteral("Refresh"), QStringLiteral("&Refresh"), QKeySequence(Qt::Key_F5),
              &EditGrid::refreshKeepingTab);
    file->addSeparator();
    addAction(file, QStringLiteral("Quit"), QStringLiteral("&Quit"),
              QKeySequence(Qt::CTRL | Qt::Key_Q), &EditGrid::quitRequested);

    QMenu* edit = menuBar()->addMenu(QStringLiteral("&Edit"));
    edit->setObjectName(QStringLiteral("EditMenu"));
    edit->addAction(history_->undoAction());
    edit->addAction(history_->redoAction());
    edit->addSeparator();
    addAction(edit, QStringLiteral("EditItem"), QStringLiteral("&Edit Item..."),
              QKeySequence(Qt::CTRL | Qt::Key_E), [this] { editRow(currentRow()); });
    addAction(edit, QStringLiteral("Find"), QStringLiteral("&Find..."), QKeySequence::Find, [this] {
        txtFind_->setFocus(Qt::ShortcutFocusReason);
        txtFind_->selectAll();
    });

    QMenu* tools = menuBar()->addMenu(QStringLiteral("Tools"));
    tools->setObjectName(QStringLiteral("Tools"));
    addAction(tools, QStringLiteral("ClearList"), QStringLiteral("Clear List"), {},
              &EditGrid::clearList);
    addAction(tools, QStringLiteral("Sync"), QStringLiteral("Sync"), {}, &EditGrid::syncNow);
    // The grid takes the Delete key for itself, with its own question.
    addAction(tools, QStringLiteral("DeleteItem"), QStringLiteral("Delete Item"),
              QKeySequence::Delete, &EditGrid::deleteItem);
    addAction(tools, QStringLiteral("ClearCoupons"), QStringLiteral("Clear Coupons"), {},
              &EditGrid::clearCoupons);

    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("HelpMenu"));
    addAction(help, QStringLiteral("HelpContents"), QStringLiteral("&Contents"),
              QKeySequence::HelpContents, &EditGrid::showHelp);

    QToolBar* bar = addToolBar(QStringLiteral("Edit"));
    bar->setObjectName(QStringLiteral("EditBar"));
    bar->setMovable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bar->addAction(history_->undoAction());
    bar->addAction(history_->redoAction());
    bar->addSeparator();
    txtFind_ = new QLineEdit(bar);
    txtFind_->setObjectName(QStringLiteral("txtFind"));
    txtFind_->setPlaceholderText(QStringLiteral("Find an item"));
    txtFind_->setClearButtonEnabled(true);
    txtFind_->setMaximumWidth(twips::toPixels(2400));
    bar->addWidget(txtFind_);
    connect(txtFind_, &QLineEdit::textEdited, this, [this] { findItem(false); });
    connect(txtFind_, &QLineEdit::returnPressed, this, [this] { findItem(true); });
}

void EditGrid::refreshKeepingTab() {
    const int tab = SSTab1_->currentIndex();
    const QString store = tab >= 0 ? SSTab1_->tabData(tab).toString() : QString();
    cmdRefresh_Click();
    selectTab(store);
}

void EditGrid::showHelp() {
    const QString page = CompanionHelp::install(data_.applicationFolder());
    QUrl address = QUrl::fromLocalFile(page);
    address.setFragment(QStringLiteral("Contents"));
    if (!page.isEmpty() && services_.webPages.open(address))
        return;
    ShowInfo(services_.messageBox,
             page.isEmpty()
                 ? QStringLiteral("The help page could not be written into the folder \"%1\".")
                       .arg(QDir::toNativeSeparators(data_.applicationFolder()))
                 : QStringLiteral("The help page %1 could not be opened: no web browser was "
                                  "found on this computer.")
                       .arg(QDir::toNativeSeparators(page)));
}

void EditGrid::findItem(bool next) {
    const QString part = txtFind_->text().trimmed();
    if (part.isEmpty())
        return;
    const auto matches = [&part](const QString& name) {
        return name.contains(part, Qt::CaseInsensitive);
    };
    // The rows shown first, from the selected one on (after it for the next match) and round.
    const int rows = model_->rowCount();
    const int start = std::max(currentRow(), 0) + (next && currentRow() >= 0 ? 1 : 0);
    for (int step = 0; step < rows; ++step) {
        const int row = (start + step) % rows;
        if (matches(model_->index(row, GridModel::ItemColumn).data().toString())) {
            DataGrid1_->setCurrentIndex(model_->index(row, GridModel::ItemColumn));
            statusBar()->clearMessage();
            return;
        }
    }
    // Then the whole catalog: the item's store tab shows it.
    try {
        ResultSet& items = data_.rsAllFields();
        items.open(QStringLiteral("select id, itemname, store from shoppinglists order by store, "
                                  "itemname"),
                   {}, db::CursorType::ForwardOnly, db::LockType::ReadOnly);
        for (items.moveFirst(); !items.isEof(); items.moveNext()) {
            if (!matches(items.value(QStringLiteral("itemname")).toText()))
                continue;
            const int id = int(items.value(QStringLiteral("id")).toInteger().value_or(-1));
            const QString store = items.value(QStringLiteral("store")).toText();
            items.close();
            for (int tab = 1; tab < SSTab1_->count(); ++tab)
                if (SSTab1_->tabData(tab).toString().compare(store.isEmpty() ? kNoStore : store,
                                                             Qt::CaseInsensitive) == 0)
                    SSTab1_->setCurrentIndex(tab);
            for (int row = 0; row < model_->rowCount(); ++row)
                if (model_->itemId(row) == id) {
                    DataGrid1_->setCurrentIndex(model_->index(row, GridModel::ItemColumn));
                    statusBar()->clearMessage();
                    return;
                }
            break;
        }
        items.close();
    } catch (const db::DbError& error) {
        data_.rsAllFields().close();
        showError(error.message());
        return;
    }
    statusBar()->showMessage(QStringLiteral("No item's name holds \"%1\".").arg(part));
}

void EditGrid::layOut() {
    const QRect area = centralWidget()->rect();
    topRow_->setGeometry(0, 0, area.width(), twips::toPixels(720) - 1);

    // The tabs and the grid grow with the window; the department filter stays under the grid.
    const QRect tabs(twips::toPixels(60), twips::toPixels(720),
                     std::max(area.width() - twips::toPixels(120), 200),
                     std::max(area.bottom() - twips::toPixels(720) - 3, 120));
    const int barHeight = SSTab1_->sizeHint().height();
    SSTab1_->setGeometry(tabs.left(), tabs.top(), tabs.width(), barHeight);
    tabPage_->setGeometry(tabs.left(), tabs.top() + barHeight - 1, tabs.width(),
                          tabs.height() - barHeight + 1);
    const int filterHeight = twips::toPixels(315);
    const int filterTop = tabs.bottom() - twips::toPixels(120) - filterHeight;
    // "All Items" as wide as its caption asks, just left of the filter; both stay inside the
    // tab page when the window is narrowed.
    const int allItemsWidth = std::max(twips::toPixels(720), btnAllItems_->sizeHint().width());
    const int filterWidth = twips::toPixels(1935);
    const int filterLeft =
        std::max(std::min(twips::toPixels(6180), tabs.right() - twips::toPixels(120) - filterWidth),
                 twips::toPixels(180) + allItemsWidth + 2);
    cmbDeptFilter_->setGeometry(filterLeft, filterTop, filterWidth, filterHeight);
    btnAllItems_->setGeometry(filterLeft - 2 - allItemsWidth, filterTop, allItemsWidth,
                              filterHeight);
    const int gridTop = std::max(twips::toPixels(1125), tabs.top() + barHeight + 6);
    DataGrid1_->setGeometry(twips::toPixels(180), gridTop, tabs.width() - twips::toPixels(240),
                            filterTop - twips::toPixels(90) - gridTop);
}

// The add row in a row of its own. A wider window widens the add box first; a narrower one
// takes the room between the groups, then narrows the add box. The window is never narrower
// than the row, so that the subtotal and Sync always show.
void EditGrid::layOutTopRow(QWidget* page) {
    topRow_ = new QWidget(page);
    topRow_->setObjectName(QStringLiteral("topRow"));
    auto* row = new QHBoxLayout(topRow_);
    row->setContentsMargins(twips::toPixels(180), 0, twips::toPixels(120), 0);
    row->setSpacing(twips::toPixels(60));
    const QFontMetrics metrics(page->font());
    Text1_->setMinimumWidth(twips::toPixels(1200));
    Text1_->setMaximumWidth(twips::toPixels(4500));
    qtytobuy_->setFixedWidth(
        std::max(twips::toPixels(375), metrics.horizontalAdvance(QStringLiteral("9999")) + 10));
    txtUnitOfPurchase_->setMinimumWidth(twips::toPixels(675));
    txtSubTotal_->setFixedWidth(std::max(
        twips::toPixels(990), metrics.horizontalAdvance(QStringLiteral("$99,999.99")) + 12));
    Command1_->setFixedSize(Command1_->sizeHint().expandedTo(twips::rect(0, 0, 795, 675).size()));
    const auto gap = [row](int twipsWide, QSizePolicy::Policy policy) {
        row->addSpacerItem(new QSpacerItem(twips::toPixels(twipsWide), 0, policy));
    };
    row->addWidget(addLabel_);
    row->addWidget(Text1_);
    gap(15, QSizePolicy::Fixed);
    row->addWidget(qtyLabel_);
    row->addWidget(qtytobuy_);
    row->addWidget(txtUnitOfPurchase_);
    row->addWidget(btnAdd_);
    row->addWidget(btnClr_);
    gap(600, QSizePolicy::Preferred);
    row->addWidget(txtSubTotal_);
    gap(300, QSizePolicy::Expanding);
    row->addWidget(Command1_);
    page->setMinimumWidth(row->minimumSize().width());
}

void EditGrid::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    if (centralWidget())
        layOut();
}

void EditGrid::load() {
    datPrimaryRS_.setConnectionString(data_.Connection1().connectionString());
    datSubtotalRS_.setConnectionString(data_.Connection1().connectionString());
    // The sync service and other programs write the list while the window shows it.
    listFileWatch_ = new platform::FileWatch(data_.Connection1().databasePath(),
                                             platform::FileWatch::kDefaultDebounceMs, this);
    listFileWatch_->setObjectName(QStringLiteral("ListFileWatch"));
    connect(listFileWatch_, &platform::FileWatch::changed, this, &EditGrid::listFileChanged);
    try {
        RefreshStoreTabs();
        fillDepartmentFilter();
        showTabView();
        typedCount_ = 0;
        loaded_ = true;
        data_.Connection1().ensureOpen();
        if (data_.Connection1().database().isReadOnly()) {
            readOnlyMessage_ =
                QStringLiteral("The shopping list \"%1\" is read-only: it can be looked at, "
                               "but nothing in it can be changed.")
                    .arg(QDir::toNativeSeparators(data_.currentDatabasePath()));
            model_->setRefusal(readOnlyMessage_);
            ShowInfo(services_.messageBox, readOnlyMessage_);
        }
    } catch (const db::DbError& error) {
        ShowInfo(services_.messageBox,
                 QStringLiteral("The shopping list \"%1\" cannot be opened: %2")
                     .arg(QDir::toNativeSeparators(data_.currentDatabasePath()), error.message()));
    }
}

bool EditGrid::refusedAsReadOnly() {
    if (readOnlyMessage_.isEmpty())
        return false;
    ShowInfo(services_.messageBox, readOnlyMessage_);
    return true;
}

frmAddNewItem& EditGrid::addForm() {
    if (!addForm_) {
        addForm_ = new frmAddNewItem(data_, services_, this);
        connect(addForm_, &frmAddNewItem::itemAdded, this, [this](int id) {
            const std::optional<ItemRowsState> added = history_->read({id});
            if (added)
                history_->record(QStringLiteral("Add of %1").arg(added->name(id)),
                                 ItemRowsState().only({id}), added);
        });
        connect(addForm_, &frmAddNewItem::itemsChanged, this, [this] {
            try {
                model_->reload();
            } catch (const db::DbError& error) {
                showError(error.message());
            }
        });
    }
    return *addForm_;
}

frmEditDialog& EditGrid::editForm() {
    if (!editForm_) {
        editForm_ = new frmEditDialog(data_, services_, this);
        // What the form saves can be undone too.
        connect(editForm_, &frmEditDialog::aboutToSave, this, [this](int id) {
            beginOwnWrite();
            editedId_ = id;
            editedBefore_ = history_->read({id});
        });
        connect(editForm_, &frmEditDialog::itemSaved, this, [this] {
            endOwnWrite();
            if (editedBefore_)
                history_->record(QStringLiteral("Edit of %1").arg(editedBefore_->name(editedId_)),
                                 editedBefore_, history_->read({editedId_}));
            editedBefore_.reset();
        });
    }
    return *editForm_;
}

QString EditGrid::getcurrentstore() const {
    const int tab = SSTab1_->currentIndex();
    const QString store = tab < 0 ? kNeed : SSTab1_->tabData(tab).toString();
    return store == kNeed ? QStringLiteral("*") : store;
}

bool EditGrid::RefreshStoreTabs() {
    settingTabs_ = true;
    while (SSTab1_->count() > 1)
        SSTab1_->removeTab(SSTab1_->count() - 1);
    if (SSTab1_->count() == 0)
        SSTab1_->addTab(kNeed);
    SSTab1_->setTabText(0, kNeed);
    SSTab1_->setTabData(0, kNeed);
    SSTab1_->setCurrentIndex(0);
    settingTabs_ = false;

    ResultSet& stores = data_.rsAllStoresGroupedByStores_Grouping();
    stores.open(GridViews::kStores);
    QStringList shown;
    // An empty table gives the "Need" tab alone.
    for (stores.moveFirst(); !stores.isEof(); stores.moveNext()) {
        QString store = stores.value(QStringLiteral("store")).toText();
        // Items without a store, whether null or empty, share one "Null" tab.
        if (store.isEmpty())
            store = kNoStore;
        if (shown.contains(store))
            continue;
        shown.append(store);
        settingTabs_ = true;
        const int tab = SSTab1_->addTab(tabCaption(store));
        SSTab1_->setTabData(tab, store);
        settingTabs_ = false;
    }
    stores.close();
    return true;
}

void EditGrid::fillDepartmentFilter() {
    const QSignalBlocker quiet(cmbDeptFilter_);
    cmbDeptFilter_->clear();
    cmbDeptFilter_->addItems(FormLists::departments(data_));
    cmbDeptFilter_->setEditText(kNoDepartment);
}

double EditGrid::GetListSubtotal() {
    datSubtotalRS_.setRecordSource(GridViews::kSubtotal);
    datSubtotalRS_.refresh();
    const ResultSet& sum = datSubtotalRS_.rows();
    if (sum.isEof())
        return 0;
    return sum.value(QStringLiteral("subtotal")).toReal().value_or(0.0);
}

void EditGrid::showView(const GridView& view) {
    datPrimaryRS_.setRecordSource(view.sql, view.params);
    model_->reload();
}

void EditGrid::updateSubtotal() {
    if (!txtSubTotal_->isVisible() && getcurrentstore() != QStringLiteral("*"))
        return;
    try {
        txtSubTotal_->setText(QLocale().toCurrencyString(GetListSubtotal()));
    } catch (const db::DbError&) {
        // The box keeps its figure; the next refresh reports the list.
    }
}

void EditGrid::captionPriceColumn(bool lineTotals) {
    model_->setPriceCaption(lineTotals ? QStringLiteral("Subtotal") : QStringLiteral("Price"));
}

void EditGrid::showTabView() {
    setFilterText(kNoDepartment);
    const QString store = getcurrentstore();
    if (store != QStringLiteral("*")) {
        txtSubTotal_->hide();
        captionPriceColumn(false);
        showView(GridViews::storeCatalog(store));
    } else {
        txtSubTotal_->setText(QLocale().toCurrencyString(GetListSubtotal()));
        txtSubTotal_->show();
        captionPriceColumn(true);
        showView(GridViews::list());
    }
    btnAllItems_->hide();
}

void EditGrid::setFilterText(const QString& text) {
    if (cmbDeptFilter_->currentText() == text)
        departmentFilterChanged(text);
    else
        cmbDeptFilter_->setEditText(text);
}

void EditGrid::departmentFilterChanged(const QString& text) {
    if (text != kNoDepartment) {
        const QString store = getcurrentstore();
        try {
            // The department's views hold each item's unit price, also on the list.
            captionPriceColumn(false);
            showView(store == QStringLiteral("*") ? GridViews::deptInList(text)
                                                  : GridViews::deptInStore(text, store));
        } catch (const db::DbError& error) {
            showError(error.message());
        }
        btnAllItems_->show();
    }
    Text1_->clear();
}

void EditGrid::showAllItems() {
    try {
        captionPriceColumn(false);
        showView(getcurrentstore() == QStringLiteral("*") ? GridViews::allItemsOfList()
                                                          : GridViews::wholeCatalog());
    } catch (const db::DbError& error) {
        showError(error.message());
    }
    setFilterText(kNoDepartment);
    btnAllItems_->hide();
}

// The refresh a synchronization waits for is not cancelled by a refresh of another kind.
void EditGrid::cmdRefresh_Click() {
    try {
        if (!datPrimaryRS_.recordSource().isEmpty())
            model_->reload();
        RefreshStoreTabs();
        fillDepartmentFilter();
        showTabView();
        typedCount_ = 0;
        qtytobuy_->clear();
        loaded_ = true;
    } catch (const db::DbError& error) {
        services_.messageBox.show(error.message(), QStringLiteral("Basketeer"));
    }
}

bool EditGrid::selectTab(const QString& store) {
    // The store's tab is found by its name, wherever it moved; a store gone leaves the "Need"
    // tab.
    for (int tab = 1; tab < SSTab1_->count(); ++tab)
        if (SSTab1_->tabData(tab).toString() == store) {
            SSTab1_->setCurrentIndex(tab);
            return true;
        }
    return false;
}

void EditGrid::listFileChanged() {
    // A cell being edited, a form, a message or a drop-down list that is open is not
    // disturbed: the window follows once it has closed.
    const QWidget* modal = QApplication::activeModalWidget();
    if ((modal && modal != this) || QApplication::activePopupWidget() || cellEditorOpen() ||
        (editForm_ && editForm_->isVisible())) {
        listFileWatch_->retryLater();
        return;
    }
    followListFile();
}

bool EditGrid::cellEditorOpen() const {
    // A cell's editor lives on the grid's viewport until it closes, and is hidden as it does.
    const QList<QWidget*> editors =
        DataGrid1_->viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    return std::any_of(editors.begin(), editors.end(),
                       [](const QWidget* editor) { return editor->isVisible(); });
}

void EditGrid::followListFile() {
    const int row = currentRow();
    const int id = row >= 0 ? model_->itemId(row) : -1;
    const QString name =
        row >= 0 ? model_->index(row, GridModel::ItemColumn).data().toString() : QString();
    const int column = row >= 0 ? DataGrid1_->currentIndex().column() : GridModel::ItemColumn;
    const int scroll = DataGrid1_->verticalScrollBar()->value();
    const int across = DataGrid1_->horizontalScrollBar()->value();
    const int tab = SSTab1_->currentIndex();
    const QString store = tab > 0 ? SSTab1_->tabData(tab).toString() : QString();
    const QString filter = cmbDeptFilter_->currentText();
    try {
        RefreshStoreTabs();
        {
            const QSignalBlocker quiet(cmbDeptFilter_);
            cmbDeptFilter_->clear();
            cmbDeptFilter_->addItems(FormLists::departments(data_));
            cmbDeptFilter_->setEditText(filter);
        }
        settingTabs_ = true;
        const bool tabKept = store.isEmpty() || selectTab(store);
        settingTabs_ = false;
        // The tab's store is gone from the list: the first tab shows what is left. A list that
        // could not be read when the window opened shows its first tab now.
        if (!tabKept || datPrimaryRS_.recordSource().isEmpty()) {
            showTabView();
            return;
        }
        model_->reload();
        updateSubtotal();
    } catch (const db::DbError&) {
        // A list that cannot be read just now (another program holds it) is followed later; a
        // list file that is gone is followed when it comes back.
        settingTabs_ = false;
        if (QFileInfo::exists(listFileWatch_->path()))
            listFileWatch_->retryLater();
        return;
    }
    // The selected item is found again by its ID and name; when it is gone, the row that took
    // its place is selected.
    int found = -1;
    for (int candidate = 0; candidate < model_->rowCount() && id >= 0; ++candidate)
        if (model_->itemId(candidate) == id &&
            model_->index(candidate, GridModel::ItemColumn).data().toString() == name) {
            found = candidate;
            break;
        }
    if (found < 0 && row >= 0 && model_->rowCount() > 0)
        found = std::min(row, model_->rowCount() - 1);
    DataGrid1_->doItemsLayout();
    if (found >= 0)
        DataGrid1_->setCurrentIndex(model_->index(found, column));
    DataGrid1_->verticalScrollBar()->setValue(scroll);
    DataGrid1_->horizontalScrollBar()->setValue(across);
}

void EditGrid::beginOwnWrite() {
    outsideChangeBeforeOwnWrite_ = listFileWatch_ && listFileWatch_->changedSinceTold();
}

void EditGrid::endOwnWrite() {
    if (listFileWatch_ && !outsideChangeBeforeOwnWrite_)
        listFileWatch_->takeCurrentStateAsTold();
}

void EditGrid::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::ActivationChange)
        return;
    if (!isActiveWindow()) {
        leftForMessageBox_ = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        return;
    }
    if (std::exchange(leftForMessageBox_, false))
        return;
    const int tab = SSTab1_->currentIndex();
    const QString store = tab >= 0 ? SSTab1_->tabData(tab).toString() : QString();
    cmdRefresh_Click();
    selectTab(store);
    Text1_->setFocus();
}

void EditGrid::closeEvent(QCloseEvent* event) {
    if (editForm_ && editForm_->hasUnsavedChanges()) {
        const platform::MessageAnswer answer = services_.messageBox.show(
            QStringLiteral("The item open in the Edit Item form has changes that are not saved. "
                           "Save them before the grid editor closes?"),
            QStringLiteral("Basketeer"), platform::MessageButtons::YesNoCancel,
            platform::MessageIcon::Question);
        if (answer == platform::MessageAnswer::Cancel ||
            (answer == platform::MessageAnswer::Yes && !editForm_->saveChanges())) {
            event->ignore();
            return;
        }
    }
    QMainWindow::closeEvent(event);
}

bool EditGrid::eventFilter(QObject* watched, QEvent* event) {
    // A box with nothing of its own to undo lets Ctrl+Z undo the window's last change.
    if (event->type() == QEvent::ShortcutOverride && (watched == Text1_ || watched == qtytobuy_)) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const auto* box = static_cast<QLineEdit*>(watched);
        if ((key->matches(QKeySequence::Undo) && !box->isUndoAvailable()) ||
            (history_->redoAction()->shortcut().matches(QKeySequence(key->keyCombination())) ==
                 QKeySequence::ExactMatch &&
             !box->isRedoAvailable()))
            return true;
    }
    // The grid's Delete key deletes with the grid's own question, not the menu's.
    if (event->type() == QEvent::ShortcutOverride && watched == DataGrid1_ &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        event->accept();
        return true;
    }
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (watched == Text1_)
            addBoxKeyPressed(key->key(), key->text());
        else if (watched == DataGrid1_ && key->key() == Qt::Key_Delete) {
            deleteGridRow();
            return true;
        } else if (watched == DataGrid1_ &&
                   (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier &&
                   (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
                   DataGrid1_->currentIndex().isValid() && !cellEditorOpen()) {
            // Enter in the grid itself; the Enter that ends a cell's edit reaches the grid too.
            DataGrid1_->edit(DataGrid1_->currentIndex());
            return true;
        } else if (watched == txtFind_ && key->key() == Qt::Key_Escape) {
            DataGrid1_->setFocus(Qt::ShortcutFocusReason);
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// The add box.

void EditGrid::addBoxKeyPressed(int key, const QString& text) {
    if (key == Qt::Key_Backspace) {
        skipCompletion_ = true;
        if (typedCount_ >= 1)
            --typedCount_;
    } else if (!text.isEmpty() && text.at(0).isPrint() && typedCount_ < 32767) {
        ++typedCount_;
    }
}

void EditGrid::addBoxChanged(const QString& text) {
    if (completing_)
        return;
    const QString stripped = StripSpecialChars(text);
    if (stripped != text) {
        typedCount_ = qint16(std::min<int>(typedCount_, int(stripped.size())));
        {
            const QSignalBlocker quiet(Text1_);
            Text1_->setText(stripped);
            Text1_->end(false);
        }
        addBoxChanged(stripped);
        return;
    }
    if (text.size() < 2)
        typedCount_ = qint16(text.size());
    if (std::exchange(skipCompletion_, false))
        return;
    if (text.isEmpty()) {
        completionFailureShown_ = false;
        return;
    }
    try {
        ResultSet& names = data_.rsItemNamesAndIDs();
        const bool found = ItemNameLookup::find(names, text);
        completionFailureShown_ = false;
        if (!found) {
            qtytobuy_->clear();
            txtUnitOfPurchase_->clear();
            return;
        }
        const QString name = names.value(QStringLiteral("itemname")).toText();
        // What stands in the box is what the user typed (a Backspace over the completed part
        // or a paste included); the completion is selected after it.
        typedCount_ = qint16(text.size());
        completing_ = true;
        Text1_->setText(name);
        completing_ = false;
        qtytobuy_->setText(names.value(QStringLiteral("qtytobuy")).toText());
        txtUnitOfPurchase_->setText(names.value(QStringLiteral("unitofpurchase")).toText());
        Text1_->setFocus();
        // The caret at the end, the completed part after the typed prefix selected.
        const int completed = int(name.size()) - typedCount_;
        if (completed > 0)
            Text1_->setSelection(typedCount_, completed);
        else
            Text1_->end(false);
    } catch (const db::DbError& error) {
        completing_ = false;
        if (!std::exchange(completionFailureShown_, true))
            showError(error.message());
    }
}

void EditGrid::btnAdd_Click() {
    PlayWave(services_.sound, QStringLiteral("buttonding.wav"));
    if (refusedAsReadOnly())
        return;
    beginOwnWrite();
    const auto told = qScopeGuard([this] { endOwnWrite(); });
    try {
        const QString text = Text1_->text();
        ResultSet& names = data_.rsItemNamesAndIDs();
        if (!text.isEmpty() && ItemNameLookup::find(names, text)) {
            const db::Value rowid = names.value(QStringLiteral("rowid"));
            const int id = int(names.value(QStringLiteral("id")).toInteger().value_or(-1));
            names.close();
            if (qtytobuy_->text() == QStringLiteral("0"))
                qtytobuy_->setText(QStringLiteral("1"));
            const std::optional<int> quantity = ItemFields::quantity(qtytobuy_->text());
            if (!quantity) {
                ShowInfo(services_.messageBox, ItemFields::kQuantityMessage);
                return;
            }
            ResultSet& all = data_.rsAllFields();
            all.open(QStringLiteral("select * from shoppinglists where rowid = ?"), {rowid});
            const std::optional<ItemRowsState> before = history_->read({id});
            if (!all.isEof()) {
                all.setValue(QStringLiteral("qtytobuy"), *quantity);
                all.update();
            }
            all.close();
            if (before)
                history_->record(QStringLiteral("Add of %1").arg(before->name(id)), before,
                                 history_->read({id}));
            cmdRefresh_Click();
            clearAddRow();
            return;
        }
    } catch (const db::DbError& error) {
        data_.rsAllFields().close();
        showError(error.message());
        return;
    }

    frmAddNewItem& form = addForm();
    for (;;) {
        const QString store = getcurrentstore();
        const QString dept = cmbDeptFilter_->currentText();
        const frmAddNewItem::Outcome outcome = form.showForAdd(
            Text1_->text(), store != QStringLiteral("*") ? std::optional(store) : std::nullopt,
            dept != kNoDepartment ? std::optional(dept) : std::nullopt);
        if (outcome != frmAddNewItem::AddAnother)
            break;
        // The form comes back for a further new item; the name in the add box belongs to the
        // item just added and is not offered again.
        Text1_->clear();
        PlayWave(services_.sound, QStringLiteral("buttonding.wav"));
    }
    cmdRefresh_Click();
    clearAddRow();
}

void EditGrid::clearAddRow() {
    // Emptied after an Add, the boxes keep nothing to undo: Ctrl+Z then undoes the Add.
    qtytobuy_->setText(QString());
    txtUnitOfPurchase_->clear();
    Text1_->setText(QString());
}

void EditGrid::btnClr_Click() {
    Text1_->clear();
    typedCount_ = 0;
    txtUnitOfPurchase_->clear();
    qtytobuy_->clear();
}

// Rows.

int EditGrid::currentRow() const {
    const QModelIndex current = DataGrid1_->currentIndex();
    return current.isValid() ? current.row() : -1;
}

void EditGrid::editRow(int row) {
    // Without a current row there is nothing to edit.
    if (row < 0 || row >= model_->rowCount())
        return;
    const int id = model_->itemId(row);
    Text1_->setText(model_->index(row, GridModel::ItemColumn).data().toString());
    if (id >= 0)
        editForm().LoadItemForEdit(id);
    Text1_->clear();
}

void EditGrid::deleteItem() {
    if (refusedAsReadOnly())
        return;
    if (!askYesNo(QStringLiteral("Are you sure? "), int(platform::MessageIcon::None)))
        return;
    const int row = currentRow();
    if (row < 0)
        return;
    beginOwnWrite();
    const auto told = qScopeGuard([this] { endOwnWrite(); });
    try {
        deleteRecorded(row);
    } catch (const db::DbError& error) {
        showError(QStringLiteral("The item could not be deleted: ") + error.message());
        return;
    }
    const int next = std::min(row, model_->rowCount() - 1);
    if (next >= 0)
        DataGrid1_->setCurrentIndex(model_->index(next, GridModel::ItemColumn));
}

void EditGrid::deleteGridRow() {
    const int row = currentRow();
    if (row < 0 || refusedAsReadOnly())
        return;
    if (!askYesNo(QStringLiteral("This will permanently delete this item from memory.  Are you "
                                 "sure?  (To remove an item from your list temporarily, just set "
                                 "the quantity to zero.)"),
                  int(platform::MessageIcon::Warning)))
        return;
    beginOwnWrite();
    const auto told = qScopeGuard([this] { endOwnWrite(); });
    try {
        deleteRecorded(row);
    } catch (const db::DbError& error) {
        showError(QStringLiteral("The item could not be deleted: ") + error.message());
    }
}

void EditGrid::deleteRecorded(int row) {
    const int id = model_->itemId(row);
    const std::optional<ItemRowsState> before = history_->read({id});
    model_->deleteRow(row);
    if (before)
        history_->record(QStringLiteral("Delete of %1").arg(before->name(id)), before,
                         history_->read({id}));
}

void EditGrid::showWrittenBack() {
    endOwnWrite();
    followListFile();
}

void EditGrid::clearList() {
    if (refusedAsReadOnly())
        return;
    if (!askYesNo(QStringLiteral("This will reset all quantities on your list to zero.  Are you "
                                 "sure?"),
                  int(platform::MessageIcon::None)))
        return;
    beginOwnWrite();
    const auto told = qScopeGuard([this] { endOwnWrite(); });
    try {
        history_->runRecorded(QStringLiteral("Clear List"), [this] { data_.ClearList(); });
    } catch (const db::DbError& error) {
        showError(error.message());
        return;
    }
    cmdRefresh_Click();
}

void EditGrid::clearCoupons() {
    if (refusedAsReadOnly())
        return;
    if (!askYesNo(QStringLiteral("This will clear all the coupon settings on your list.  Are you "
                                 "sure?"),
                  int(platform::MessageIcon::None)))
        return;
    beginOwnWrite();
    const auto told = qScopeGuard([this] { endOwnWrite(); });
    try {
        history_->runRecorded(QStringLiteral("Clear Coupons"), [this] { data_.ClearCoupons(); });
    } catch (const db::DbError& error) {
        showError(error.message());
    }
}

void EditGrid::syncNow() {
    requestSync();
}

void EditGrid::syncAndRefreshLater() {
    if (requestSync())
        tmrRefreshNow_->start();
}

bool EditGrid::requestSync() {
    lblSyncStatus_->setText(QStringLiteral("Synchronizing..."));
    QPointer<EditGrid> window(this);
    const bool started =
        RequestSyncNow(services_.launcher, [window](const platform::ProgramResult& result) {
            if (window)
                window->syncFinished(SyncOutcomeText(result));
        });
    if (!started) {
        lblSyncStatus_->clear();
        showError(QStringLiteral("The Basketeer sync service (basketeer-sync) could not be "
                                 "started, so nothing was synchronized. It is installed beside "
                                 "this program."));
    }
    return started;
}

void EditGrid::syncFinished(const QString& outcome) {
    lblSyncStatus_->setText(outcome);
    // What the synchronization brought shows at once; the later refresh is not needed.
    tmrRefreshNow_->stop();
    const int tab = SSTab1_->currentIndex();
    const QString store = tab >= 0 ? SSTab1_->tabData(tab).toString() : QString();
    cmdRefresh_Click();
    selectTab(store);
}

bool EditGrid::askYesNo(const QString& text, int icon) {
    return services_.messageBox.show(text, QStringLiteral("Basketeer"),
                                     platform::MessageButtons::YesNo,
                                     platform::MessageIcon(icon)) == platform::MessageAnswer::Yes;
}

void EditGrid::showError(const QString& text) {
    services_.messageBox.show(text, QStringLiteral("Basketeer"), platform::MessageButtons::Ok,
                              platform::MessageIcon::Critical);
}
