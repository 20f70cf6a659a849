#pragma once

#include "sync/run/ListAccess.h"

#include <optional>

namespace syncservice {

// The PC's shopping list in a database on a PostgreSQL server, through the database service.
// Rows are found by the table's hidden row key. Triggers in the server database keep the
// change log and a count of the statements that wrote to the table since the last run that
// wrote (table SyncWrites): the count and the table's identity are the list's stamp. The
// write lock is the table's SHARE ROW EXCLUSIVE lock, which keeps other writers (and other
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
    // The rows for which condition (this program's own text, its values bound) holds.
    RowSet readRowsWhere(const QString& condition, const QList<db::Value>& params);
    bool logInPlace();
    // The oid of the list's table; nothing when there is none.
    std::optional<std::int64_t> tableId();
    bool hasWriteCounter();

    // What the catalog said, each asked once per transaction: every question is a round trip
    // to the server.
    struct Catalog {
        std::optional<std::optional<std::int64_t>> tableId;
        std::optional<QStringList> columns;
        std::optional<QStringList> types;
        std::optional<bool> writeCounter;
        std::optional<bool> logInPlace;
    };
    Catalog catalog_;
};

} // namespace syncservice
