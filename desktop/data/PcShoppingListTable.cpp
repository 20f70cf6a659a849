/*
 * Defines the ShoppingLists table with its four indexes, makes it either as a new database file or
 * inside an already open connection, and checks whether an existing table has its columns.
 * newDatabaseStatements serves both ways of making it. columnNames follows the CREATE TABLE column
 * order and is what shapeProblem compares against. createTable runs the statements, the server
 * page setting and the change announcement in one transaction, so a failure at any step leaves no
 * table behind.
 */
#include "desktop/data/PcShoppingListTable.h"

#include "platform/db/ChangeNotices.h"
#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"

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
    // The folder is made first, since the database cannot be made in a folder that does not exist;
    // mkpath also succeeds when the folder is already there.
    QDir().mkpath(QFileInfo(path).absolutePath());
    db::Connection::createDatabase(path, newDatabaseStatements());
}

void createTable(db::Connection& connection) {
    db::Transaction transaction(connection);
    for (const QString& sql : newDatabaseStatements())
        connection.execute(sql);
    // On a server, room is left in every page, so that a row's new version can stay in its
    // page: an edit that changes no indexed column (a tick, a quantity) then adds nothing to
    // the indexes.
    if (db::Connection::isServerAddress(connection.path()))
        connection.execute(QStringLiteral("ALTER TABLE ShoppingLists SET (fillfactor = 90)"));
    // The announcement is set up inside the transaction, so a table is never committed without it.
    announceChanges(connection);
    transaction.commit();
}

QStringList columnNames() {
    return {QStringLiteral("ID"),
            QStringLiteral("ItemName"),
            QStringLiteral("QtyToBuy"),
            QStringLiteral("UnitOfPurchase"),
            QStringLiteral("ItemNameDetail"),
            QStringLiteral("Dept"),
            QStringLiteral("Store"),
            QStringLiteral("GiftFor"),
            QStringLiteral("checked"),
            QStringLiteral("DeptOrder"),
            QStringLiteral("ID1"),
            QStringLiteral("ID2"),
            QStringLiteral("Price"),
            QStringLiteral("Coupon")};
}

// Column names match with letter case ignored, so "itemname" counts as ItemName.
QString shapeProblem(const QStringList& columns) {
    QStringList missing;
    for (const QString& column : columnNames())
        if (!columns.contains(column, Qt::CaseInsensitive))
            missing.append(column);
    QStringList extra;
    for (const QString& column : columns)
        if (!columnNames().contains(column, Qt::CaseInsensitive))
            extra.append(column);
    // An empty string is how the caller learns that the shape is right.
    if (missing.isEmpty() && extra.isEmpty())
        return {};
    // For columns lacking Coupon and holding an extra Notes, this gives "It holds a table
    // ShoppingLists of another shape, without the columns Coupon and with the columns Notes.
    // Nothing was changed in it."
    QString text = QStringLiteral("It holds a table %1 of another shape").arg(kTableName);
    if (!missing.isEmpty())
        text += QStringLiteral(", without the columns ") + missing.join(QStringLiteral(", "));
    if (!extra.isEmpty())
        text += (missing.isEmpty() ? QStringLiteral(", with the columns ")
                                   : QStringLiteral(" and with the columns ")) +
                extra.join(QStringLiteral(", "));
    return text + QStringLiteral(".  Nothing was changed in it.");
}

void announceChanges(db::Connection& connection) {
    connection.announceChanges(kTableName, db::ChangeNotices::channelOf(kTableName));
}

bool hasTable(db::Connection& connection) {
    // A table that does not exist is taken to report no columns, so an empty list reads as no
    // table.
    return !connection.columnsOf(kTableName).isEmpty();
}

} // namespace PcShoppingListTable
