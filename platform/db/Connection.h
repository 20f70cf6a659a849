#pragma once

#include "platform/db/Value.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

struct sqlite3;

namespace db {

class Engine;
class SqliteHandle;

// A connection to one existing database: a file, or a database on a PostgreSQL server named by
// an address "postgresql://[user@]host[:port]/dbname[?params]". Opening never creates a file:
// a new database file is made only by the explicit createDatabase call.
class Connection {
public:
    // The SQL spoken by callers. Access also takes "DELETE * FROM t", which desktop users of
    // the old file format wrote.
    enum class Dialect { Sqlite, Access };

    explicit Connection(Dialect dialect = Dialect::Sqlite);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Opens the database file at path, or the server database at an address. Throws DbError
    // when the file is missing, is not a regular file or is not a database, or when the server
    // cannot be reached (naming it and the reason). A file the user may not write is opened
    // read-only.
    void open(const QString& path);
    // True when text names a server database rather than a file.
    static bool isServerAddress(const QString& text);
    // True when a server address carries a password (in its user part or as a parameter).
    // Throws DbError with libpq's reason when the address cannot be read at all.
    static bool addressHoldsPassword(const QString& address);
    // The path or address as it may be shown: a server address without its password.
    static QString shownAddress(const QString& path);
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
    // The statement with the rewrites of the callers' dialect (Access) applied, before the
    // engine's own.
    QString callerDialect(const QString& sql) const;

    // The columns of a table (letter case of its name ignored), in their order; empty when the
    // database has no such table.
    QStringList columnsOf(const QString& table) const;

    // Creates a new database file at path and runs the given statements in it, all or
    // nothing. Throws DbError when a file is already there or a statement fails; a file that
    // could not be completed is removed again.
    static void createDatabase(const QString& path, const QStringList& statements);

    // Makes the table tell every committed change to it on channel, so that ChangeNotices of
    // other connections learn of it; nothing on a file, whose changes are seen on the file.
    // Nothing either when the server refuses (a user who may not change the table's design).
    void announceChanges(const QString& table, const QString& channel);
    // The server's session of this connection (0 on a file or when closed): the notices of its
    // own writes carry it.
    std::int64_t sessionId() const;

    // For the record sets of this connection.
    std::shared_ptr<Engine> engine() const { return engine_; }
    // The file engine's own handle, for code that works on database files only. Throws
    // DbError when the connection is closed or open on a server.
    std::shared_ptr<SqliteHandle> handle() const;

private:
    Engine& openEngine() const;

    Dialect dialect_;
    QString path_;
    std::shared_ptr<Engine> engine_;
};

} // namespace db
