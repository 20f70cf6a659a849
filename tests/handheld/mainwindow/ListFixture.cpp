/*
 * Builds the fixture's shopping-list database on a temporary device, can install a trigger that
 * makes one row unwritable, and reads the table back as strings that tests compare. refuseWritesTo
 * and table work on the file that store creates, so store comes first.
 */
#include "tests/handheld/mainwindow/ListFixture.h"

#include "handheld/data/ShoppingListTable.h"
#include "platform/db/Connection.h"

// device_ and fake_ are declared before app_, so both exist when the application object is built
// from them.
ListFixture::ListFixture() : app_(fake_.services(), device_.device(), {}) {}

void ListFixture::store(const QList<ListRow>& rows) {
    QList<QList<db::Value>> values;
    // Pre-increment gives the first row ID 1.
    int id = 0;
    for (const ListRow& row : rows)
        values.append({++id, row.name, row.quantity, row.unit, row.dept, row.store, row.checked,
                       row.deptOrder, row.price, row.coupon});
    // The schema statements create the empty table, and the values are then inserted; each value
    // list must follow the order of the column names here.
    device_.storeRows(ShoppingListTable::kDatabasePath, ShoppingListTable::newDatabaseStatements(),
                      QStringLiteral("ShoppingLists"),
                      {QStringLiteral("ID"), QStringLiteral("ItemName"), QStringLiteral("QtyToBuy"),
                       QStringLiteral("UnitOfPurchase"), QStringLiteral("Dept"),
                       QStringLiteral("Store"), QStringLiteral("Checked"),
                       QStringLiteral("DeptOrder"), QStringLiteral("Price"),
                       QStringLiteral("Coupon")},
                      values);
}

void ListFixture::refuseWritesTo(int id) {
    // A separate connection; the trigger is saved in the database file, so the commands' own
    // connection runs into it too.
    db::Connection connection;
    connection.open(device_.path(ShoppingListTable::kDatabasePath));
    // BEFORE UPDATE with RAISE(ABORT) fails any UPDATE that touches the row with that ID, while
    // other rows can still be updated on their own.
    connection.execute(QStringLiteral("CREATE TRIGGER RefuseWrite BEFORE UPDATE ON ShoppingLists "
                                      "WHEN OLD.ID = %1 BEGIN SELECT RAISE(ABORT, 'disk full'); "
                                      "END")
                           .arg(id));
}

QStringList ListFixture::table() const {
    QStringList rows;
    // ORDER BY ID keeps the order stable; Milk from storeList, for example, reads as
    // "1|Milk|2|0|1|1.5|3".
    for (const QStringList& row : device_.query(
             ShoppingListTable::kDatabasePath,
             QStringLiteral("SELECT ID, ItemName, QtyToBuy, Checked, Coupon, Price, DeptOrder "
                            "FROM ShoppingLists ORDER BY ID")))
        rows.append(row.join(QLatin1Char('|')));
    return rows;
}
