#pragma once

#include "platform/db/Value.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

struct sqlite3;

namespace db {

class SqliteHandle;

// A connection to one existing database file. Opening never creates a file: a new database
// is made only by the explicit createDatabase call.
class Connection {
public:
    // The SQL spoken by callers. Access also takes "DELETE * FROM t", which desktop users of
    // the old file format wrote.
    enum class Dialect { Sqlite, Access };

    explicit Connection(Dialect dialect = Dialect::Sqlite);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Opens the database file at path. Throws DbError when the file is missing, is not a
    // regular file or is not a database. A file the user may not write is opened read-only.
    void open(const QString& path);
    bool isOpen() const;
    void close();
    const QString& path() const { return path_; }
    bool isReadOnly() const;

    // Runs one statement with its values bound to the `?` placeholders in order; returns the
    // number of rows it changed. Throws DbError.
    int execute(const QString& sql, const QList<Value>& params = {});

    // Milliseconds a statement waits for another program's lock before it fails.
    void setBusyTimeout(int milliseconds);
    std::int64_t lastInsertRowId() const;

    // The statement text as the engine will run it (dialect rewrites applied).
    QString translate(const QString& sql) const;

    // Creates a new database file at path and runs the given statements in it, all or
    // nothing. Throws DbError when a file is already there or a statement fails; a file that
    // could not be completed is removed again.
    static void createDatabase(const QString& path, const QStringList& statements);

    // For the record sets of this connection.
    std::shared_ptr<SqliteHandle> handle() const { return handle_; }

private:
    Dialect dialect_;
    QString path_;
    std::shared_ptr<SqliteHandle> handle_;
};

} // namespace db
