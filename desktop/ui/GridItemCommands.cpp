/*
 * Carries out the grid editor's item commands against the data environment, the grid model and the
 * history, and gets what only the window knows through the Window callbacks. Every command here
 * that writes first asks the window whether the list is read-only, then asks the user, then runs
 * its write inside writeOwn. writeOwn brackets the write with beginOwnWrite and endOwnWrite and
 * turns a db::DbError into an error message. Deletes read the item's row before and after for the
 * history, while Clear List and Clear Coupons use runRecorded. A synchronization is started
 * through the services' launcher, and its outcome comes back later through a callback.
 */
#include "desktop/ui/GridItemCommands.h"

#include "desktop/data/DataEnvironment1.h"
#include "desktop/data/SharedRoutines.h"
#include "desktop/transfer/RequestSyncNow.h"
#include "desktop/ui/EditGridControls.h"
#include "desktop/ui/GridHistory.h"
#include "desktop/ui/GridModel.h"
#include "desktop/ui/frmEditDialog.h"
#include "platform/db/DbError.h"
#include "platform/services/Services.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScopeGuard>
#include <QTableView>
#include <QTimer>

namespace {
// The database's message is appended, giving "The item could not be deleted: " followed by that
// message.
const QString kNotDeleted = QStringLiteral("The item could not be deleted: ");
} // namespace

GridItemCommands::GridItemCommands(DataEnvironment1& data, platform::Services& services,
                                   EditGridControls& controls, GridModel& model,
                                   GridHistory& history, Window window, QObject* parent)
    : QObject(parent), data_(data), services_(services), ui_(controls), model_(model),
      history_(history), window_(std::move(window)) {}

int GridItemCommands::currentRow() const {
    const QModelIndex current = ui_.DataGrid1->currentIndex();
    return current.isValid() ? current.row() : -1;
}

void GridItemCommands::editRow(int row) {
    // Without a current row there is nothing to edit.
    if (row < 0 || row >= model_.rowCount())
        return;
    const int id = model_.itemId(row);
    ui_.Text1->setText(model_.index(row, GridModel::ItemColumn).data().toString());
    // itemId gives -1 when the row has no ID or the view has no id field; such a row opens no
    // form.
    if (id >= 0)
        window_.editForm().LoadItemForEdit(id);
    ui_.Text1->clear();
}

void GridItemCommands::deleteItem() {
    if (window_.refusedAsReadOnly())
        return;
    if (!askYesNo(QStringLiteral("Are you sure? "), int(platform::MessageIcon::None)))
        return;
    const int row = currentRow();
    if (row < 0)
        return;
    // On a failed delete the selection is left where it was.
    if (!writeOwn(kNotDeleted, [this, row] { deleteRecorded(row); }))
        return;
    // Deleting row 4 of 5 leaves 4 rows, so min(4, 3) selects the new last row; deleting row 2
    // keeps index 2, which is now the next item. An emptied grid gives -1, and nothing is
    // selected.
    const int next = std::min(row, model_.rowCount() - 1);
    if (next >= 0)
        ui_.DataGrid1->setCurrentIndex(model_.index(next, GridModel::ItemColumn));
}

void GridItemCommands::deleteGridRow() {
    const int row = currentRow();
    if (row < 0 || window_.refusedAsReadOnly())
        return;
    if (!askYesNo(QStringLiteral("This will permanently delete this item from memory.  Are you "
                                 "sure?  (To remove an item from your list temporarily, just set "
                                 "the quantity to zero.)"),
                  int(platform::MessageIcon::Warning)))
        return;
    // Unlike deleteItem, the grid's Delete key leaves the selection wherever the view puts it
    // after the removal.
    writeOwn(kNotDeleted, [this, row] { deleteRecorded(row); });
}

void GridItemCommands::deleteRecorded(int row) {
    // The ID is taken before the delete, because afterwards the row index belongs to another item
    // or to none.
    const int id = model_.itemId(row);
    const std::optional<ItemRowsState> before = history_.read({id});
    model_.deleteRow(row);
    // When the row cannot be read first, the delete still happens but is not recorded. The name
    // comes from the earlier reading because the row itself is deleted by then.
    if (before)
        history_.record(QStringLiteral("Delete of %1").arg(before->name(id)), before,
                        history_.read({id}));
}

void GridItemCommands::clearList() {
    if (window_.refusedAsReadOnly())
        return;
    if (!askYesNo(QStringLiteral("This will reset all quantities on your list to zero.  Are you "
                                 "sure?"),
                  int(platform::MessageIcon::None)))
        return;
    // An empty failure text shows the database's message alone. Only a successful Clear List reads
    // the table again.
    if (writeOwn({}, [this] {
            history_.runRecorded(QStringLiteral("Clear List"), [this] { data_.ClearList(); });
        }))
        window_.refresh();
}

void GridItemCommands::clearCoupons() {
    if (window_.refusedAsReadOnly())
        return;
    if (!askYesNo(QStringLiteral("This will clear all the coupon settings on your list.  Are you "
                                 "sure?"),
                  int(platform::MessageIcon::None)))
        return;
    writeOwn({}, [this] {
        history_.runRecorded(QStringLiteral("Clear Coupons"), [this] { data_.ClearCoupons(); });
    });
}

bool GridItemCommands::writeOwn(const QString& failure, const std::function<void()>& write) {
    window_.beginOwnWrite();
    // The guard calls endOwnWrite on both returns, and also when an exception other than
    // db::DbError leaves write().
    const auto told = qScopeGuard([this] { window_.endOwnWrite(); });
    try {
        write();
    } catch (const db::DbError& error) {
        window_.showError(failure + error.message());
        return false;
    }
    return true;
}

void GridItemCommands::syncNow() {
    requestSync();
}

void GridItemCommands::syncAndRefreshLater() {
    // The timer starts only when the service was launched; syncFinished stops it once the outcome
    // arrives.
    if (requestSync())
        ui_.tmrRefreshNow->start();
}

bool GridItemCommands::requestSync() {
    ui_.lblSyncStatus->setText(QStringLiteral("Synchronizing..."));
    // The callback can run after this object is gone; the QPointer is null by then, and the
    // outcome is dropped.
    QPointer<GridItemCommands> window(this);
    const bool started =
        RequestSyncNow(services_.launcher, [window](const platform::ProgramResult& result) {
            if (window)
                window->syncFinished(SyncOutcomeText(result));
        });
    if (!started) {
        // Removes the "Synchronizing..." set just above, since no outcome will ever replace it.
        ui_.lblSyncStatus->clear();
        window_.showError(
            QStringLiteral("The Basketeer sync service (basketeer-sync) could not be "
                           "started, so nothing was synchronized. It is installed beside "
                           "this program."));
    }
    return started;
}

void GridItemCommands::syncFinished(const QString& outcome) {
    ui_.lblSyncStatus->setText(outcome);
    // What the synchronization brought shows at once; the later refresh is not needed.
    ui_.tmrRefreshNow->stop();
    window_.refreshKeepingTab();
}

bool GridItemCommands::askYesNo(const QString& text, int icon) {
    return services_.messageBox.show(text, QStringLiteral("Basketeer"),
                                     platform::MessageButtons::YesNo,
                                     platform::MessageIcon(icon)) == platform::MessageAnswer::Yes;
}
