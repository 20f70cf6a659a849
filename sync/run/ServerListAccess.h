#pragma once

#include "sync/run/ListAccess.h"

#include <map>
#include <optional>

namespace syncservice {

// The PC's shopping list in a database on a PostgreSQL server, through the database service.
// Rows are found by the table's hidden row key. Triggers in the server database keep the
// change log and a count of the statements that wrote to the table since the last run that
// wrote (table SyncWrites): the count and the table's identity are the list's stamp. A run's
// own writes pass the triggers by, as the log is emptied after them in the same transaction.
// The write lock is the table's SHARE ROW EXCLUSIVE lock, which keeps other writers (and other
// runs) out and lets readers read.
class ServerListAccess : public ListAccess {
  public:
    ServerListAccess(const QString& address, int busyTimeoutMs);

    void begin(Lock lock) override;
    std::int64_t version() override;
    std::optional<FileStamp> stamp() override;
    std::optional<FileStamp> stampAfterOwnWrites(const std::optional<FileStamp>& read,
                                                 int transactions) override;
    bool canWrite() override;

    bool hasTable() override;
    QStringList columnNames() override;
    QStringList declaredTypes() override;
    std::int64_t rowCount() override;
    RowSet readRows() override;
    RowSet readRowsOfIds(const std::vector<std::int64_t>& ids) override;
    RowSet readRowsByKey(const std::vector<std::int64_t>& keys) override;
    std::vector<RowDigest> digests(const QStringList& tableColumns, const QStringList& columns,
                                   const QStringList& secondColumns) override;
    std::vector<std::int64_t> wholeIds() override;
    void writeChanges(const TableChanges& changes) override;

    std::optional<LoggedChanges>
    readChangeLog(std::optional<std::int64_t> expectedGeneration) override;
    std::int64_t restartChangeLog() override;

  private:
    // What the catalog says, asked once per transaction: every question is a round trip to
    // the server.
    struct Catalog {
        // The list's table (a table, not a view); nothing when there is none.
        std::optional<std::int64_t> tableId;
        QStringList columns;
        QStringList types;
        // The columns of the log's tables that are there, by their names in lower case.
        std::map<QString, QStringList> logTableColumns;
        std::int64_t databaseId = 0;
        std::optional<bool> logInPlace;
    };

    // The rows for which condition (this program's own text, its values bound) holds.
    RowSet readRowsWhere(const QString& condition, const QList<db::Value>& params);
    Catalog& catalog();
    bool logTablesInPlace();
    bool logInPlace();
    std::optional<std::int64_t> tableId();
    bool hasWriteCounter();
    std::int64_t writeCount();

    std::optional<Catalog> catalog_;
    std::optional<std::int64_t> writeCount_;
    // Whether this run may write the list, asked along with the count.
    std::optional<bool> mayWrite_;
};

} // namespace syncservice
