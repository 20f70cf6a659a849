#pragma once

#include "sync/run/ListAccess.h"

namespace syncservice {

// The shopping list in a database file (SQLite): the handheld's, the PC's when it is a file,
// and the snapshot in the partnership record. Locks are the file's own (a read transaction,
// BEGIN IMMEDIATE for the write lock); the file's change counter and identity are its stamp.
class FileListAccess : public ListAccess {
  public:
    FileListAccess(const QString& path, int busyTimeoutMs);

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
};

} // namespace syncservice
