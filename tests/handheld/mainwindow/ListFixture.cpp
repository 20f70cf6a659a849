#include "tests/handheld/mainwindow/ListFixture.h"

#include "handheld/data/ShoppingListTable.h"
#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"

ListFixture::ListFixture() : app_(fake_.services(), device_.device(), {}) {}

void ListFixture::store(const QList<ListRow>& rows) {
    device_.createDatabase(ShoppingListTable::kDatabasePath,
                           ShoppingListTable::newDatabaseStatements());
    db::Connection connection;
    connection.open(device_.path(ShoppingListTable::kDatabasePath));
    db::Transaction transaction(connection);
    int id = 0;
    for (const ListRow& row : rows)
        connection.execute(
            QStringLiteral("INSERT INTO ShoppingLists (ID, ItemName, QtyToBuy, UnitOfPurchase, "
                           "Dept, Store, Checked, DeptOrder, Price, Coupon) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {++id, row.name, row.quantity, row.unit, row.dept, row.store, row.checked,
             row.deptOrder, row.price, row.coupon});
    transaction.commit();
}

void ListFixture::refuseWritesTo(int id) {
    db::Connection connection;
    connection.open(device_.path(ShoppingListTable::kDatabasePath));
    connection.execute(QStringLiteral("CREATE TRIGGER RefuseWrite BEFORE UPDATE ON ShoppingLists "
                                      "WHEN OLD.ID = %1 BEGIN SELECT RAISE(ABORT, 'disk full'); "
                                      "END")
                           .arg(id));
}

QStringList ListFixture::table() const {
    QStringList rows;
    for (const QStringList& row : device_.query(
             ShoppingListTable::kDatabasePath,
             QStringLiteral("SELECT ID, ItemName, QtyToBuy, Checked, Coupon, Price, DeptOrder "
                            "FROM ShoppingLists ORDER BY ID")))
        rows.append(row.join(QLatin1Char('|')));
    return rows;
}
