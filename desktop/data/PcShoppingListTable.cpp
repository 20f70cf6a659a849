#include "desktop/data/PcShoppingListTable.h"

#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

#include <QDir>
#include <QFileInfo>

namespace PcShoppingListTable {

QStringList newDatabaseStatements() {
    return {
        QStringLiteral("CREATE TABLE ShoppingLists (ID integer, "
                       "ItemName varchar(30) COLLATE NOCASE, QtyToBuy smallint, "
                       "UnitOfPurchase varchar(30) COLLATE NOCASE, "
                       "ItemNameDetail varchar(50) COLLATE NOCASE, "
                       "Dept varchar(30) COLLATE NOCASE, Store varchar(30) COLLATE NOCASE, "
                       "GiftFor varchar(15) COLLATE NOCASE, checked bit, DeptOrder integer, "
                       "ID1 integer, ID2 integer, Price float, Coupon int)"),
        QStringLiteral("CREATE INDEX StoreIdx ON ShoppingLists (Store)"),
        QStringLiteral("CREATE INDEX ItemNameIdx ON ShoppingLists (ItemName)"),
        QStringLiteral("CREATE INDEX IDIdx ON ShoppingLists (ID)"),
        QStringLiteral("CREATE INDEX DeptOrder ON ShoppingLists (DeptOrder)"),
    };
}

void createEmptyDatabase(const QString& path) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    db::Connection::createDatabase(path, newDatabaseStatements());
}

bool hasTable(db::Connection& connection) {
    db::Recordset tables;
    tables.open(connection,
                QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type IN ('table', 'view') "
                               "AND name = ? COLLATE NOCASE"),
                {kTableName});
    return tables.value(0).toInteger().value_or(0) > 0;
}

} // namespace PcShoppingListTable
