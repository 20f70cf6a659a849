#include "handheld/dialogs/ItemEditFlows.h"

#include "handheld/app/CShopApp.h"
#include "handheld/data/CAdoConnection.h"
#include "handheld/data/CAdoRecordset.h"
#include "handheld/data/ShoppingListTable.h"
#include "handheld/dialogs/CItemEditDlg.h"
#include "handheld/dialogs/ItemEditRules.h"
#include "handheld/dialogs/ItemFieldMerge.h"

#include <cstdint>
#include <optional>

namespace {

using namespace ItemEditRules;
using ItemFields = CItemEditDlg::ItemFields;
using ItemFieldMerge::Field;

const QString kIdsStatement = QStringLiteral("SELECT ID FROM ShoppingLists ORDER BY ID");
// The columns that the editor's fields come from, found by name or by ID.
const QString kItemColumns =
    QStringLiteral("SELECT ID, ItemName, Dept, QtyToBuy, Store, UnitOfPurchase, DeptOrder, "
                   "ItemNameDetail, Price, Coupon FROM ShoppingLists ");
const QString kItemByName = kItemColumns + QStringLiteral("where ItemName = ?");
const QString kItemById = kItemColumns + QStringLiteral("where ID = ?");
// The row that OK writes to, found by name or by ID.
const QString kRowColumns =
    QStringLiteral("Select ID, QtyToBuy, ItemName, Dept, UnitOfPurchase, Store, DeptOrder, "
                   "ItemNameDetail, Price, Coupon from ShoppingLists ");
const QString kRowByName = kRowColumns + QStringLiteral("where ItemName = ?");
const QString kRowById = kRowColumns + QStringLiteral("where ID = ?");
// Each store has its own walk: the department's place in the item's own store comes first,
// its place in another store serves where this store has no such department yet.
const QString kDeptOrderForAdding =
    QStringLiteral("Select DeptOrder, Dept from ShoppingLists where (DeptOrder >= 0) AND (Dept= ?) "
                   "ORDER BY (Store = ?) DESC");
const QString kDeptOrderForEditing =
    QStringLiteral("Select ItemName,DeptOrder, Dept from ShoppingLists where (DeptOrder >= 0) "
                   "AND (ItemName <> ?) AND (Dept= ?) ORDER BY (Store = ?) DESC");
const QString kInsert = QStringLiteral(
    "INSERT INTO ShoppingLists (ID, QtyToBuy, ItemName, Dept, UnitOfPurchase, Store, DeptOrder, "
    "ItemNameDetail, Price, Coupon) VALUES (?, ?, ?, ?, ?, ?,?, ?,?,?)");
const QString kAllDepartments = QStringLiteral("All Items");
const QString kAllStores = QStringLiteral("*");
const QString kCouldNotSave = QStringLiteral("Could not save this item.");
const QString kListBusy =
    QStringLiteral("The shopping list is in use by another program.  Nothing was changed; "
                   "please try again in a moment.");

db::Value number(long value) {
    return db::Value(std::int64_t(value));
}

// One more than the highest ID; 1 for an empty table.
long nextFreeId(CAdoConnection& connection) {
    CAdoRecordset ids;
    if (!ids.Open(kIdsStatement, &connection, CAdoRecordset::adOpenKeyset,
                  CAdoRecordset::adLockOptimistic, CAdoRecordset::adCmdUnknown) ||
        !ids.MoveLast())
        return 1;
    return wholeNumber(ids.Field(0).GetValueAsText()) + 1;
}

// Opens the row with the editor's columns; false when there is none.
bool openItem(CAdoRecordset& row, CAdoConnection& connection, const QString& statement,
              const db::Value& key) {
    return row.Open(statement, &connection, CAdoRecordset::adOpenForwardOnly,
                    CAdoRecordset::adLockOptimistic, CAdoRecordset::adCmdUnknown, {key}) &&
           !row.IsEOF();
}

void readItem(CAdoRecordset& row, ItemFields& fields) {
    fields.name = row.Field(1).GetValueAsText();
    fields.dept = row.Field(2).GetValueAsText();
    fields.quantity = wholeNumber(row.Field(3).GetValueAsText());
    fields.store = row.Field(4).GetValueAsText();
    fields.unit = row.Field(5).GetValueAsText();
    fields.deptOrder = deptOrder(row.Field(6).GetValueAsText());
    fields.notes = row.Field(7).GetValueAsText();
    fields.price = realNumber(row.Field(8).GetValueAsText());
    fields.coupon = hasCoupon(row.Field(9).GetValueAsText());
}

// The place of the department among the other items' departments; when no other item has
// one, the user is told that the department goes first for now, and fallback is kept.
long deptOrderOfOthers(CShopApp& app, CAdoConnection& connection, const QString& statement,
                       const QList<db::Value>& params, int column, const QString& dept,
                       long fallback) {
    CAdoRecordset rows;
    if (rows.Open(statement, &connection, CAdoRecordset::adOpenForwardOnly,
                  CAdoRecordset::adLockOptimistic, CAdoRecordset::adCmdUnknown, params) &&
        !rows.IsEOF())
        return deptOrder(rows.Field(column).GetValueAsText());
    app.MessageBox(newDepartmentMessage(dept));
    return fallback;
}

// Sets one of the editor's fields on the current row of a kRowColumns statement.
void setField(CAdoRecordset& row, Field field, const ItemFields& item) {
    switch (field) {
    case Field::Quantity:
        row.Field(1).SetValue(long(item.quantity));
        break;
    case Field::Name:
        row.Field(2).SetValue(item.name);
        break;
    case Field::Dept:
        row.Field(3).SetValue(item.dept);
        break;
    case Field::Unit:
        row.Field(4).SetValue(item.unit);
        break;
    case Field::Store:
        row.Field(5).SetValue(item.store);
        break;
    case Field::Notes:
        row.Field(7).SetValue(item.notes);
        break;
    case Field::Price:
        row.Field(8).SetValue(item.price);
        break;
    case Field::Coupon:
        row.Field(9).SetValue(long(item.coupon ? 1 : 0));
        break;
    }
}

// Writes the editor's values into the current row; the name only when asked to.
void writeRow(CAdoRecordset& row, const ItemFields& item, bool withName) {
    for (const Field field : ItemFieldMerge::kFields)
        if (withName || field != Field::Name)
            setField(row, field, item);
    row.Field(6).SetValue(item.deptOrder);
    row.Update();
}

// The fields that OK writes: those the user changed in the editor. Where another program
// changed such a field too since the editor was opened, the user is shown the stored value and
// chooses.
QList<Field> fieldsToWrite(CShopApp& app, const ItemFields& loaded, const ItemFields& stored,
                           const ItemFields& edited) {
    QList<Field> fields;
    for (const Field field : ItemFieldMerge::changedFields(loaded, edited)) {
        if (ItemFieldMerge::conflicts(field, loaded, stored, edited) &&
            app.MessageBox(ItemFieldMerge::conflictQuestion(field, stored.name, stored, edited),
                           platform::MessageButtons::YesNo,
                           platform::MessageIcon::Question) != platform::MessageAnswer::Yes)
            continue;
        fields.append(field);
    }
    return fields;
}

// Writes only what the user changed (see fieldsToWrite) into the current row, and the
// department's place when it differs from the one loaded.
void writeChanges(CShopApp& app, CAdoRecordset& row, const ItemFields& loaded,
                  const ItemFields& stored, const ItemFields& edited) {
    const QList<Field> fields = fieldsToWrite(app, loaded, stored, edited);
    for (const Field field : fields)
        setField(row, field, edited);
    const bool deptOrderChanged = edited.deptOrder != loaded.deptOrder;
    if (deptOrderChanged)
        row.Field(6).SetValue(edited.deptOrder);
    if (!fields.isEmpty() || deptOrderChanged)
        row.Update();
}

// The ID that the shown item has now; none, after telling the user, when it is gone, its ID
// names another item, or the list cannot be read. An item that only has another ID now is
// followed quietly.
std::optional<long> locate(CShopApp& app, CAdoConnection& connection, const ShownItem& shown) {
    const ItemLocation location = locateShownItem(connection, shown);
    switch (location.kind) {
    case ItemLocation::Kind::Same:
    case ItemLocation::Kind::Moved:
        return long(location.id);
    case ItemLocation::Kind::Changed:
        app.MessageBox(ItemEditFlows::kItemChanged);
        return std::nullopt;
    case ItemLocation::Kind::Gone:
        app.MessageBox(ItemEditFlows::kItemGone);
        return std::nullopt;
    case ItemLocation::Kind::Unreadable:
        app.MessageBox(location.busy ? kListBusy : CItemEditDlg::kCouldNotOpenDatabase);
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace

ItemEditFlows::Outcome ItemEditFlows::AddItem(CShopApp& app, const QString& name,
                                              const WindowState& state) {
    CAdoConnection connection(app.device());
    if (connection.Open(ShoppingListTable::kDatabasePath) != 0) {
        app.MessageBox(CItemEditDlg::kCouldNotOpenDatabase);
        return {};
    }
    const long id = nextFreeId(connection);
    app.SetNextFreeId(id);

    ItemFields fields;
    fields.name = name;
    // The filters' words for every department and every store are no department or store of
    // an item: the editor then starts empty and asks for a department.
    if (state.deptFilter != kAllDepartments)
        fields.dept = state.deptFilter;
    fields.quantity = 1;
    fields.unit = QStringLiteral("pkg");
    if (state.storeFilter != kAllStores)
        fields.store = state.storeFilter;
    fields.deptOrder = -1;
    bool openWithItemList = false;
    bool readStoredItem = false;
    if (!name.isEmpty()) {
        CAdoRecordset stored;
        readStoredItem = openItem(stored, connection, kItemByName, name);
        if (readStoredItem)
            readItem(stored, fields);
        else
            openWithItemList = true;
    }

    CItemEditDlg dialog(app, state.window);
    dialog.SetFields(fields);
    dialog.SetOpenWithItemList(openWithItemList);
    dialog.SetAdding(true);
    const int result = dialog.DoModal();
    if (result == 0)
        return {};

    platform::WaitCursor wait(app.services().waitCursor);
    ItemFields item = dialog.Fields();
    if (item.deptOrder == -1)
        item.deptOrder = deptOrderOfOthers(app, connection, kDeptOrderForAdding,
                                           {item.dept, item.store}, 0, item.dept, -1);

    // A name that is stored already is that item: its row is updated, its name kept as stored.
    // When the editor showed that item as read here, only what the user changed is written.
    ItemFields stored;
    const bool storedNow = readStoredItem && item.name == fields.name && [&] {
        CAdoRecordset now;
        if (!openItem(now, connection, kItemByName, item.name))
            return false;
        readItem(now, stored);
        return true;
    }();
    CAdoRecordset row;
    row.Open(kRowByName, &connection, CAdoRecordset::adOpenKeyset, CAdoRecordset::adLockOptimistic,
             CAdoRecordset::adCmdUnknown, {item.name});
    if (!row.IsEOF()) {
        if (storedNow)
            writeChanges(app, row, fields, stored, item);
        else
            writeRow(row, item, false);
    } else if (!connection.Execute(kInsert, CAdoRecordset::adCmdUnknown,
                                   {number(id), item.quantity, item.name, item.dept, item.unit,
                                    item.store, number(item.deptOrder), item.notes,
                                    storedPrice(item.price), item.coupon ? 1 : 0})) {
        app.MessageBox(kCouldNotSave);
        return {};
    }
    return {true, true, true, false};
}

ItemEditFlows::Outcome ItemEditFlows::EditItem(CShopApp& app, const ShownItem& shown,
                                               const WindowState& state) {
    CAdoConnection connection(app.device());
    if (connection.Open(ShoppingListTable::kDatabasePath) != 0) {
        app.MessageBox(CItemEditDlg::kCouldNotOpenDatabase);
        return {};
    }
    // The row may no longer hold the item the list shows: the sync may have deleted it, given
    // it another ID, or given its ID to another item. What the user types must go to the item
    // the user chose, or nowhere.
    const std::optional<long> id = locate(app, connection, shown);
    if (!id)
        return {false, false, true, false};
    CAdoRecordset stored;
    if (!openItem(stored, connection, kItemById, number(*id))) {
        app.MessageBox(kItemGone);
        return {false, false, true, false};
    }
    ItemFields loaded;
    readItem(stored, loaded);
    stored.Close();

    CItemEditDlg dialog(app, state.window);
    dialog.SetFields(loaded);
    dialog.SetOpenWithItemList(false);
    if (dialog.DoModal() == 0)
        return {false, false, false, true};

    // Another program may have changed the item while the editor was open.
    const std::optional<long> idNow =
        locate(app, connection, {std::int64_t(*id), loaded.name, loaded.store});
    if (!idNow)
        return {false, false, true, false};
    ItemFields storedNow;
    {
        CAdoRecordset now;
        if (!openItem(now, connection, kItemById, number(*idNow))) {
            app.MessageBox(kItemGone);
            return {false, false, true, false};
        }
        readItem(now, storedNow);
    }
    ItemFields item = dialog.Fields();
    // The item's own row is left out, so the only item of a department finds no other.
    item.deptOrder =
        deptOrderOfOthers(app, connection, kDeptOrderForEditing, {item.name, item.dept, item.store},
                          1, item.dept, item.deptOrder);
    CAdoRecordset row;
    row.Open(kRowById, &connection, CAdoRecordset::adOpenKeyset, CAdoRecordset::adLockOptimistic,
             CAdoRecordset::adCmdUnknown, {number(*idNow)});
    if (row.IsEOF()) {
        app.MessageBox(kItemGone);
        return {false, false, true, false};
    }
    writeChanges(app, row, loaded, storedNow, item);
    return {true, false, true, false};
}
