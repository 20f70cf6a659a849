#include "handheld/mainwindow/ItemOperations.h"

#include "handheld/app/CShopApp.h"
#include "handheld/data/CAdoConnection.h"
#include "handheld/data/CAdoException.h"
#include "handheld/data/CAdoRecordset.h"
#include "handheld/data/ShoppingListTable.h"
#include "handheld/data/TickLog.h"
#include "handheld/dialogs/CItemListCtrl.h"
#include "handheld/dialogs/ItemEditFlows.h"
#include "handheld/mainwindow/ItemListModel.h"
#include "handheld/mainwindow/MainListText.h"

#include <QDateTime>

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
    QStringLiteral("Select Checked, Coupon, ItemName, Store, Dept from ShoppingLists where ID = ?");
// The name keeps a delete from removing another item that has come to carry the ID.
const QString kDeleteItem =
    QStringLiteral("DELETE FROM ShoppingLists WHERE ID = ? AND ItemName = ?");
const QString kNoItemSelected = QStringLiteral("No item selected.");
const QString kDeleteWarning = QStringLiteral(
    "WARNING:  This will permanently delete this memorized item.  (To remove an item from your "
    "list, simply highlight it and press '-'.)\n  Are you sure?");

} // namespace

ItemOperations::ItemOperations(CShopApp& app, Window window)
    : app_(app), window_(std::move(window)) {}

// Plus one, minus one and the tick write the item's row first and change the shown row only
// once it is written. Another program may change the table meanwhile: an item that only has
// another ID now is followed quietly; one that is gone, or whose ID now names another item, is
// reported and the list read again; a list that is busy or cannot be written is reported, and
// the row, the flags and the total stay as they were.
bool ItemOperations::OpenShownItem(CAdoConnection& connection, CAdoRecordset& item,
                                   const QString& statement, long lockType, int row,
                                   int nameColumn) {
    if (connection.Open(ShoppingListTable::kDatabasePath) != 0) {
        app_.MessageBox(MainListText::notSavedText(connection.LastFailureWasBusy(), false, false));
        return false;
    }
    const std::optional<std::int64_t> id = LocateShownItem(connection, row);
    if (!id)
        return false;
    if (!item.Open(statement, &connection, CAdoRecordset::adOpenKeyset, lockType,
                   CAdoRecordset::adCmdUnknown, {*id})) {
        app_.MessageBox(MainListText::notSavedText(item.LastFailureWasBusy(), false, false));
        return false;
    }
    if (item.IsEOF() || item.Field(nameColumn).GetValueAsText() != window_.items->RowAt(row).name) {
        item.Close();
        connection.Close();
        app_.MessageBox(ItemEditFlows::kItemGone);
        window_.reloadList();
        return false;
    }
    return true;
}

std::optional<std::int64_t> ItemOperations::LocateShownItem(CAdoConnection& connection, int row) {
    const ItemLocation location = locateShownItem(connection, window_.items->ItemAt(row));
    switch (location.kind) {
    case ItemLocation::Kind::Same:
        return location.id;
    case ItemLocation::Kind::Moved:
        window_.items->SetId(row, location.id);
        return location.id;
    case ItemLocation::Kind::Unreadable:
        app_.MessageBox(MainListText::notSavedText(location.busy, false, false));
        return std::nullopt;
    case ItemLocation::Kind::Changed:
    case ItemLocation::Kind::Gone:
        break;
    }
    connection.Close();
    app_.MessageBox(location.kind == ItemLocation::Kind::Changed ? ItemEditFlows::kItemChanged
                                                                 : ItemEditFlows::kItemGone);
    window_.reloadList();
    return std::nullopt;
}

bool ItemOperations::WriteShownItem(CAdoConnection& connection, CAdoRecordset& item) {
    try {
        item.Update();
        return true;
    } catch (const CAdoException&) {
        app_.MessageBox(
            MainListText::notSavedText(item.LastFailureWasBusy(), connection.IsReadOnly(), false));
        return false;
    }
}

// Plus and minus one start from the stored quantity, which another program may have changed
// since the list was read; the cell and the total then show the stored result.
void ItemOperations::PlusOne() {
    const int row = window_.list->SelectionMark();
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

void ItemOperations::MinusOne() {
    const int row = window_.list->SelectionMark();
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

void ItemOperations::ShowQuantity(int row, qint64 quantity, double price) {
    const qint64 shown = MainListText::wholeNumber(window_.items->RowAt(row).quantity);
    window_.items->SetCell(row, ItemListModel::QuantityColumn,
                           quantity == 0 ? QString() : QString::number(quantity));
    if (window_.storeFilter() == MainListText::kAllStores)
        window_.items->SetCell(row, ItemListModel::PriceColumn,
                               MainListText::priceCell(double(quantity) * price));
    // One unit price for each unit more or less than the row showed.
    window_.addToTotal(double(quantity - shown) * price);
}

void ItemOperations::ToggleTick() {
    const int row = window_.list->SelectionMark();
    if (row < 0)
        return;
    app_.PlayWave(kTickSound);
    // The window's own flag is turned over; the stored value is not read first.
    const int ticked = window_.items->RowAt(row).ticked == 0 ? 1 : 0;
    CAdoConnection connection(app_.device());
    CAdoRecordset item;
    if (!OpenShownItem(connection, item, kCheckedAndCoupon, CAdoRecordset::adLockOptimistic, row,
                       2))
        return;
    const QString coupon = item.Field(1).GetValueAsText();
    const QString store = item.Field(3).GetValueAsText();
    const QString dept = item.Field(4).GetValueAsText();
    item.Field(0).SetValue(long(ticked));
    if (!WriteShownItem(connection, item))
        return;
    item.Close();
    // The moment of a tick teaches the store's walk; a note that cannot be written loses
    // only that lesson, never the tick.
    if (ticked == 1)
        TickLog::record(connection, store, dept, QDateTime::currentDateTimeUtc());
    connection.Close();
    window_.items->SetTicked(row, ticked);
    // The same picture as a reload would give the row.
    window_.items->SetImage(row, MainListText::rowImage(QString::number(ticked), coupon));
    window_.paintCountAndTotal();
    window_.list->setFocus();
}

void ItemOperations::DeleteItem() {
    const int row = window_.list->SelectionMark();
    if (row < 0) {
        app_.MessageBox(kNoItemSelected);
        return;
    }
    if (app_.MessageBox(kDeleteWarning, platform::MessageButtons::YesNo,
                        platform::MessageIcon::Warning) != platform::MessageAnswer::Yes)
        return;
    CAdoConnection connection(app_.device());
    if (connection.Open(ShoppingListTable::kDatabasePath) != 0) {
        app_.MessageBox(MainListText::notSavedText(connection.LastFailureWasBusy(), false, true));
        return;
    }
    const std::optional<std::int64_t> id = LocateShownItem(connection, row);
    if (!id)
        return;
    long deleted = 0;
    if (!connection.Execute(kDeleteItem, CAdoRecordset::adCmdUnknown,
                            {*id, window_.items->RowAt(row).name}, &deleted)) {
        // Nothing was deleted and the view stays as it is.
        app_.MessageBox(MainListText::notSavedText(connection.LastFailureWasBusy(),
                                                   connection.IsReadOnly(), true));
        return;
    }
    connection.Close();
    if (deleted == 0)
        app_.MessageBox(ItemEditFlows::kItemGone);
    // The item may have been the last of its store: the view goes back to the first tab.
    window_.showNeedAfterDelete();
}
