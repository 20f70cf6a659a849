#pragma once

#include "platform/db/Value.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

namespace db {

// The rows a statement read. With the key read first, each row also carries the key that
// finds it again in its table, and originColumns names the table column behind each result
// column (empty for an expression).
struct RowsRead {
    QStringList names;
    QStringList originColumns;
    std::vector<std::vector<Value>> rows;
    std::vector<Value> keys;
};

// A query over one table, rewritten to read the table's row key before its own columns.
struct KeyedStatement {
    QString sql;
    QString table;
    // The key as it stands in a statement ("_rowid_" on a file, the quoted key column on the
    // server).
    QString key;
};

// One database engine behind a Connection and its record sets: a file (SQLite) or a server
// (PostgreSQL). Statements come in the callers' SQL with `?` marks; each engine rewrites them
// into its own dialect.
class Engine {
  public:
    virtual ~Engine() = default;

    // The statement as this engine runs it.
    virtual QString translate(const QString& sql) = 0;
    // Runs one statement with its values bound; the number of rows it changed.
    virtual int execute(const QString& sql, const QList<Value>& params) = 0;
    // The statement rewritten to read its table's row key first; nothing when its rows do not
    // each stand for one row of one table that has a key.
    virtual std::optional<KeyedStatement> keyed(const QString& sql) = 0;
    virtual RowsRead read(const QString& sql, const QList<Value>& params, bool keyFirst) = 0;
    // Inserts a row (columns already quoted) and gives its key.
    virtual Value insert(const KeyedStatement& target, const QStringList& columns,
                         const QList<Value>& values) = 0;
    // The columns of a table (letter case of the name ignored) in their order; empty when
    // there is no such table. Keys the engine keeps for itself are not among them.
    virtual QStringList columnsOf(const QString& table) = 0;
    virtual bool isReadOnly() = 0;
    virtual void setBusyTimeout(int milliseconds) = 0;
    virtual std::int64_t lastInsertRowId() = 0;

    // Makes the table tell every change to it on channel, for ChangeNotices; a file has no
    // such notices and is left as it is.
    virtual void announceChanges(const QString& /*table*/, const QString& /*channel*/) {}
    // The server's session of this connection, which its change notices carry; 0 on a file.
    virtual std::int64_t sessionId() { return 0; }
    // For a connection that waits for the notices of announceChanges (a server's only): starts
    // listening on channel.
    virtual void listen(const QString& /*channel*/) {}
    // The connection's socket, readable when the server has sent something; -1 on a file.
    virtual int socket() const { return -1; }
    // The sessions of the notices come in since the last call; throws DbError when the
    // connection is lost.
    virtual std::vector<std::int64_t> takeNotices() { return {}; }
};

} // namespace db
