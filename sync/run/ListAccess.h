#pragma once

#include "platform/db/Connection.h"
#include "sync/merge/LoggedChanges.h"
#include "sync/merge/RowSet.h"
#include "sync/merge/TableChanges.h"
#include "sync/run/FileStamp.h"
#include "sync/run/RowDigest.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace syncservice {

// What a synchronization does with the table ShoppingLists of one list database, in the ways
// its engine allows: a file (FileListAccess) or a database on a server (ServerListAccess).
// Rows are keyed by the key the engine finds them again by (a file's rowid, the server
// table's hidden row key); every value goes in bound.
class ListAccess {
  public:
    enum class Lock { Read, Write };

    // The list at location: a file's path or a server address. Throws db::DbError when it
    // cannot be opened.
    static std::unique_ptr<ListAccess> open(const QString& location, int busyTimeoutMs);
    // Whether there is plainly no list at location (a file that is not there); a server is
    // only found out by connecting.
    static bool isMissing(const QString& location);
    // Whether two locations name one database file.
    static bool sameList(const QString& first, const QString& second);
    // The location as a message names it: "slist40.mdb in /home/me", or the server address.
    static QString describe(const QString& location);
    // What changes with every write to a list that the file system cannot watch (one on a
    // server: its change counter, asked there); empty for a file.
    static QString changeSignature(const QString& location);

    virtual ~ListAccess() = default;
    ListAccess(const ListAccess&) = delete;
    ListAccess& operator=(const ListAccess&) = delete;

    db::Connection& connection() { return connection_; }

    // A transaction that sees the list as it stood at one moment (Read), or one that keeps
    // every other writer of the list out until it ends (Write), readers still reading.
    virtual void begin(Lock lock) = 0;
    void commit();
    // Ends the transaction without writing; nothing when none is open.
    void release();

    // A number that moves whenever another program commits a write to the list: what tells
    // whether it was written between a run's reading and its writing.
    virtual std::int64_t version() = 0;
    // What tells the list as the last run left it from one written since; nothing when the
    // engine cannot tell. afterOwnWrites: the stamp the list will carry once this run's
    // write transaction, still open, commits.
    virtual std::optional<FileStamp> stamp() = 0;
    virtual std::optional<FileStamp> stampAfterOwnWrites(const std::optional<FileStamp>& read,
                                                         int transactions) = 0;
    // Whether this run may write the list.
    virtual bool canWrite() = 0;

    virtual bool hasTable() = 0;
    virtual QStringList columnNames() = 0;
    virtual QStringList declaredTypes() = 0;
    virtual std::int64_t rowCount() = 0;
    // Every row, in key order.
    virtual RowSet readRows() = 0;
    // The rows whose ID is one of ids, in key order.
    virtual RowSet readRowsOfIds(const std::vector<std::int64_t>& ids) = 0;
    // The rows of the given keys, in the order given.
    virtual RowSet readRowsByKey(const std::vector<std::int64_t>& keys) = 0;
    // Every row's digest (see RowDigest::readAll).
    virtual std::vector<RowDigest> digests(const QStringList& tableColumns,
                                           const QStringList& columns,
                                           const QStringList& secondColumns) = 0;
    // Every ID that is a whole number.
    virtual std::vector<std::int64_t> wholeIds() = 0;
    // Carries out the changes; the caller holds the transaction, and restarts the change log in
    // it after them (the log need not keep them).
    virtual void writeChanges(const TableChanges& changes) = 0;

    // The change log (see ChangeLog): the logged IDs when the log is in place with the
    // expected generation (any, with ChangeLog::kAnyGeneration); nothing otherwise.
    virtual std::optional<LoggedChanges>
    readChangeLog(std::optional<std::int64_t> expectedGeneration) = 0;
    // Sets the log up where needed, empties it and gives it a new generation, returned. In
    // the caller's write transaction, after its writes to the table.
    virtual std::int64_t restartChangeLog() = 0;

  protected:
    ListAccess() = default;

    db::Connection connection_;
    bool inTransaction_ = false;
};

} // namespace syncservice
