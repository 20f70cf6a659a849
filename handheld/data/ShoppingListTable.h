#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class CAdoConnection;

// The one table of the handheld: its file, its definition, its indexes and the upgrade of an
// older structure.
namespace ShoppingListTable {

inline const QString kDatabasePath = QStringLiteral("\\Windows\\shoplistdata.cdb");

inline const QString kBaseDefinition = QStringLiteral(
    "CREATE TABLE ShoppingLists (ID integer, ItemName varchar(30), QtyToBuy smallint, "
    "UnitOfPurchase varchar(30), ItemNameDetail varchar(50), Dept varchar(30), "
    "Store varchar(30), GiftFor varchar(15), checked bit)");
inline const QString kAddPrice = QStringLiteral("ALTER TABLE ShoppingLists ADD Price float");
inline const QString kAddCoupon = QStringLiteral("ALTER TABLE ShoppingLists ADD Coupon int");

// Created by name, in this order, whenever the store tabs are rebuilt.
QStringList indexStatements();

// The statements that make the table of a new, empty device database: the base definition,
// DeptOrder, Price, Coupon and the PC's ID1 and ID2.
QStringList newDatabaseStatements();

// Adds the Price and Coupon columns when the table lacks them. tellUser is called with the
// message for each column before it is added. Outcomes of the ALTER statements are ignored.
void checkStructure(CAdoConnection& connection,
                    const std::function<void(const QString& message)>& tellUser);

// Runs the CREATE INDEX statements; each may fail because the index is there already.
void createIndexes(CAdoConnection& connection);

} // namespace ShoppingListTable
