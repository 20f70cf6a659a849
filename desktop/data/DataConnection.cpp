/*
 * Keeps one db::Connection to a shopping list database, together with the result sets attached to
 * it, and checks the target before opening. open first closes everything. It then checks that the
 * Data Source names an existing file; server addresses skip that check. It opens the database,
 * rejects one without the shopping list table, and calls announceChanges when the database is
 * writable. attach and detach can be called only by the friend ResultSet, and they keep the list
 * that close walks before closing the database.
 */
#include "desktop/data/DataConnection.h"

#include "desktop/data/ConnectionString.h"
#include "desktop/data/PcShoppingListTable.h"
#include "desktop/data/ResultSet.h"
#include "platform/db/DbError.h"

#include <QFileInfo>

#include <algorithm>

#include <sqlite3.h>

DataConnection::DataConnection(QString connectionString)
    : connectionString_(std::move(connectionString)) {}

DataConnection::~DataConnection() = default;

void DataConnection::setConnectionString(const QString& connectionString) {
    // While open, databasePath would otherwise report a file other than the one actually open.
    if (isOpen())
        throw db::DbError(SQLITE_MISUSE,
                          QStringLiteral("The connection string cannot change while the "
                                         "connection is open."));
    connectionString_ = connectionString;
}

QString DataConnection::databasePath() const {
    return connectionStringValue(connectionString_, QStringLiteral("Data Source"));
}

void DataConnection::open() {
    // A second open drops the old database and its result sets instead of leaving them on it.
    close();
    const QString path = databasePath();
    if (path.isEmpty())
        throw db::DbError(SQLITE_CANTOPEN,
                          QStringLiteral("No database file is set for the shopping list."));
    const QFileInfo file(path);
    // A server address has no file to look at, so the existence and folder checks apply only to
    // file paths.
    const bool isFile = !db::Connection::isServerAddress(path);
    if (isFile && !file.exists())
        throw db::DbError(
            SQLITE_CANTOPEN,
            QStringLiteral("The shopping list database \"%1\" does not exist.").arg(path));
    if (isFile && !file.isFile())
        throw db::DbError(
            SQLITE_CANTOPEN,
            QStringLiteral("The shopping list database \"%1\" is a folder, not a file.").arg(path));
    try {
        database_.open(path);
    } catch (const db::DbError& error) {
        // The error code of the failed open is kept; only the message gains the address.
        throw db::DbError(error.code(),
                          QStringLiteral("The shopping list database \"%1\" cannot be opened: %2")
                              .arg(db::Connection::shownAddress(path), error.message()));
    }
    if (!PcShoppingListTable::hasTable(database_)) {
        // Closed again so the connection does not stay open on a file that is not a shopping list.
        database_.close();
        throw db::DbError(SQLITE_ERROR, QStringLiteral("\"%1\" is not a shopping list database: "
                                                       "it has no table %2.")
                                            .arg(path, PcShoppingListTable::kTableName));
    }
    if (!database_.isReadOnly())
        PcShoppingListTable::announceChanges(database_);
}

void DataConnection::ensureOpen() {
    if (!isOpen())
        open();
}

void DataConnection::close() {
    // Result sets close before the database so none is left reading from a closed connection.
    for (ResultSet* resultSet : resultSets_)
        resultSet->close();
    database_.close();
}

int DataConnection::execute(const QString& sql, const QList<db::Value>& params) {
    return database_.execute(sql, params);
}

void DataConnection::attach(ResultSet* resultSet) {
    resultSets_.push_back(resultSet);
}

void DataConnection::detach(ResultSet* resultSet) {
    // std::erase removes every entry equal to the pointer.
    std::erase(resultSets_, resultSet);
}
