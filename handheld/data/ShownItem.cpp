/*
 * Decides where an item shown in the list now sits in ShoppingLists, using up to two read-only
 * queries: first by its remembered ID, then by name and store. The first query settles Same or
 * marks the ID as taken. The second tells Moved from Changed or Gone. A query that fails to open
 * ends the search as Unreadable.
 */
#include "handheld/data/ShownItem.h"

#include "handheld/data/CAdoConnection.h"
#include "handheld/data/CAdoRecordset.h"

namespace {

const QString kNameById = QStringLiteral("Select ItemName from ShoppingLists where ID = ?");
const QString kIdByNameAndStore =
    QStringLiteral("Select ID from ShoppingLists where ItemName = ? AND Store = ? ORDER BY ID");
// A row without a store holds NULL or an empty text; both are the same store to the list.
const QString kIdByNameWithoutStore = QStringLiteral(
    "Select ID from ShoppingLists where ItemName = ? AND (Store IS NULL OR Store = '') "
    "ORDER BY ID");

// Carries the busy flag of the recordset whose open failed, with kind Unreadable and ID 0.
ItemLocation unreadable(const CAdoRecordset& rows) {
    return {ItemLocation::Kind::Unreadable, 0, rows.LastFailureWasBusy()};
}

} // namespace

ItemLocation locateShownItem(CAdoConnection& connection, const ShownItem& item) {
    bool idTaken = false;
    {
        CAdoRecordset byId;
        if (!byId.Open(kNameById, &connection, CAdoRecordset::adOpenForwardOnly,
                       CAdoRecordset::adLockReadOnly, CAdoRecordset::adCmdUnknown, {item.id}))
            return unreadable(byId);
        if (!byId.IsEOF()) {
            // The name must match exactly, letter case included; any other name under this ID
            // marks the ID as taken by another item.
            if (byId.Field(0).GetValueAsText() == item.name)
                return {ItemLocation::Kind::Same, item.id};
            idTaken = true;
        }
    }
    CAdoRecordset byName;
    const bool opened =
        item.store.isEmpty()
            ? byName.Open(kIdByNameWithoutStore, &connection, CAdoRecordset::adOpenForwardOnly,
                          CAdoRecordset::adLockReadOnly, CAdoRecordset::adCmdUnknown, {item.name})
            : byName.Open(kIdByNameAndStore, &connection, CAdoRecordset::adOpenForwardOnly,
                          CAdoRecordset::adLockReadOnly, CAdoRecordset::adCmdUnknown,
                          {item.name, item.store});
    if (!opened)
        return unreadable(byName);
    if (byName.IsEOF())
        return {idTaken ? ItemLocation::Kind::Changed : ItemLocation::Kind::Gone, item.id};
    // With several matches, ORDER BY ID makes the lowest ID the one returned: rows with IDs 12 and
    // 40 give Moved with 12.
    return {ItemLocation::Kind::Moved, std::int64_t(byName.Field(0).GetValueAsText().toLongLong())};
}
