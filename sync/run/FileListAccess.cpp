#include "sync/run/FileListAccess.h"

#include "platform/db/SqliteHandle.h"
#include "sync/partnership/TableCopy.h"
#include "sync/run/ChangeLog.h"
#include "sync/run/TableAccess.h"

#include <QFileInfo>
#include <QScopeGuard>

#include <sqlite3.h>

namespace syncservice {

namespace {

const QString kTable = QStringLiteral("ShoppingLists");
const QString kMain = QStringLiteral("main");

} // namespace

FileListAccess::FileListAccess(const QString& path, int busyTimeoutMs) {
    connection_.open(path);
    connection_.setBusyTimeout(busyTimeoutMs);
    // A page cache that holds the tables a run reads twice (the digests, then the changed
    // rows) and the pages it writes, so that no page is read again from the file and no
    // transaction spills written pages to the file before its commit.
    connection_.execute(QStringLiteral("PRAGMA main.cache_size = -32768"));
}

void FileListAccess::begin(Lock lock) {
    release();
    connection_.execute(lock == Lock::Write ? QStringLiteral("BEGIN IMMEDIATE")
                                            : QStringLiteral("BEGIN"));
    inTransaction_ = true;
}

// PRAGMA data_version changes whenever another connection commits to the file.
std::int64_t FileListAccess::version() {
    db::Statement version(*connection_.handle(), QStringLiteral("PRAGMA main.data_version"));
    return version.step() ? version.column(0).toInteger().value_or(-1) : -1;
}

std::optional<FileStamp> FileListAccess::stamp() {
    return FileStamp::of(connection_);
}

// Every transaction that writes raises the file's change counter by one.
std::optional<FileStamp> FileListAccess::stampAfterOwnWrites(const std::optional<FileStamp>& read,
                                                             int transactions) {
    if (!read)
        return std::nullopt;
    return read->afterWrites(std::uint32_t(transactions));
}

// Opened for writing, and its folder open to the journal the engine writes beside it.
bool FileListAccess::canWrite() {
    return sqlite3_db_readonly(connection_.handle()->get(), "main") == 0 &&
           QFileInfo(QFileInfo(connection_.path()).absolutePath()).isWritable();
}

bool FileListAccess::hasTable() {
    return TableAccess::hasTable(connection_, kMain, kTable);
}

QStringList FileListAccess::columnNames() {
    return TableAccess::columnNames(connection_, kMain, kTable);
}

QStringList FileListAccess::declaredTypes() {
    return TableAccess::declaredTypes(connection_, kMain, kTable);
}

std::int64_t FileListAccess::rowCount() {
    db::Statement count(
        *connection_.handle(),
        QStringLiteral("SELECT count(*) FROM main.%1").arg(quoteIdentifier(kTable)));
    return count.step() ? count.column(0).toInteger().value_or(0) : 0;
}

RowSet FileListAccess::readRows() {
    return TableAccess::readRows(connection_, kMain, kTable);
}

// The IDs go into a table of the connection's own that the reading statement joins.
RowSet FileListAccess::readRowsOfIds(const std::vector<std::int64_t>& ids) {
    TableAccess::stageNumbers(connection_, QStringLiteral("SyncReadIds"), QStringLiteral("ID"),
                              ids);
    return TableAccess::readRowsWhere(connection_, kMain, kTable,
                                      QStringLiteral("ID IN (SELECT ID FROM temp.SyncReadIds)"));
}

RowSet FileListAccess::readRowsByKey(const std::vector<std::int64_t>& keys) {
    return TableAccess::readRowsByKey(connection_, kMain, kTable, keys);
}

std::vector<RowDigest> FileListAccess::digests(const QStringList& tableColumns,
                                               const QStringList& columns,
                                               const QStringList& secondColumns) {
    return RowDigest::readAll(connection_, kMain, kTable, tableColumns, columns, secondColumns);
}

std::vector<std::int64_t> FileListAccess::wholeIds() {
    db::Statement statement(*connection_.handle(),
                            QStringLiteral("SELECT ID FROM main.%1").arg(kTable));
    sqlite3_stmt* raw = statement.get();
    std::vector<std::int64_t> ids;
    while (statement.step())
        if (sqlite3_column_type(raw, 0) == SQLITE_INTEGER)
            ids.push_back(sqlite3_column_int64(raw, 0));
    return ids;
}

void FileListAccess::writeChanges(const TableChanges& changes) {
    if (!ChangeLog::onlyLogTriggers(connection_)) {
        TableAccess::writeChanges(connection_, kMain, kTable, changes);
        return;
    }
    // Triggers back on whatever happens: the connection also reads and writes afterwards.
    sqlite3* const handle = connection_.handle()->get();
    sqlite3_db_config(handle, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
    const auto triggersBackOn = qScopeGuard(
        [handle] { sqlite3_db_config(handle, SQLITE_DBCONFIG_ENABLE_TRIGGER, 1, nullptr); });
    TableAccess::writeChangesOneByOne(connection_, kMain, kTable, changes);
}

std::optional<LoggedChanges>
FileListAccess::readChangeLog(std::optional<std::int64_t> expectedGeneration) {
    return ChangeLog::read(connection_, expectedGeneration);
}

std::int64_t FileListAccess::restartChangeLog() {
    return ChangeLog::restart(connection_);
}

} // namespace syncservice
