/*
 * Copies tables from a PostgreSQL database into the SQLite connection of an AtomicDatabaseFile.
 * The server is read in one read-only repeatable-read transaction. The tables to copy are listed
 * from the catalog and narrowed to the requested names. All the copies run in one transaction on
 * the target. A failure rolls the target transaction back and surfaces as a TableCopyError whose
 * reason names the side that failed.
 */
#include "sync/partnership/ServerTableCopy.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Engine.h"
#include "platform/db/PgDialect.h"
#include "platform/db/SqliteHandle.h"
#include "sync/partnership/AtomicDatabaseFile.h"

#include <sqlite3.h>

namespace syncservice {

namespace {

using Reason = TableCopyError::Reason;

struct ServerColumn {
    QString name;
    QString type;
    bool notNull = false;
};

// Tables that the synchronization keeps beside the list on the server: the handheld gets a
// log and a mark of its own.
bool isSyncBookkeeping(const QString& table) {
    // The prefix test is case-sensitive. For example, "SyncLog" is skipped, while a table named
    // "syncnotes" is copied.
    return table.startsWith(QStringLiteral("Sync"), Qt::CaseSensitive);
}

db::RowsRead query(db::Connection& connection, const QString& sql,
                   const QList<db::Value>& params = {}) {
    return connection.engine()->read(sql, params, false);
}

// Every table of the database that the connection's user sees, in the order they were made.
QStringList serverTables(db::Connection& source) {
    // Relkind 'r' and 'p' select ordinary and partitioned tables. Ordering by oid follows creation
    // order.
    const db::RowsRead rows =
        query(source, QStringLiteral("SELECT c.relname FROM pg_class c JOIN pg_namespace n ON "
                                     "n.oid = c.relnamespace WHERE c.relkind IN ('r', 'p') AND "
                                     "pg_table_is_visible(c.oid) AND n.nspname NOT IN "
                                     "('pg_catalog', 'information_schema') ORDER BY c.oid"));
    QStringList tables;
    for (const std::vector<db::Value>& row : rows.rows)
        if (!isSyncBookkeeping(row[0].toText()))
            tables.append(row[0].toText());
    return tables;
}

// An empty request means every listed table. The result keeps the server's order and spelling, so
// wanted ["items"] over [Lists, Items] gives [Items]. A name the server lacks, including a skipped
// bookkeeping table, throws NoSuchTable.
QStringList chosenTables(const QStringList& all, const QStringList& wanted) {
    if (wanted.isEmpty())
        return all;
    QStringList chosen;
    for (const QString& name : all)
        if (wanted.contains(name, Qt::CaseInsensitive))
            chosen.append(name);
    for (const QString& name : wanted)
        if (!chosen.contains(name, Qt::CaseInsensitive))
            throw TableCopyError(Reason::NoSuchTable,
                                 QStringLiteral("The source has no table \"%1\".").arg(name));
    return chosen;
}

QList<ServerColumn> serverColumns(db::Connection& source, const QString& table) {
    // attnum > 0 leaves out system columns. The row-key column is left out only when it is an
    // identity column, so a user column with that name is still copied.
    const db::RowsRead rows = query(
        source,
        QStringLiteral("SELECT a.attname, format_type(a.atttypid, a.atttypmod), a.attnotnull::int "
                       "FROM pg_attribute a JOIN pg_class c ON c.oid = a.attrelid WHERE c.relname "
                       "= ? AND pg_table_is_visible(c.oid) AND a.attnum > 0 AND NOT "
                       "a.attisdropped AND NOT (a.attname = ? AND a.attidentity <> '') ORDER BY "
                       "a.attnum"),
        {table, db::PgDialect::kRowKey});
    QList<ServerColumn> columns;
    for (const std::vector<db::Value>& row : rows.rows)
        columns.append({row[0].toText(), row[1].toText(), row[2].toInteger().value_or(0) != 0});
    return columns;
}

bool hasRowKey(db::Connection& source, const QString& table) {
    // columnsOf is taken to list only the table's own columns, so a match here means the name is
    // not the hidden key.
    for (const QString& column : source.columnsOf(table))
        if (column == db::PgDialect::kRowKey)
            return false; // a column of the table's own, not the hidden key
    const db::RowsRead rows =
        query(source,
              QStringLiteral("SELECT count(*) FROM pg_attribute a JOIN pg_class c ON c.oid = "
                             "a.attrelid WHERE c.relname = ? AND pg_table_is_visible(c.oid) AND "
                             "a.attname = ? AND a.attidentity <> ''"),
              {table, db::PgDialect::kRowKey});
    // count(*) always returns exactly one row.
    return rows.rows[0][0].toInteger().value_or(0) > 0;
}

// The server's text compared without letter case is the file's text with the wanted rule.
QString fileColumn(const ServerColumn& column, TextComparison textColumns) {
    // citext is declared as plain text in the file. Whether text compares without case then
    // depends only on textColumns. For example, character varying(40) NOT NULL with IgnoreCase
    // becomes the quoted name plus "character varying(40) NOT NULL COLLATE NOCASE".
    const bool caseless = column.type == QStringLiteral("citext");
    const bool text = caseless || column.type == QStringLiteral("text") ||
                      column.type.startsWith(QStringLiteral("character"));
    QString definition =
        quoteIdentifier(column.name) + u' ' + (caseless ? QStringLiteral("text") : column.type);
    if (column.notNull)
        definition += QStringLiteral(" NOT NULL");
    if (text && textColumns == TextComparison::IgnoreCase)
        definition += QStringLiteral(" COLLATE NOCASE");
    return definition;
}

void copyTable(db::Connection& source, db::Connection& target, const QString& table,
               TextComparison textColumns) {
    // Columns and rows are read from the server before anything is written. A server error here
    // escapes as db::DbError, which copyServerTables reports as SourceUnreadable.
    const QList<ServerColumn> columns = serverColumns(source, table);
    QStringList definitions;
    QStringList names;
    QStringList marks;
    for (const ServerColumn& column : columns) {
        definitions.append(fileColumn(column, textColumns));
        names.append(quoteIdentifier(column.name));
        marks.append(QStringLiteral("?"));
    }
    // Ordering by the hidden key keeps the rows in the order they were added. Without that key the
    // rows come in whatever order the server returns.
    const db::RowsRead rows =
        query(source, QStringLiteral("SELECT %1 FROM %2%3")
                          .arg(names.join(QStringLiteral(", ")), quoteIdentifier(table),
                               hasRowKey(source, table)
                                   ? QStringLiteral(" ORDER BY ") + db::PgDialect::kRowKey
                                   : QString()));
    // Errors inside this block come from the target file, so they are reported as
    // TargetUnwritable.
    try {
        target.execute(QStringLiteral("CREATE TABLE %1 (%2)")
                           .arg(quoteIdentifier(table), definitions.join(QStringLiteral(", "))));
        db::Statement insert(*target.handle(),
                             QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                 .arg(quoteIdentifier(table), names.join(QStringLiteral(", ")),
                                      marks.join(QStringLiteral(", "))));
        for (const std::vector<db::Value>& row : rows.rows) {
            // The INSERT is compiled once and reset before each row, as Partnership::write does.
            sqlite3_reset(insert.get());
            insert.bind(QList<db::Value>(row.begin(), row.end()));
            insert.step();
        }
    } catch (const db::DbError& error) {
        throw TableCopyError(Reason::TargetUnwritable, error.message());
    }
}

} // namespace

void copyServerTables(AtomicDatabaseFile& target, const QString& address, const QStringList& tables,
                      TextComparison textColumns) {
    db::Connection source;
    QStringList chosen;
    try {
        source.open(address);
        // One moment of the list, even while another program writes to it.
        source.execute(QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY"));
        chosen = chosenTables(serverTables(source), tables);
    } catch (const db::DbError& error) {
        throw TableCopyError(
            Reason::SourceUnreadable,
            QStringLiteral("\"%1\" cannot be read: %2").arg(address, error.message()));
    }
    // The target file is not written until the server is open and the table list is settled.
    db::Connection& copy = target.connection();
    try {
        copy.execute(QStringLiteral("BEGIN"));
    } catch (const db::DbError& error) {
        throw TableCopyError(Reason::TargetUnwritable, error.message());
    }
    for (const QString& table : chosen) {
        try {
            copyTable(source, copy, table, textColumns);
        } catch (const db::DbError& error) {
            // A server error part way through rolls back the target, so it holds either every
            // chosen table or none of them.
            copy.execute(QStringLiteral("ROLLBACK"));
            throw TableCopyError(Reason::SourceUnreadable, error.message());
        } catch (const TableCopyError&) {
            copy.execute(QStringLiteral("ROLLBACK"));
            throw;
        }
    }
    try {
        copy.execute(QStringLiteral("COMMIT"));
    } catch (const db::DbError& error) {
        throw TableCopyError(Reason::TargetUnwritable, error.message());
    }
}

} // namespace syncservice
