/*
 * Gives a window its own connection and one stored statement with its parameters, which refresh()
 * runs through a ResultSet bound to that connection.
 */
#include "desktop/data/RowSource.h"

#include "platform/db/DbError.h"

#include <sqlite3.h>

// connection_ is declared before rows_, so it already exists when rows_ attaches to it here. The
// empty command text means only refresh() gives the rows their statement.
RowSource::RowSource() : rows_(connection_, QString()) {}

void RowSource::setConnectionString(const QString& connectionString) {
    // The connection is closed before the new string is set, so the next refresh reopens it with
    // the new string.
    connection_.close();
    connection_.setConnectionString(connectionString);
}

void RowSource::setRecordSource(QString sql, QList<db::Value> params) {
    sql_ = std::move(sql);
    params_ = std::move(params);
}

void RowSource::refresh() {
    if (sql_.isEmpty())
        throw db::DbError(SQLITE_MISUSE, QStringLiteral("The row source has no statement."));
    // The statement is opened with the default keyset cursor and optimistic lock.
    rows_.open(sql_, params_);
}
