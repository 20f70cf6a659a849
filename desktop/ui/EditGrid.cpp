/*
 * Assembles and runs the grid editing window. The constructor builds the controls, then makes
 * helpers for tabs, find, the add box and item commands, each given callbacks into this window,
 * and then loads the list. Every write the window makes itself is bracketed by beginOwnWrite and
 * endOwnWrite, so the file follower can tell it apart from another program's change. Cell edits
 * and edit-form saves also read the item before and after, so the history can record an undoable
 * step. The add and edit forms are made on first use as children. Activation rereads the view
 * unless the window only lost the focus to its own message box, and closing asks about unsaved
 * edit-form changes.
 */
#include "desktop/ui/EditGrid.h"

#include "desktop/data/DataEnvironment1.h"
#include "desktop/data/SharedRoutines.h"
#include "desktop/ui/CompanionHelp.h"
#include "desktop/ui/EditGridControls.h"
#include "desktop/ui/EditGridMenus.h"
#include "desktop/ui/GridAddBox.h"
#include "desktop/ui/GridFileFollower.h"
#include "desktop/ui/GridFind.h"
#include "desktop/ui/GridHistory.h"
#include "desktop/ui/GridItemCommands.h"
#include "desktop/ui/GridModel.h"
#include "desktop/ui/GridTabViews.h"
#include "desktop/ui/ItemCellDelegate.h"
#include "desktop/ui/Twips.h"
#include "desktop/ui/WindowPlacement.h"
#include "desktop/ui/frmAddNewItem.h"
#include "desktop/ui/frmEditDialog.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/services/Services.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

EditGrid::EditGrid(DataEnvironment1& data, platform::Services& services, QWidget* parent)
    : QMainWindow(parent), data_(data), services_(services) {
    // The window deletes itself when closed, so no pointer to it may be used after the close.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("EditGrid"));
    WindowPlacement::keep(*this, data_.settings());
    setWindowTitle(kTitle);
    // The model must exist before buildWindow, because the controls and every helper take it.
    model_ = new GridModel(datPrimaryRS_, this);
    buildWindow();
    // load runs last: it uses views_ and addBox_, which buildWindow makes.
    load();
}

// The grid and its model read the row sources, which go before the window's children do.
EditGrid::~EditGrid() {
    // The view goes first so it never holds a model that has been deleted.
    delete ui_.DataGrid1;
    delete model_;
}

void EditGrid::buildWindow() {
    // The history is made first because the menus take its actions and most helpers take a
    // reference to it.
    history_ = new GridHistory(data_, services_, this);
    connect(history_, &GridHistory::writingBack, this, &EditGrid::beginOwnWrite);
    connect(history_, &GridHistory::writtenBack, this, &EditGrid::showWrittenBack);
    EditGridMenus::Commands commands;
    commands.print = [this] { emit printRequested(); };
    commands.refresh = [this] { refreshKeepingTab(); };
    commands.quit = [this] { emit quitRequested(); };
    commands.editItem = [this] { commands_->editRow(commands_->currentRow()); };
    commands.clearList = [this] { commands_->clearList(); };
    commands.sync = [this] { commands_->syncNow(); };
    commands.deleteItem = [this] { commands_->deleteItem(); };
    commands.clearCoupons = [this] { commands_->clearCoupons(); };
    commands.help = [this] { showHelp(); };
    // The find box is made with the menus. Its lambdas use find_ only when the user types, which
    // is after find_ is made below.
    ui_.txtFind = EditGridMenus::build(*this, *history_, commands);
    connect(ui_.txtFind, &QLineEdit::textEdited, this, [this] { find_->findItem(false); });
    connect(ui_.txtFind, &QLineEdit::returnPressed, this, [this] { find_->findItem(true); });

    // The controls must exist before views_, find_, addBox_ and commands_, which all keep a
    // reference to ui_.
    ui_.build(*this, model_);
    views_ = std::make_unique<GridTabViews>(data_, ui_, *model_, datPrimaryRS_, datSubtotalRS_,
                                            [this](const QString& text) { showError(text); });
    find_ = std::make_unique<GridFind>(data_, ui_, *model_, *statusBar(),
                                       [this](const QString& text) { showError(text); });
    GridAddBox::Window addRow;
    addRow.refusedAsReadOnly = [this] { return refusedAsReadOnly(); };
    addRow.beginOwnWrite = [this] { beginOwnWrite(); };
    addRow.endOwnWrite = [this] { endOwnWrite(); };
    addRow.refresh = [this] { cmdRefresh_Click(); };
    addRow.addForm = [this]() -> frmAddNewItem& { return addForm(); };
    addRow.currentStore = [this] { return getcurrentstore(); };
    addRow.showError = [this](const QString& text) { showError(text); };
    // The add box never touches the window directly: read-only refusal, the write bracket, refresh
    // and the add form all go through these callbacks.
    addBox_ = std::make_unique<GridAddBox>(data_, services_, ui_, *history_, std::move(addRow));
    GridItemCommands::Window window;
    window.refusedAsReadOnly = [this] { return refusedAsReadOnly(); };
    window.beginOwnWrite = [this] { beginOwnWrite(); };
    window.endOwnWrite = [this] { endOwnWrite(); };
    window.refresh = [this] { cmdRefresh_Click(); };
    window.refreshKeepingTab = [this] { refreshKeepingTab(); };
    window.editForm = [this]() -> frmEditDialog& { return editForm(); };
    window.showError = [this](const QString& text) { showError(text); };
    // Unlike the helpers held by unique_ptr, commands_ is a Qt child of the window and is deleted
    // with it.
    commands_ =
        new GridItemCommands(data_, services_, ui_, *model_, *history_, std::move(window), this);
    // These four controls get their special keys from eventFilter.
    ui_.DataGrid1->installEventFilter(this);
    ui_.Text1->installEventFilter(this);
    ui_.qtytobuy->installEventFilter(this);
    ui_.txtFind->installEventFilter(this);
    connect(ui_.Text1, &QLineEdit::textChanged, this,
            [this](const QString& text) { addBox_->changed(text); });
    // Enter in either box clicks Add, so the keyboard and the button take the same path.
    connect(ui_.Text1, &QLineEdit::returnPressed, ui_.btnAdd, &QPushButton::click);
    connect(ui_.qtytobuy, &QLineEdit::returnPressed, ui_.btnAdd, &QPushButton::click);
    connect(ui_.btnAdd, &QPushButton::clicked, this, &EditGrid::btnAdd_Click);
    connect(ui_.btnClr, &QPushButton::clicked, this, [this] { addBox_->clear(); });
    connect(ui_.Command1, &QToolButton::clicked, commands_, &GridItemCommands::syncAndRefreshLater);
    // The timer is single-shot and is only started elsewhere. When it fires, it runs one full
    // refresh.
    connect(ui_.tmrRefreshNow, &QTimer::timeout, this, &EditGrid::cmdRefresh_Click);
    connect(ui_.SSTab1, &QTabBar::currentChanged, this, [this] { views_->tabClicked(); });
    connect(ui_.cmbDeptFilter, &QComboBox::editTextChanged, this,
            [this](const QString& text) { views_->departmentFilterChanged(text); });
    connect(ui_.btnAllItems, &QPushButton::clicked, this, [this] { views_->showAllItems(); });
    connect(ui_.DataGrid1, &QTableView::doubleClicked, this,
            [this](const QModelIndex& index) { commands_->editRow(index.row()); });
    connect(ui_.delegate, &ItemCellDelegate::buttonClicked, this,
            [this](const QModelIndex& index) { commands_->editRow(index.row()); });
    connect(model_, &GridModel::valueRefused, this,
            [this](const QString& message) { ShowInfo(services_.messageBox, message); });
    // A failed write closes the bracket and drops the before-state, so no history step is recorded
    // for it.
    connect(model_, &GridModel::writeFailed, this, [this](const QString& description) {
        endOwnWrite();
        editedBefore_.reset();
        showError(QStringLiteral("Data error event hit err:") + description);
    });
    // A cell edited in place can be undone.
    connect(model_, &GridModel::rowAboutToBeWritten, this, [this](int row) {
        beginOwnWrite();
        // The item is read before the write lands; rowWritten then reads it again and records the
        // pair.
        editedId_ = model_->itemId(row);
        editedBefore_ = history_->read({editedId_});
    });
    connect(model_, &GridModel::rowWritten, this, [this] {
        endOwnWrite();
        // If the item could not be read beforehand, the write goes through but leaves no undo
        // step.
        if (editedBefore_)
            history_->record(QStringLiteral("Edit of %1").arg(editedBefore_->name(editedId_)),
                             editedBefore_, history_->read({editedId_}));
        editedBefore_.reset();
    });
    // The list's subtotal follows a quantity or price edited in the grid, and a deleted row.
    connect(model_, &GridModel::rowWritten, this, [this] { views_->updateSubtotal(); });
    connect(model_, &GridModel::rowsRemoved, this, [this] { views_->updateSubtotal(); });

    // The central area is 10320 by 6300 twips. The menu bar's height is added so the controls keep
    // all of it, and the first layout is done here before any resize event.
    resize(twips::toPixels(10320), twips::toPixels(6300) + menuBar()->sizeHint().height());
    ui_.layOut(centralWidget()->rect());
}

void EditGrid::refreshKeepingTab() {
    // The tab is read before the refresh, because RefreshStoreTabs selects the "Need" tab.
    const QString store = views_->selectedTabStore();
    cmdRefresh_Click();
    views_->selectTab(store);
}

void EditGrid::showHelp() {
    // An empty path means the page could not be written into the application folder.
    const QString page = CompanionHelp::install(data_.applicationFolder());
    QUrl address = QUrl::fromLocalFile(page);
    // Opens the page at its "Contents" anchor.
    address.setFragment(QStringLiteral("Contents"));
    // Opening is tried only when the page was written. Otherwise the message names whichever of
    // the two failures happened.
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

void EditGrid::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    // A resize that arrives before the central widget exists is skipped.
    if (centralWidget())
        ui_.layOut(centralWidget()->rect());
}

void EditGrid::load() {
    datPrimaryRS_.setConnectionString(data_.Connection1().connectionString());
    datSubtotalRS_.setConnectionString(data_.Connection1().connectionString());
    GridFileFollower::Window window;
    // Counts as busy while another modal window or a popup is up, a cell editor is open, or the
    // edit form is visible.
    window.busy = [this] {
        const QWidget* modal = QApplication::activeModalWidget();
        return (modal && modal != this) || QApplication::activePopupWidget() ||
               ui_.cellEditorOpen() || (editForm_ && editForm_->isVisible());
    };
    window.reread = [this] { return views_->rereadKeepingView(); };
    follower_ = new GridFileFollower(data_.Connection1().databasePath(), *ui_.DataGrid1, *model_,
                                     std::move(window), this);
    // Both connections the window writes through are handed to the follower as its own.
    follower_->addOwnConnection(data_.Connection1().database());
    follower_->addOwnConnection(datPrimaryRS_.connection().database());
    try {
        views_->RefreshStoreTabs();
        views_->fillDepartmentFilter();
        views_->showTabView();
        addBox_->forgetTyped();
        // loaded_ is set before ensureOpen, which can still throw into the catch below.
        loaded_ = true;
        data_.Connection1().ensureOpen();
        // On a read-only list, the model refuses edits with this message, and refusedAsReadOnly
        // refuses every helper's change with it.
        if (data_.Connection1().database().isReadOnly()) {
            readOnlyMessage_ =
                QStringLiteral("The shopping list \"%1\" is read-only: it can be looked at, "
                               "but nothing in it can be changed.")
                    .arg(QDir::toNativeSeparators(data_.currentDatabasePath()));
            model_->setRefusal(readOnlyMessage_);
            ShowInfo(services_.messageBox, readOnlyMessage_);
        }
    } catch (const db::DbError& error) {
        // The failure is reported and the window stays open with whatever had loaded.
        ShowInfo(services_.messageBox,
                 QStringLiteral("The shopping list \"%1\" cannot be opened: %2")
                     .arg(QDir::toNativeSeparators(
                              db::Connection::shownAddress(data_.currentDatabasePath())),
                          error.message()));
    }
}

QString EditGrid::getcurrentstore() const {
    return views_->getcurrentstore();
}

bool EditGrid::RefreshStoreTabs() {
    return views_->RefreshStoreTabs();
}

double EditGrid::GetListSubtotal() {
    return views_->GetListSubtotal();
}

bool EditGrid::refusedAsReadOnly() {
    // An empty message means the list can be written.
    if (readOnlyMessage_.isEmpty())
        return false;
    ShowInfo(services_.messageBox, readOnlyMessage_);
    return true;
}

frmAddNewItem& EditGrid::addForm() {
    if (!addForm_) {
        addForm_ = new frmAddNewItem(data_, services_, this);
        connect(addForm_, &frmAddNewItem::itemAdded, this, [this](int id) {
            // The step's before-state is an empty state limited to the new id, so undoing it
            // removes the item. Nothing is recorded if the new item cannot be read.
            const std::optional<ItemRowsState> added = history_->read({id});
            if (added)
                history_->record(QStringLiteral("Add of %1").arg(added->name(id)),
                                 ItemRowsState().only({id}), added);
        });
        connect(addForm_, &frmAddNewItem::itemsChanged, this, [this] {
            try {
                // A reload failure is shown here and not thrown back into the form.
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

// The refresh a synchronization waits for is not cancelled by a refresh of another kind.
void EditGrid::cmdRefresh_Click() {
    try {
        // The record source is empty until a tab view has set it, and until then there is nothing
        // to reload.
        if (!datPrimaryRS_.recordSource().isEmpty())
            model_->reload();
        views_->RefreshStoreTabs();
        views_->fillDepartmentFilter();
        views_->showTabView();
        addBox_->forgetTyped();
        ui_.qtytobuy->clear();
        loaded_ = true;
    } catch (const db::DbError& error) {
        // Unlike showError, this box is shown with the service's default buttons and icon.
        services_.messageBox.show(error.message(), QStringLiteral("Basketeer"));
    }
}

void EditGrid::beginOwnWrite() {
    // follower_ is made in load, so brackets opened before then do nothing.
    if (follower_)
        follower_->beginOwnWrite();
}

void EditGrid::endOwnWrite() {
    if (follower_)
        follower_->endOwnWrite();
}

void EditGrid::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::ActivationChange)
        return;
    if (!isActiveWindow()) {
        // Remembers whether the focus went to a message box, since leftForMessageBox_ is true only
        // if the modal widget is one.
        leftForMessageBox_ = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        return;
    }
    // The flag is cleared as it is read, so only the one return from that message box skips the
    // reread.
    if (std::exchange(leftForMessageBox_, false))
        return;
    // Each other activation rereads the table in case it changed while the window was inactive,
    // stays on the tab and puts the focus in the add box.
    const QString store = views_->selectedTabStore();
    cmdRefresh_Click();
    views_->selectTab(store);
    ui_.Text1->setFocus();
}

void EditGrid::closeEvent(QCloseEvent* event) {
    if (editForm_ && editForm_->hasUnsavedChanges()) {
        const platform::MessageAnswer answer = services_.messageBox.show(
            QStringLiteral("The item open in the Edit Item form has changes that are not saved. "
                           "Save them before the grid editor closes?"),
            QStringLiteral("Basketeer"), platform::MessageButtons::YesNoCancel,
            platform::MessageIcon::Question);
        // Cancel, or a Yes whose save fails, keeps the window open; No closes it and drops the
        // changes.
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
    if (event->type() == QEvent::ShortcutOverride &&
        (watched == ui_.Text1 || watched == ui_.qtytobuy)) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const auto* box = static_cast<QLineEdit*>(watched);
        // Returning true stops the override from reaching the box, so the box does not claim the
        // key and the window's undo or redo shortcut fires. Redo is matched against whatever
        // shortcut the history's redo action has.
        if ((key->matches(QKeySequence::Undo) && !box->isUndoAvailable()) ||
            (history_->redoAction()->shortcut().matches(QKeySequence(key->keyCombination())) ==
                 QKeySequence::ExactMatch &&
             !box->isRedoAvailable()))
            return true;
    }
    // The grid's Delete key deletes with the grid's own question, not the menu's.
    if (event->type() == QEvent::ShortcutOverride && watched == ui_.DataGrid1 &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        // Accepting the override keeps the menu's Delete shortcut from firing, so the key arrives
        // as the KeyPress handled below.
        event->accept();
        return true;
    }
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Not consumed: the box still receives the key after the add box has seen it.
        if (watched == ui_.Text1)
            addBox_->keyPressed(key->key(), key->text());
        else if (watched == ui_.DataGrid1 && key->key() == Qt::Key_Delete) {
            commands_->deleteGridRow();
            return true;
        } else if (watched == ui_.DataGrid1 &&
                   (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier &&
                   (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
                   ui_.DataGrid1->currentIndex().isValid() && !ui_.cellEditorOpen()) {
            // Enter in the grid itself; the Enter that ends a cell's edit reaches the grid too.
            ui_.DataGrid1->edit(ui_.DataGrid1->currentIndex());
            return true;
        } else if (watched == ui_.txtFind && key->key() == Qt::Key_Escape) {
            // Escape in the find box hands the keyboard back to the grid.
            ui_.DataGrid1->setFocus(Qt::ShortcutFocusReason);
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void EditGrid::btnAdd_Click() {
    addBox_->add();
}

void EditGrid::showWrittenBack() {
    // Closes the bracket that GridHistory's writingBack signal opened before the history wrote
    // back.
    endOwnWrite();
    follower_->follow();
}

void EditGrid::showError(const QString& text) {
    // Errors get an OK button and the critical icon, under the program's name.
    services_.messageBox.show(text, QStringLiteral("Basketeer"), platform::MessageButtons::Ok,
                              platform::MessageIcon::Critical);
}
