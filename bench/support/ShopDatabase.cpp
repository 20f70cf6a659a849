/*
 * Builds a benchmark handheld database in one batch: the table's creation statements, then a
 * recursive numbers query inserting count rows, then the indexes, all passed to createDatabase.
 */
#include "bench/support/ShopDatabase.h"

#include "handheld/data/ShoppingListTable.h"
#include "platform/db/Connection.h"

#include <QDir>
#include <QFileInfo>

void storeShopRows(const QString& path, int count, const QString& columns, const QString& select) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QStringList statements = ShoppingListTable::newDatabaseStatements();
    // The indexes come after the insert, so they are built once over the filled table.
    statements << QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                                 "WHERE i < %1) INSERT INTO ShoppingLists (%2) %3")
                      .arg(count)
                      .arg(columns, select)
               << ShoppingListTable::indexStatements();
    db::Connection::createDatabase(path, statements);
}

void storeMixedShop(const QString& path, int count, int stores) {
    // For i = 13 with three stores: quantity 1, Dept 1, price 0.13, Store 1, checked 1, no coupon,
    // DeptOrder (1 + 5) % 12 = 6.
    storeShopRows(path, count,
                  QStringLiteral("ID, ItemName, QtyToBuy, UnitOfPurchase, Dept, Price, Store, "
                                 "checked, Coupon, DeptOrder"),
                  QStringLiteral("SELECT i, 'Item ' || (i * 7919 % %1), i % 4, 'pkg', "
                                 "'Dept ' || (i % 12), (i % 500) / 100.0, 'Store ' || (i % %2), "
                                 "i % 2, i % 5 = 0, (i % 12 + 5 * (i % %2)) % 12 FROM n")
                      .arg(count)
                      .arg(stores));
}
