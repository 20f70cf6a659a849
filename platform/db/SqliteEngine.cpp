/*
 * Carries out Engine on one shared SQLite handle through the sqlite() table of functions and
 * Statement. keyed() rewrites a SELECT so it starts with _rowid_; read() with keyFirst takes that
 * first column off into keys and gives each other column its origin; insert() returns the new
 * rowid as the key Recordset then finds the row by.
 */
#include "platform/db/SqliteEngine.h"

#include "platform/db/SqliteHandle.h"
#include "platform/db/SqliteLibrary.h"

#include <QRegularExpression>

namespace db {

// Rows the statement returns are stepped past and dropped. changes() counts the rows of the last
// INSERT, UPDATE or DELETE that completed.
int SqliteEngine::execute(const QString& sql, const QList<Value>& params) {
    Statement statement(*handle_, sql);
    statement.bind(params);
    while (statement.step()) {
    }
    return sqlite().changes(handle_->get());
}

std::optional<KeyedStatement> SqliteEngine::keyed(const QString& sql) {
    static const QRegularExpression select(QStringLiteral(R"(^\s*SELECT\s)"),
                                           QRegularExpression::CaseInsensitiveOption);
    QString withRowid = sql;
    // The pattern is anchored at the start, so only the leading SELECT gets _rowid_ after it.
    withRowid.replace(select, QStringLiteral("SELECT _rowid_, "));
    sqlite3_stmt* probe = nullptr;
    std::optional<KeyedStatement> result;
    // A rewritten statement that does not prepare gives no key, and the record set stays
    // read-only.
    if (sqlite().prepare_v2(handle_->get(), withRowid.toUtf8().constData(), -1, &probe, nullptr) ==
            SQLITE_OK &&
        probe) {
        const char* table = sqlite().column_table_name(probe, 0);
        bool oneTable = table != nullptr;
        for (int i = 1; oneTable && i < sqlite().column_count(probe); ++i) {
            const char* other = sqlite().column_table_name(probe, i);
            // Columns with no table (expressions) are allowed; a column from any second table
            // makes the statement unkeyed.
            oneTable = other == nullptr || qstrcmp(other, table) == 0;
        }
        if (oneTable)
            result = KeyedStatement{withRowid, QString::fromUtf8(table), QStringLiteral("_rowid_")};
    }
    sqlite().finalize(probe);
    return result;
}

RowsRead SqliteEngine::read(const QString& sql, const QList<Value>& params, bool keyFirst) {
    Statement statement(*handle_, sql);
    statement.bind(params);
    sqlite3_stmt* stmt = statement.get();
    const int first = keyFirst ? 1 : 0;
    // A statement with no prepared form (empty text) gives no columns and no rows.
    const int columns = stmt ? sqlite().column_count(stmt) - first : 0;
    RowsRead result;
    for (int i = 0; i < columns; ++i) {
        result.names.append(QString::fromUtf8(sqlite().column_name(stmt, i + first)));
        // Origins are only asked for when keyFirst is set; otherwise each stays empty.
        const char* origin = keyFirst ? sqlite().column_origin_name(stmt, i + first) : nullptr;
        result.originColumns.append(origin ? QString::fromUtf8(origin) : QString());
    }
    while (statement.step()) {
        if (keyFirst)
            result.keys.push_back(statement.column(0));
        std::vector<Value> row;
        row.reserve(std::size_t(columns));
        for (int i = 0; i < columns; ++i)
            row.push_back(statement.column(i + first));
        result.rows.push_back(std::move(row));
    }
    return result;
}

// The column names come already quoted. With columns "a","b" this builds INSERT INTO "t" ("a","b")
// VALUES (?,?).
Value SqliteEngine::insert(const KeyedStatement& target, const QStringList& columns,
                           const QList<Value>& values) {
    QString sql = QStringLiteral("INSERT INTO \"%1\" ")
                      .arg(QString(target.table).replace(QLatin1Char('"'), QStringLiteral("\"\"")));
    if (columns.isEmpty()) {
        sql += QStringLiteral("DEFAULT VALUES");
    } else {
        QStringList marks;
        for (qsizetype i = 0; i < columns.size(); ++i)
            marks.append(QStringLiteral("?"));
        sql += QStringLiteral("(%1) VALUES (%2)").arg(columns.join(u','), marks.join(u','));
    }
    execute(sql, values);
    return Value(static_cast<std::int64_t>(sqlite().last_insert_rowid(handle_->get())));
}

QStringList SqliteEngine::columnsOf(const QString& table) {
    QStringList names;
    // The table name is bound, not spliced; names come in the table's column order.
    Statement statement(*handle_,
                        QStringLiteral("SELECT name FROM pragma_table_info(?) ORDER BY cid"));
    statement.bind({table});
    while (statement.step())
        names.append(statement.column(0).toText());
    return names;
}

bool SqliteEngine::isReadOnly() {
    // db_readonly gives 1 for read-only, 0 for writable and -1 when there is no such database, so
    // only 1 counts.
    return sqlite().db_readonly(handle_->get(), "main") == 1;
}

void SqliteEngine::setBusyTimeout(int milliseconds) {
    sqlite().busy_timeout(handle_->get(), milliseconds);
}

std::int64_t SqliteEngine::lastInsertRowId() {
    return sqlite().last_insert_rowid(handle_->get());
}

} // namespace db
