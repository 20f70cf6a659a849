#pragma once

#include <QHash>
#include <QString>

// The rewrites that turn the programs' SQL (SQLite's dialect, with the desktop's habits) into
// PostgreSQL's, all in one place:
// - `?` marks become `$1`, `$2`, ... in order;
// - names of tables and columns match without regard to letter case: the server keeps the
//   names as they were created ("ShoppingLists", "ItemName"), and any spelling of such a name,
//   bare or in double quotes, becomes that name in double quotes;
// - `LIKE` ignores letter case, as on the file: it becomes `ILIKE`;
// - a CREATE TABLE keeps its names' letter case, takes `citext` (text compared without regard
//   to case, from the server's contrib package) for a text column declared `COLLATE NOCASE`,
//   `smallint` for `bit`, and gets the hidden row key "rowid" (an identity column) that record
//   sets write back by, where the table does not name one itself;
// - the orders the file gives of its own accord are asked for: nulls first in a rising order
//   (last in a falling one), and a grouped query without an order sorted by its groups;
// - BEGIN IMMEDIATE (the file's way to take the write lock at once) is a plain BEGIN;
// - numbered marks `?3` keep their numbers, `_rowid_` names the hidden row key, and a subquery
//   in FROM without a name gets one.
// String literals and comments are left as they are.
namespace db::PgDialect {

// The hidden row key of a table made through the server engine.
inline const QString kRowKey = QStringLiteral("rowid");

// names: the lower-case form of each mixed-case name of the database, to the name itself.
QString translate(const QString& sql, const QHash<QString, QString>& names);

// A query ordered by its first column (the row key a record set reads first), after its own
// order if it has one, so that its rows (or those that tie) come in the order they were added,
// as on the file.
QString inKeyOrder(const QString& sql);

// True for a SELECT from one table, without a join, grouping or DISTINCT, that has an order of
// its own.
bool ordersOneTable(const QString& sql);

// True when the statement is a CREATE TABLE (whose rewritten form needs citext).
bool isCreateTable(const QString& sql);
// True for statements that change the database's tables or columns.
bool changesSchema(const QString& sql);
// True when the statement's select list holds a bare `*`: its hidden row key is left out.
bool selectsEveryColumn(const QString& sql);

} // namespace db::PgDialect
