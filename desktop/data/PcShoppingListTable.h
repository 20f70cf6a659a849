#pragma once

#include <QString>
#include <QStringList>

namespace db {
class Connection;
}

// The PC copy of the shopping list: the handheld's columns plus ID1 and ID2, with text columns
// that compare without regard to letter case.
namespace PcShoppingListTable {

inline const QString kTableName = QStringLiteral("ShoppingLists");
inline const QString kDefaultFileName = QStringLiteral("slist40.mdb");

// The statements that make a new, empty PC database: the table and its indexes.
QStringList newDatabaseStatements();

// Creates a new, empty PC database at path (and its folder). Throws db::DbError when a file is
// already there or it cannot be made.
void createEmptyDatabase(const QString& path);

// Makes the table and its indexes in the open database, all or nothing.
void createTable(db::Connection& connection);

bool hasTable(db::Connection& connection);

// On a server, makes the table tell other PCs' open windows of each change (a table made by an
// older program gets it when first opened); nothing on a file, whose changes are seen on the
// file itself.
void announceChanges(db::Connection& connection);

// The PC table's columns, in their order.
QStringList columnNames();
// Why a table of these columns is not the PC table (the columns it lacks or has beyond it,
// letter case ignored); empty when it is.
QString shapeProblem(const QStringList& columns);

} // namespace PcShoppingListTable
