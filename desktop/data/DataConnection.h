#pragma once

#include "platform/db/Connection.h"
#include "platform/db/Value.h"

#include <QList>
#include <QString>

#include <vector>

class ResultSet;

// A connection to the PC database named by the "Data Source" of its connection string. It is
// created closed; opening never creates or changes a file. Closing it closes the result sets
// opened on it. Result sets must not outlive their connection.
class DataConnection {
  public:
    explicit DataConnection(QString connectionString = {});
    ~DataConnection();
    DataConnection(const DataConnection&) = delete;
    DataConnection& operator=(const DataConnection&) = delete;

    const QString& connectionString() const { return connectionString_; }
    // Throws db::DbError while the connection is open.
    void setConnectionString(const QString& connectionString);
    // The file named by the connection string.
    QString databasePath() const;

    // Throws db::DbError with a message naming the file when it is missing, a folder, not a
    // database, or a database without the ShoppingLists table.
    void open();
    // Opens the connection when it is closed.
    void ensureOpen();
    bool isOpen() const { return database_.isOpen(); }
    void close();

    // Runs one statement with its values bound; returns the number of rows it changed.
    // Throws db::DbError, also when the connection is closed.
    int execute(const QString& sql, const QList<db::Value>& params = {});

    db::Connection& database() { return database_; }

  private:
    friend class ResultSet;
    void attach(ResultSet* resultSet);
    void detach(ResultSet* resultSet);

    QString connectionString_;
    db::Connection database_{db::Connection::Dialect::Access};
    std::vector<ResultSet*> resultSets_;
};
