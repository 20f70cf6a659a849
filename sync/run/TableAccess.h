#pragma once

#include "sync/merge/RowSet.h"
#include "sync/merge/TableChanges.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace db {
class Connection;
}

namespace syncservice {

// Reading a table of a database (schema "main" or an attached one) into rows keyed by their
// rowid, and writing a merge's changes back to it. Every value is bound as a parameter.
namespace TableAccess {

bool hasTable(db::Connection& connection, const QString& schema, const QString& table);

// The declared type of each column, by column name, in the table's order.
QStringList declaredTypes(db::Connection& connection, const QString& schema, const QString& table);

// Every row with its rowid as the key, in rowid order. Throws db::DbError.
RowSet readRows(db::Connection& connection, const QString& schema, const QString& table);

// The rows of the given keys (rowids), in the order given.
RowSet readRowsByKey(db::Connection& connection, const QString& schema, const QString& table,
                     const std::vector<std::int64_t>& keys);

// Fills the connection's own table temp.<table>, whose one column (an INTEGER PRIMARY KEY) is
// named column, with the numbers (each once), for statements that join it; made where missing,
// emptied first. The names are this program's own, never of input.
void stageNumbers(db::Connection& connection, const QString& table, const QString& column,
                  const std::vector<std::int64_t>& numbers);

// The rows for which the condition (an expression of this program's own, never of input) is
// true, in rowid order.
RowSet readRowsWhere(db::Connection& connection, const QString& schema, const QString& table,
                     const QString& condition);

// The table's column names in their order.
QStringList columnNames(db::Connection& connection, const QString& schema, const QString& table);

// Adds the changes' columns that the table lacks, with the declared types given by
// typeOf(column name).
void addMissingColumns(db::Connection& connection, const QString& schema, const QString& table,
                       const QStringList& columns, const QStringList& types);

// Carries out the changes on the table. The caller holds the transaction.
void writeChanges(db::Connection& connection, const QString& schema, const QString& table,
                  const TableChanges& changes);
// The same, each change by a statement of its own, in order: quicker where no trigger runs
// (with one, each statement would journal the pages it touches once more).
void writeChangesOneByOne(db::Connection& connection, const QString& schema, const QString& table,
                          const TableChanges& changes);

} // namespace TableAccess

} // namespace syncservice
