/*
 * Keeps the ShoppingLists table's schema statements and brings an existing table up to them.
 * newDatabaseStatements builds a fresh table, checkStructure adds the Price and Coupon columns an
 * older table lacks, and createIndexes adds the four indexes. All three run their statements
 * through the given connection and report no outcome to the caller.
 */
#include "handheld/data/ShoppingListTable.h"

#include "handheld/data/CAdoConnection.h"
#include "handheld/data/CAdoRecordset.h"

namespace ShoppingListTable {

QStringList indexStatements() {
    return {
        QStringLiteral("CREATE INDEX StoreIdx ON ShoppingLists (Store)"),
        QStringLiteral("CREATE INDEX ItemNameIdx ON ShoppingLists (ItemName)"),
        QStringLiteral("CREATE INDEX IDIdx ON ShoppingLists (ID)"),
        QStringLiteral("CREATE INDEX DeptOrder ON ShoppingLists (DeptOrder)"),
    };
}

QStringList newDatabaseStatements() {
    // Price and Coupon come from the same constants that checkStructure adds, so a new table
    // already has every column that check looks for.
    return {
        kBaseDefinition,
        QStringLiteral("ALTER TABLE ShoppingLists ADD DeptOrder integer"),
        kAddPrice,
        kAddCoupon,
        QStringLiteral("ALTER TABLE ShoppingLists ADD ID1 integer"),
        QStringLiteral("ALTER TABLE ShoppingLists ADD ID2 integer"),
    };
}

void checkStructure(CAdoConnection& connection,
                    const std::function<void(const QString& message)>& tellUser) {
    CAdoRecordset columns;
    columns.Open(QStringLiteral("Select * from ShoppingLists"), &connection,
                 CAdoRecordset::adOpenForwardOnly, CAdoRecordset::adLockOptimistic,
                 CAdoRecordset::adCmdUnknown);
    bool hasPrice = false;
    bool hasCoupon = false;
    // Names are compared exactly, letter case included, so a column spelled PRICE does not count
    // as Price. The column list is read in one pass and closed before any ALTER runs.
    for (long i = 0; i < columns.GetFieldCount(); ++i) {
        const QString name = columns.Field(int(i)).GetName();
        hasPrice = hasPrice || name == QStringLiteral("Price");
        hasCoupon = hasCoupon || name == QStringLiteral("Coupon");
    }
    columns.Close();

    const auto addColumn = [&connection](const QString& statement) {
        CAdoRecordset alter;
        alter.Open(statement, &connection, CAdoRecordset::adOpenForwardOnly,
                   CAdoRecordset::adLockOptimistic, CAdoRecordset::adCmdUnknown);
        alter.Close();
    };
    if (!hasPrice) {
        tellUser(QStringLiteral("Updating database structure, adding PRICE field..."));
        addColumn(kAddPrice);
    }
    if (!hasCoupon) {
        tellUser(QStringLiteral("Updating database structure, adding COUPON field..."));
        addColumn(kAddCoupon);
    }
}

void createIndexes(CAdoConnection& connection) {
    // Execute's result is not looked at, so an index that exists already does not stop the ones
    // after it.
    for (const QString& statement : indexStatements())
        connection.Execute(statement, CAdoRecordset::adCmdUnknown);
}

} // namespace ShoppingListTable
