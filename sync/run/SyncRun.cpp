#include "sync/run/SyncRun.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/SqliteHandle.h"
#include "platform/device/DeviceFolder.h"
#include "sync/merge/ThreeWayMerge.h"
#include "sync/partnership/TableCopy.h"
#include "sync/run/ChangeLog.h"
#include "sync/run/ChangedRows.h"
#include "sync/run/ConflictLog.h"
#include "sync/run/FileStamp.h"
#include "sync/run/SyncState.h"
#include "sync/run/TableAccess.h"

#include <QDateTime>
#include <QFileInfo>

#include <sqlite3.h>

#include <optional>

namespace syncservice {

namespace {

const QString kTable = QStringLiteral("ShoppingLists");
const QString kMain = QStringLiteral("main");
const QString kRecord = QStringLiteral("partnership");

SyncOutcome outcome(SyncOutcome::Status status, const QString& message, int conflicts = 0) {
    return {status, message, conflicts};
}

// A write transaction that can end early: BEGIN IMMEDIATE takes the file's write lock at
// once, so that no other program commits between the reading and the writing.
class WriteLock {
  public:
    explicit WriteLock(db::Connection& connection) : connection_(connection) {
        connection_.execute(QStringLiteral("BEGIN IMMEDIATE"));
        open_ = true;
    }
    ~WriteLock() { release(); }
    WriteLock(const WriteLock&) = delete;
    WriteLock& operator=(const WriteLock&) = delete;

    void commit() {
        connection_.execute(QStringLiteral("COMMIT"));
        open_ = false;
    }
    // Ends the transaction without writing.
    void release() {
        if (!open_)
            return;
        open_ = false;
        try {
            connection_.execute(QStringLiteral("ROLLBACK"));
        } catch (const db::DbError&) {
            // The engine rolls back on its own after a failed statement.
        }
    }

  private:
    db::Connection& connection_;
    bool open_ = false;
};

// A page cache that holds the tables a run reads twice (the digests, then the changed rows)
// and the pages it writes, so that no page is read again from the file and no transaction
// spills written pages to the file before its commit.
void enlargePageCache(db::Connection& connection, const QString& schema) {
    connection.execute(
        QStringLiteral("PRAGMA %1.cache_size = -32768").arg(quoteIdentifier(schema)));
}

struct Record {
    QString pcPath;
    QString devicePath;
    QString deviceRoot;
};

Record readRecord(const QString& file) {
    db::Connection connection;
    connection.open(file);
    db::Statement row(*connection.handle(),
                      QStringLiteral("SELECT PcPath, DevicePath, DeviceRoot FROM Partnership"));
    if (!row.step())
        throw db::DbError(SQLITE_CORRUPT,
                          QStringLiteral("\"%1\" holds no partnership record.").arg(file));
    return {row.column(0).toText(), row.column(1).toText(), row.column(2).toText()};
}

// The declared types of the new snapshot's columns: each side's own, the PC's first.
QStringList snapshotTypes(db::Connection& pc, db::Connection& handheld, const QStringList& columns,
                          const RowSet& pcRows, const RowSet& handheldRows) {
    const QStringList pcTypes = TableAccess::declaredTypes(pc, kMain, kTable);
    const QStringList handheldTypes = TableAccess::declaredTypes(handheld, kMain, kTable);
    QStringList types;
    for (const QString& column : columns) {
        if (const int c = pcRows.columnIndex(column); c >= 0)
            types.append(pcTypes.value(c));
        else
            types.append(handheldTypes.value(handheldRows.columnIndex(column)));
    }
    return types;
}

void writeSnapshot(db::Connection& pc, const TableChanges& changes, const QStringList& types) {
    if (!TableAccess::hasTable(pc, kRecord, kTable)) {
        QStringList definitions;
        for (int i = 0; i < changes.columns.size(); ++i)
            definitions.append(quoteIdentifier(changes.columns[i]) +
                               (types.value(i).isEmpty() ? QString() : u' ' + types[i]));
        pc.execute(
            QStringLiteral("CREATE TABLE %1.%2 (%3)")
                .arg(kRecord, quoteIdentifier(kTable), definitions.join(QStringLiteral(", "))));
    } else {
        TableAccess::addMissingColumns(pc, kRecord, kTable, changes.columns, types);
    }
    TableAccess::writeChanges(pc, kRecord, kTable, changes);
    // The rows that the change logs name are looked up by ID.
    pc.execute(QStringLiteral("CREATE INDEX IF NOT EXISTS %1.SnapshotIDIdx ON %2 (ID)")
                   .arg(kRecord, quoteIdentifier(kTable)));
}

} // namespace

SyncRun::SyncRun(Settings settings) : settings_(std::move(settings)) {}

SyncOutcome SyncRun::run() {
    try {
        return synchronize();
    } catch (const db::DbError& error) {
        if ((error.code() & 0xff) == SQLITE_BUSY || (error.code() & 0xff) == SQLITE_LOCKED)
            return outcome(SyncOutcome::Status::Busy,
                           QStringLiteral("Another program kept the shopping list busy; nothing "
                                          "was synchronized. (%1)")
                               .arg(error.message()));
        return outcome(SyncOutcome::Status::Failed,
                       QStringLiteral("Synchronization failed: %1").arg(error.message()));
    } catch (const MergeError& error) {
        return outcome(
            SyncOutcome::Status::Failed,
            QStringLiteral("Synchronization failed: %1").arg(QString::fromUtf8(error.what())));
    }
}

SyncOutcome SyncRun::synchronize() {
    if (!QFileInfo(settings_.partnershipFile).isFile())
        return outcome(SyncOutcome::Status::NoPartnership,
                       QStringLiteral("Synchronization is not set up: send the data from the "
                                      "companion with synchronization first."));
    const Record record = readRecord(settings_.partnershipFile);
    const platform::DeviceFolder device(settings_.deviceRoot.isEmpty() ? record.deviceRoot
                                                                       : settings_.deviceRoot);
    if (!device.isPresent())
        return outcome(SyncOutcome::Status::DeviceNotConnected,
                       QStringLiteral("The handheld is not connected (no device folder at "
                                      "\"%1\").")
                           .arg(device.root()));
    const QString handheldPath = device.localPath(record.devicePath);
    for (const QString& path : {record.pcPath, handheldPath})
        if (!QFileInfo(path).isFile())
            return outcome(SyncOutcome::Status::FileMissing,
                           QStringLiteral("The database \"%1\" is not there.").arg(path));

    db::Connection pc;
    pc.open(record.pcPath);
    pc.setBusyTimeout(settings_.busyTimeoutMs);
    pc.execute(QStringLiteral("ATTACH DATABASE ? AS partnership"), {settings_.partnershipFile});
    db::Connection handheld;
    handheld.open(handheldPath);
    handheld.setBusyTimeout(settings_.busyTimeoutMs);
    enlargePageCache(pc, kMain);
    enlargePageCache(pc, kRecord);
    enlargePageCache(handheld, kMain);

    // Always the PC (with the record) first, then the handheld: two runs never wait for
    // each other crosswise.
    WriteLock pcLock(pc);
    WriteLock handheldLock(handheld);

    const SyncState state = SyncState::read(pc, kRecord);
    const std::optional<FileStamp> pcStamp = FileStamp::of(pc);
    const std::optional<FileStamp> handheldStamp = FileStamp::of(handheld);
    const auto inStep = [] {
        return outcome(SyncOutcome::Status::InStep,
                       QStringLiteral("The PC and the handheld were already in step."));
    };
    // Neither file written by anyone since the last run left both in step.
    if (pcStamp && handheldStamp && state.pcStamp == pcStamp &&
        state.handheldStamp == handheldStamp) {
        handheldLock.release();
        pcLock.release();
        return inStep();
    }

    for (auto [connection, name] : {std::pair{&pc, "PC"}, std::pair{&handheld, "handheld"}})
        if (!TableAccess::hasTable(*connection, kMain, kTable))
            return outcome(SyncOutcome::Status::Failed,
                           QStringLiteral("The %1 database has no shopping list table.")
                               .arg(QLatin1String(name)));
    // Both change logs, when both can be trusted, name the rows that may have changed.
    const std::optional<std::vector<std::int64_t>> pcLog =
        ChangeLog::read(pc, state.pcLogGeneration);
    const std::optional<std::vector<std::int64_t>> handheldLog =
        ChangeLog::read(handheld, state.handheldLogGeneration);
    std::optional<std::vector<std::int64_t>> loggedIds;
    if (pcLog && handheldLog) {
        loggedIds = *pcLog;
        loggedIds->insert(loggedIds->end(), handheldLog->begin(), handheldLog->end());
    }
    const ChangedRows changed = readChangedRows(pc, handheld, state, loggedIds);
    const MergeInput& input = changed.input;
    const MergeResult result = threeWayMerge(input);
    const bool writes = result.changesAnyTable() || !result.conflicts.empty();
    // A run that writes starts both change logs anew; the handheld's only where it has rows
    // to write or its log holds something (or cannot be trusted), so that a handheld nobody
    // wrote to stays untouched.
    const bool writesHandheld =
        !result.handheld.isEmpty() || (writes && (!handheldLog || !handheldLog->empty()));

    SyncState newState = state;
    newState.pcColumns = input.pc.columns;
    newState.handheldColumns = input.handheld.columns;
    newState.pcStamp.reset();
    newState.handheldStamp.reset();
    if (pcStamp)
        newState.pcStamp = pcStamp->afterWrites(writes ? 1 : 0);
    if (handheldStamp)
        newState.handheldStamp = handheldStamp->afterWrites(writesHandheld ? 1 : 0);

    if (!writes) {
        handheldLock.release();
        // Written to since, but back to the same rows (a tick and its untick): only the
        // record learns the new stamps.
        if (newState != state) {
            newState.write(pc, kRecord);
            pcLock.commit();
        }
        pcLock.release();
        SyncOutcome done = inStep();
        done.rowsFound = changed.found;
        return done;
    }

    // The values that lose are logged before any table changes.
    std::optional<ConflictLog> log;
    std::int64_t logRun = 0;
    if (!result.conflicts.empty()) {
        log.emplace(settings_.logFile);
        logRun = log->beginRun(result.conflicts);
    }

    // The handheld's new log generation reaches the record only with the PC's commit: a stop
    // between the two leaves the handheld with a log the next run does not trust.
    if (writesHandheld) {
        TableAccess::writeChanges(handheld, kMain, kTable, result.handheld);
        newState.handheldLogGeneration = ChangeLog::restart(handheld);
        if (!changed.idsWhole)
            newState.handheldLogGeneration.reset();
        handheldLock.commit();
    } else {
        handheldLock.release();
    }

    TableAccess::writeChanges(pc, kMain, kTable, result.pc);
    newState.pcLogGeneration = ChangeLog::restart(pc);
    // Logs started over tables with rows that their IDs do not find are not trusted.
    if (!changed.idsWhole) {
        newState.pcLogGeneration.reset();
        newState.handheldLogGeneration.reset();
    }
    writeSnapshot(pc, result.snapshot,
                  snapshotTypes(pc, handheld, result.snapshot.columns, input.pc, input.handheld));
    newState.lastConflicts = int(result.conflicts.size());
    newState.write(pc, kRecord);
    pc.execute(QStringLiteral("UPDATE partnership.Partnership SET Established = ?"),
               {QDateTime::currentDateTimeUtc().toString(Qt::ISODate)});
    pcLock.commit();

    const int conflicts = int(result.conflicts.size());
    if (log)
        log->finishRun(logRun, QStringLiteral("synchronized"), conflicts);
    SyncOutcome done =
        outcome(SyncOutcome::Status::Synchronized,
                QStringLiteral("Synchronized: %1 change(s) on the PC, %2 on the handheld, %3 "
                               "conflict(s) logged.")
                    .arg(result.pc.changes.size())
                    .arg(result.handheld.changes.size())
                    .arg(conflicts),
                conflicts);
    done.rowsFound = changed.found;
    return done;
}

} // namespace syncservice
