/*
 * Reads the ID and name of every row of ShoppingLists into a set of keys. Names are case-folded,
 * so "Milk" and "MILK" match. An ID with no integer value becomes -1, and identical keys collapse
 * into one.
 */
#include "desktop/transfer/ListItemKeys.h"

#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

QSet<ListItemKeys::Key> ListItemKeys::of(db::Connection& connection) {
    db::Recordset rows;
    rows.open(connection, QStringLiteral("SELECT ID, ItemName FROM ShoppingLists"));
    QSet<Key> keys;
    for (int row = 0; row < rows.recordCount(); ++row)
        keys.insert({rows.valueAt(row, 0).toInteger().value_or(-1),
                     rows.valueAt(row, 1).toText().toCaseFolded()});
    return keys;
}
