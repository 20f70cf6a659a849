#include "sync/run/SyncRun.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/SqliteHandle.h"
#include "platform/device/DeviceFolder.h"
#include "platform/syncstatus/SyncLog.h"
#include "sync/merge/ThreeWayMerge.h"
#include "sync/partnership/TableCopy.h"
#include "sync/run/ChangeLog.h"
#include "sync/run/ChangedRows.h"
#include "sync/run/ConflictLog.h"
#include "sync/run/FileStamp.h"
#include "sync/run/SyncState.h"
#include "sync/run/TableAccess.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <sqlite3.h>

#include <optional>
#include <stdexcept>
#include <tuple>

namespace syncservice {

namespace {

const QString kTable = QStringLiteral("ShoppingLists");
const QString kMain = QStringLiteral("main");
const QString kRecord = QStringLiteral("partnership");

SyncOutcome outcome(SyncOutcome::Status status, const QString& message, int conflicts = 0) {
    return {status, message, conflicts};
}

// A transaction on one file that can end early: for reading (the file's read lock, taken by
// the first read), or for writing (the write lock taken at once, so that no other program
// commits between the check and the writing).
class FileLock {
  public:
    enum class Mode { Read, Write };

    // takingWriteLock: a statement that takes the write lock of this lock's one file and
    // changes nothing; none for BEGIN IMMEDIATE, which takes it on every file of the
    // connection.
    explicit FileLock(db::Connection& connection, QString takingWriteLock = QString())
        : connection_(connection), takingWriteLock_(std::move(takingWriteLock)) {}
    ~FileLock() { release(); }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    void take(Mode mode) {
        release();
        const bool immediate = mode == Mode::Write && takingWriteLock_.isEmpty();
        connection_.execute(immediate ? QStringLiteral("BEGIN IMMEDIATE")
                                      : QStringLiteral("BEGIN"));
        open_ = true;
        if (mode == Mode::Write && !immediate) {
            try {
                connection_.execute(takingWriteLock_);
            } catch (const db::DbError& error) {
                // A file that cannot be written keeps its read lock: the run refuses it, with
                // its reason, before it writes anything.
                if ((error.code() & 0xff) != SQLITE_READONLY)
                    throw;
            }
        }
    }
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
    QString takingWriteLock_;
    bool open_ = false;
};

// The PC list and the record are two files of one connection, each written in a transaction
// of its own: a transaction holding both write locks would commit them together through a
// super-journal, several times the cost of two commits. A delete of no row takes the write
// lock of its file alone.
const QString kTakePcWriteLock = QStringLiteral("DELETE FROM main.ShoppingLists WHERE 0");
const QString kTakeRecordWriteLock = QStringLiteral("DELETE FROM partnership.Partnership WHERE 0");

// A number that changes whenever another connection commits to the schema's file: what tells
// whether a file was written between the reading and the writing of a run.
std::int64_t dataVersion(db::Connection& connection, const QString& schema) {
    db::Statement version(*connection.handle(),
                          QStringLiteral("PRAGMA %1.data_version").arg(quoteIdentifier(schema)));
    return version.step() ? version.column(0).toInteger().value_or(-1) : -1;
}

// Whether the file at the connection's path is still the one it opened: a file replaced in one
// step (a send) leaves the connection on the old one.
bool sameFile(const std::optional<FileStamp>& read, const std::optional<FileStamp>& now) {
    return !read || (now && now->device == read->device && now->inode == read->inode);
}

// How many times a run reads both files again because another program wrote to one between its
// reading and its writing, before it holds the files from its reading to its commit (steady
// edits must not starve it).
constexpr int kRoundsBeforeHolding = 3;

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

// A partnership record that cannot be used: the run writes nothing and the set-up must be
// made again.
class DamagedRecord : public std::runtime_error {
  public:
    explicit DamagedRecord(const QString& reason) : std::runtime_error(reason.toStdString()) {}
};

QString engineReason(const db::DbError& error) {
    switch (error.code() & 0xff) {
    case SQLITE_NOTADB:
        return QStringLiteral("not a database");
    case SQLITE_CORRUPT:
        return QStringLiteral("the file is damaged");
    default:
        return error.message();
    }
}

Record readRecord(const QString& file) {
    try {
        db::Connection connection;
        connection.open(file);
        db::Statement row(*connection.handle(),
                          QStringLiteral("SELECT PcPath, DevicePath, DeviceRoot FROM Partnership"));
        if (!row.step())
            throw DamagedRecord(QStringLiteral("it holds no partnership"));
        return {row.column(0).toText(), row.column(1).toText(), row.column(2).toText()};
    } catch (const db::DbError& error) {
        const int code = error.code() & 0xff;
        if (code == SQLITE_BUSY || code == SQLITE_LOCKED)
            throw;
        throw DamagedRecord(code == SQLITE_ERROR ? QStringLiteral("it holds no partnership")
                                                 : engineReason(error));
    }
}

// Throws DamagedRecord unless the record holds what the send and every run write into it: the
// state with the handheld's mark and the snapshot's row count, and the snapshot with that many
// rows. A record read as an empty snapshot would bring back deleted items and double edited ones.
void checkRecordWhole(db::Connection& pc, const SyncState& state) {
    if (!state.handheldMarker || !state.snapshotRows)
        throw DamagedRecord(QStringLiteral("its synchronization state is missing"));
    if (!TableAccess::hasTable(pc, kRecord, kTable)) {
        if (*state.snapshotRows == 0)
            return;
        throw DamagedRecord(QStringLiteral("its copy of the list is missing"));
    }
    db::Statement count(
        *pc.handle(),
        QStringLiteral("SELECT count(*) FROM %1.%2").arg(kRecord, quoteIdentifier(kTable)));
    const std::int64_t rows = count.step() ? count.column(0).toInteger().value_or(-1) : -1;
    if (rows != *state.snapshotRows)
        throw DamagedRecord(QStringLiteral("its copy of the list holds %1 rows, not %2")
                                .arg(rows)
                                .arg(*state.snapshotRows));
}

QString recordDamagedMessage(const QString& file, const QString& reason) {
    const QFileInfo info(file);
    return QStringLiteral("%1 in %2: %3. Nothing was changed. Set up the synchronization again "
                          "(deskbridge: File > Setup Synchronization...).")
        .arg(info.fileName(), QDir::toNativeSeparators(info.absolutePath()), reason);
}

QString fileReplacedMessage(const QString& side, const QString& path) {
    return QStringLiteral("The %1 list is not the one last synchronized: it was made anew or put "
                          "back from a copy. Nothing was changed. (%2) Set up the synchronization "
                          "again (deskbridge: File > Setup Synchronization...) and choose which "
                          "list is current.")
        .arg(side, QDir::toNativeSeparators(path));
}

QString logTroubleText(const QString& file, const db::DbError& error) {
    const QFileInfo info(file);
    return QStringLiteral(" The conflict log (%1 in %2) cannot be written: %3; the decisions of "
                          "this run are not in it.")
        .arg(info.fileName(), QDir::toNativeSeparators(info.absolutePath()), engineReason(error));
}

// Whether the run may write the schema's file: opened for writing, and its folder open to the
// journal the engine writes beside it.
bool canWrite(db::Connection& connection, const QString& path, const QString& schema = kMain) {
    const QByteArray name = schema.toUtf8();
    return sqlite3_db_readonly(connection.handle()->get(), name.constData()) == 0 &&
           QFileInfo(QFileInfo(path).absolutePath()).isWritable();
}

QString unwritableMessage(const QString& path) {
    const QFileInfo info(path);
    return QStringLiteral("%1 in %2: cannot be written (read-only). Nothing was synchronized.")
        .arg(info.fileName(), QDir::toNativeSeparators(info.absolutePath()));
}

std::int64_t rowCount(db::Connection& connection) {
    db::Statement count(
        *connection.handle(),
        QStringLiteral("SELECT count(*) FROM main.%1").arg(quoteIdentifier(kTable)));
    return count.step() ? count.column(0).toInteger().value_or(0) : 0;
}

// The guard against a run that would empty a list: more than a quarter of its items, and at
// least ten.
bool deletesTooMany(int deletes, std::int64_t rows) {
    return deletes >= 10 && std::int64_t(deletes) * 4 > rows;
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
    SyncOutcome done = runOnce();
    if (done.status == SyncOutcome::Status::NoPartnership)
        return done;
    // Kept for the companion, which offers the set-up again when a run needs it. A log that
    // cannot be written keeps no synchronization from its work.
    using Status = SyncOutcome::Status;
    const QString name = done.succeeded()                     ? synclog::LastRun::kSynchronized
                         : done.needsSetUpAgain()             ? synclog::LastRun::kNeedsSetUpAgain
                         : done.status == Status::DeletesHeld ? synclog::LastRun::kDeletesHeld
                                                              : synclog::LastRun::kNotDone;
    try {
        ConflictLog::recordLastRun(settings_.logFile, name, done.message);
    } catch (const db::DbError& error) {
        if (!done.message.contains(QStringLiteral("The conflict log")))
            done.message += logTroubleText(settings_.logFile, error);
    }
    return done;
}

SyncOutcome SyncRun::runOnce() {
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
    } catch (const DamagedRecord& error) {
        return outcome(
            SyncOutcome::Status::RecordDamaged,
            recordDamagedMessage(settings_.partnershipFile, QString::fromUtf8(error.what())));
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
    // One file cannot be its own partner (it would also wait for its own lock).
    if (QFileInfo(record.pcPath).canonicalFilePath() == QFileInfo(handheldPath).canonicalFilePath())
        return outcome(SyncOutcome::Status::Failed,
                       QStringLiteral("The PC list and the handheld list are the same file "
                                      "(\"%1\"): nothing was synchronized.")
                           .arg(record.pcPath));

    for (int round = 1;; ++round)
        if (std::optional<SyncOutcome> done =
                attempt(record.pcPath, handheldPath, round > kRoundsBeforeHolding))
            return *done;
}

std::optional<SyncOutcome> SyncRun::attempt(const QString& pcPath, const QString& handheldPath,
                                            bool holdThroughout) {
    db::Connection pc;
    pc.open(pcPath);
    pc.setBusyTimeout(settings_.busyTimeoutMs);
    pc.execute(QStringLiteral("ATTACH DATABASE ? AS partnership"), {settings_.partnershipFile});
    db::Connection handheld;
    handheld.open(handheldPath);
    handheld.setBusyTimeout(settings_.busyTimeoutMs);
    enlargePageCache(pc, kMain);
    enlargePageCache(pc, kRecord);
    enlargePageCache(handheld, kMain);

    // Always the PC (with the record) first, then the handheld: two runs never wait for
    // each other crosswise. Both are read under read locks, merged with neither held, and
    // locked for writing only to write, so that an edit made meanwhile waits at most for the
    // writes; the run that holds them throughout is the last resort against steady edits.
    // The record is locked for writing only for its own commit, the last.
    const FileLock::Mode readMode = holdThroughout ? FileLock::Mode::Write : FileLock::Mode::Read;
    FileLock pcLock(pc, kTakePcWriteLock);
    FileLock handheldLock(handheld);
    FileLock recordLock(pc, kTakeRecordWriteLock);
    pcLock.take(readMode);
    handheldLock.take(readMode);

    const SyncState state = SyncState::read(pc, kRecord);
    const std::optional<FileStamp> pcStamp = FileStamp::of(pc);
    const std::optional<FileStamp> handheldStamp = FileStamp::of(handheld);
    const auto inStep = [] {
        return outcome(SyncOutcome::Status::InStep,
                       QStringLiteral("The PC and the handheld were already in step."));
    };
    // Neither file written by anyone since the last run left both in step.
    if (!settings_.compareWholeTables && pcStamp && handheldStamp && state.pcStamp == pcStamp &&
        state.handheldStamp == handheldStamp) {
        handheldLock.release();
        pcLock.release();
        return inStep();
    }

    checkRecordWhole(pc, state);
    // Each file must be the one the record last left in step.
    const std::optional<FileMarker> handheldMarker = FileMarker::read(handheld);
    const std::optional<FileMarker> pcMarker = FileMarker::read(pc);
    if (!FileMarker::matches(handheldMarker, *state.handheldMarker))
        return outcome(SyncOutcome::Status::FileReplaced,
                       fileReplacedMessage(QStringLiteral("handheld's"), handheldPath));
    if (state.pcMarker && !FileMarker::matches(pcMarker, *state.pcMarker))
        return outcome(SyncOutcome::Status::FileReplaced,
                       fileReplacedMessage(QStringLiteral("PC's"), pcPath));

    for (auto [connection, name] : {std::pair{&pc, "PC"}, std::pair{&handheld, "handheld"}})
        if (!TableAccess::hasTable(*connection, kMain, kTable))
            return outcome(SyncOutcome::Status::Failed,
                           QStringLiteral("The %1 database has no shopping list table.")
                               .arg(QLatin1String(name)));
    // Both change logs, when both can be trusted, name the rows that may have changed.
    const std::optional<LoggedChanges> pcLog = ChangeLog::read(pc, state.pcLogGeneration);
    const std::optional<LoggedChanges> handheldLog =
        ChangeLog::read(handheld, state.handheldLogGeneration);
    std::optional<std::vector<std::int64_t>> loggedIds;
    if (pcLog && handheldLog && !settings_.compareWholeTables) {
        loggedIds = pcLog->ids();
        const std::vector<std::int64_t> more = handheldLog->ids();
        loggedIds->insert(loggedIds->end(), more.begin(), more.end());
    }
    ChangedRows changed = readChangedRows(pc, handheld, state, loggedIds);
    // Each side's log, where trusted, tells an item given a reused ID from the old one renamed.
    changed.input.pcLog = pcLog;
    changed.input.handheldLog = handheldLog;
    // What the reading saw: a file written after it is read again before anything is written.
    const std::int64_t pcVersion = dataVersion(pc, kMain);
    const std::int64_t recordVersion = dataVersion(pc, kRecord);
    const std::int64_t handheldVersion = dataVersion(handheld, kMain);
    if (!holdThroughout) {
        handheldLock.release();
        pcLock.release();
    }
    const MergeInput& input = changed.input;
    const MergeResult result = threeWayMerge(input);
    const bool writes = result.changesAnyTable() || !result.conflicts.empty();
    const int leftOut = int(result.leftOut.size());
    const QString leftOutText =
        leftOut == 0 ? QString()
                     : QStringLiteral(" %1 row(s) were left out: they hold values the other "
                                      "side cannot hold (basketeer-sync --log names them).")
                           .arg(leftOut);
    // A run that writes starts both change logs anew; the handheld's only where it has rows
    // to write or its log holds something (or cannot be trusted), so that a handheld nobody
    // wrote to stays untouched.
    const bool writesHandheld =
        !result.handheld.isEmpty() || (writes && (!handheldLog || !handheldLog->kinds.empty()));

    SyncState newState = state;
    newState.pcColumns = input.pc.columns;
    newState.handheldColumns = input.handheld.columns;
    newState.pcStamp.reset();
    newState.handheldStamp.reset();
    if (pcStamp)
        newState.pcStamp = pcStamp->afterWrites(writes ? 1 : 0);
    if (handheldStamp)
        newState.handheldStamp = handheldStamp->afterWrites(writesHandheld ? 1 : 0);

    // The record's write lock is taken only for its own commit, the last: no other program
    // may have written it since the reading. The PC list is read again there when the run
    // writes nothing else.
    const auto recordUnchanged = [&](bool pcToo) {
        return dataVersion(pc, kRecord) == recordVersion &&
               (!pcToo ||
                (dataVersion(pc, kMain) == pcVersion && sameFile(pcStamp, FileStamp::of(pc))));
    };

    if (!holdThroughout && writes) {
        pcLock.take(FileLock::Mode::Write);
        if (writesHandheld)
            handheldLock.take(FileLock::Mode::Write);
        // A handheld that is not written may have changed since: the record keeps the stamp
        // it was read with, and the next run reads it again.
        if (dataVersion(pc, kMain) != pcVersion || dataVersion(pc, kRecord) != recordVersion ||
            !sameFile(pcStamp, FileStamp::of(pc)) ||
            (writesHandheld && (dataVersion(handheld, kMain) != handheldVersion ||
                                !sameFile(handheldStamp, FileStamp::of(handheld)))))
            return std::nullopt;
    }

    if (!writes) {
        handheldLock.release();
        pcLock.release();
        // Written to since, but back to the same rows (a tick and its untick): only the
        // record learns the new stamps.
        if (newState != state) {
            recordLock.take(FileLock::Mode::Write);
            if (!recordUnchanged(true))
                return std::nullopt;
            newState.write(pc, kRecord);
            recordLock.commit();
        }
        SyncOutcome done = inStep();
        if (leftOut > 0) {
            QString logTrouble;
            try {
                ConflictLog log(settings_.logFile);
                log.finishRun(log.beginRun(result.leftOut), QStringLiteral("rows left out"), 0);
            } catch (const db::DbError& error) {
                logTrouble = logTroubleText(settings_.logFile, error);
            }
            done.message =
                QStringLiteral("Nothing else to synchronize.") + leftOutText + logTrouble;
            done.rowsLeftOut = leftOut;
        }
        done.rowsFound = changed.found;
        return done;
    }

    // Nothing is written, and no conflict logged as settled, unless both commits can happen.
    for (auto [connection, path, needed] :
         {std::tuple{&pc, pcPath, true}, std::tuple{&handheld, handheldPath, writesHandheld}})
        if (needed && !canWrite(*connection, path))
            return outcome(SyncOutcome::Status::Failed, unwritableMessage(path));
    if (!canWrite(pc, settings_.partnershipFile, kRecord))
        return outcome(SyncOutcome::Status::Failed, unwritableMessage(settings_.partnershipFile));

    if (!settings_.allowDeletes) {
        for (auto [changes, connection, name] :
             {std::tuple{&result.pc, &pc, "PC"},
              std::tuple{&result.handheld, &handheld, "handheld"}}) {
            const int deletes = changes->count(Change::Kind::Delete);
            if (deletes < 10)
                continue;
            const std::int64_t rows = rowCount(*connection);
            if (deletesTooMany(deletes, rows))
                return outcome(
                    SyncOutcome::Status::DeletesHeld,
                    QStringLiteral("This synchronization would delete %1 of the %2 items on the "
                                   "%3. Nothing was changed. If the items were deleted on "
                                   "purpose, run: basketeer-sync --now --allow-deletes")
                        .arg(deletes)
                        .arg(rows)
                        .arg(QLatin1String(name)));
        }
    }

    // The values that lose are logged before any table changes.
    std::optional<ConflictLog> log;
    std::int64_t logRun = 0;
    QString logTrouble;
    if (!result.conflicts.empty() || leftOut > 0) {
        std::vector<Conflict> logged = result.conflicts;
        logged.insert(logged.end(), result.leftOut.begin(), result.leftOut.end());
        try {
            log.emplace(settings_.logFile);
            logRun = log->beginRun(logged);
        } catch (const db::DbError& error) {
            // A damaged log keeps no tick from the other side; the user is told.
            log.reset();
            logTrouble = logTroubleText(settings_.logFile, error);
        }
    }

    // The declared types are read while the PC list is still locked.
    const QStringList types =
        snapshotTypes(pc, handheld, result.snapshot.columns, input.pc, input.handheld);

    // Three commits, one file after the other: the handheld, the PC list, the record. Each
    // list carries its new mark and its new change log, which reach the record only with its
    // own commit: a stop between two commits leaves lists a generation ahead of the record,
    // holding the same merged rows or one of them the rows of before, with logs the next run
    // does not trust. That run compares the rows, finds both sides' identical changes agreed,
    // and brings the record up to them.
    if (writesHandheld) {
        TableAccess::writeChanges(handheld, kMain, kTable, result.handheld);
        newState.handheldMarker = FileMarker::next(handheldMarker, state.handheldMarker);
        newState.handheldMarker->write(handheld);
        newState.handheldLogGeneration = ChangeLog::restart(handheld);
        if (!changed.idsWhole)
            newState.handheldLogGeneration.reset();
        handheldLock.commit();
    } else {
        handheldLock.release();
    }

    TableAccess::writeChanges(pc, kMain, kTable, result.pc);
    newState.pcMarker = FileMarker::next(pcMarker, state.pcMarker);
    newState.pcMarker->write(pc);
    newState.pcLogGeneration = ChangeLog::restart(pc);
    // Logs started over tables with rows that their IDs do not find are not trusted.
    if (!changed.idsWhole) {
        newState.pcLogGeneration.reset();
        newState.handheldLogGeneration.reset();
    }
    pcLock.commit();

    recordLock.take(FileLock::Mode::Write);
    // Written meanwhile by another program: the next attempt finds the lists ahead of it.
    if (!recordUnchanged(false))
        return std::nullopt;
    writeSnapshot(pc, result.snapshot, types);
    newState.snapshotRows = *state.snapshotRows + result.snapshot.count(Change::Kind::Insert) -
                            result.snapshot.count(Change::Kind::Delete);
    newState.lastConflicts = int(result.conflicts.size());
    newState.write(pc, kRecord);
    pc.execute(QStringLiteral("UPDATE partnership.Partnership SET Established = ?"),
               {QDateTime::currentDateTimeUtc().toString(Qt::ISODate)});
    recordLock.commit();

    const int conflicts = int(result.conflicts.size());
    if (log) {
        try {
            log->finishRun(logRun, QStringLiteral("synchronized"), conflicts);
        } catch (const db::DbError& error) {
            logTrouble = logTroubleText(settings_.logFile, error);
        }
    }
    SyncOutcome done =
        outcome(SyncOutcome::Status::Synchronized,
                QStringLiteral("Synchronized: %1 change(s) on the PC, %2 on the handheld, %3 "
                               "conflict(s) logged.")
                        .arg(result.pc.changes.size())
                        .arg(result.handheld.changes.size())
                        .arg(conflicts) +
                    leftOutText + logTrouble,
                conflicts);
    done.rowsFound = changed.found;
    done.rowsLeftOut = leftOut;
    return done;
}

} // namespace syncservice
