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
#include "sync/run/ListAccess.h"
#include "sync/run/SnapshotRecordAccess.h"
#include "sync/run/SyncState.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <sqlite3.h>

#include <functional>
#include <future>
#include <latch>
#include <optional>
#include <stdexcept>
#include <tuple>

namespace syncservice {

namespace {

const QString kTable = QStringLiteral("ShoppingLists");
const QString kMain = QStringLiteral("main");

SyncOutcome outcome(SyncOutcome::Status status, const QString& message, int conflicts = 0) {
    return {status, message, conflicts};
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
// rows, its rows changed since kept in its columns. A record read as an empty snapshot would bring
// back deleted items and double edited ones.
void checkRecordWhole(SnapshotRecordAccess& record, const SyncState& state) {
    if (!state.handheldMarker || !state.snapshotRows)
        throw DamagedRecord(QStringLiteral("its synchronization state is missing"));
    if (!record.hasTable()) {
        if (*state.snapshotRows == 0)
            return;
        throw DamagedRecord(QStringLiteral("its copy of the list is missing"));
    }
    if (!record.pendingRowsFit())
        throw DamagedRecord(QStringLiteral("its changed rows do not match its copy of the list"));
    const std::int64_t rows = record.rowCount();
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

QString unwritableMessage(const QString& location) {
    return QStringLiteral("%1: cannot be written (read-only). Nothing was synchronized.")
        .arg(ListAccess::describe(location));
}

// The guard against a run that would empty a list: more than a quarter of its items, and at
// least ten.
bool deletesTooMany(int deletes, std::int64_t rows) {
    return deletes >= 10 && std::int64_t(deletes) * 4 > rows;
}

// The declared types of the new snapshot's columns: each side's own, the PC's first, as read
// with its rows.
QStringList snapshotTypes(const QStringList& columns, const RowSet& pcRows,
                          const RowSet& handheldRows) {
    QStringList types;
    for (const QString& column : columns) {
        if (const int c = pcRows.columnIndex(column); c >= 0)
            types.append(pcRows.declaredTypes.value(c));
        else
            types.append(handheldRows.declaredTypes.value(handheldRows.columnIndex(column)));
    }
    return types;
}

// The record is a file of its own: its snapshot is written through its own connection.
void writeSnapshot(SnapshotRecordAccess& record, const TableChanges& changes,
                   const QStringList& types) {
    db::Connection& connection = record.connection();
    if (!record.hasTable()) {
        QStringList definitions;
        for (int i = 0; i < changes.columns.size(); ++i)
            definitions.append(quoteIdentifier(changes.columns[i]) +
                               (types.value(i).isEmpty() ? QString() : u' ' + types[i]));
        connection.execute(
            QStringLiteral("CREATE TABLE main.%1 (%2)")
                .arg(quoteIdentifier(kTable), definitions.join(QStringLiteral(", "))));
    } else {
        record.addMissingColumns(changes.columns, types);
    }
    record.writeChanges(changes);
    // The rows that the change logs name are looked up by ID.
    connection.execute(QStringLiteral("CREATE INDEX IF NOT EXISTS main.SnapshotIDIdx ON %1 (ID)")
                           .arg(quoteIdentifier(kTable)));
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
        if (ListAccess::isMissing(path))
            return outcome(SyncOutcome::Status::FileMissing,
                           QStringLiteral("The database \"%1\" is not there.").arg(path));
    // One file cannot be its own partner (it would also wait for its own lock).
    if (ListAccess::sameList(record.pcPath, handheldPath))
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
    const std::unique_ptr<ListAccess> pc = ListAccess::open(pcPath, settings_.busyTimeoutMs);
    SnapshotRecordAccess record(settings_.partnershipFile, settings_.busyTimeoutMs);
    const std::unique_ptr<ListAccess> handheld =
        ListAccess::open(handheldPath, settings_.busyTimeoutMs);

    // Always the PC first, then the record, then the handheld: two runs never wait for each
    // other crosswise. All are read under read locks, merged with none held, and locked for
    // writing only to write, so that an edit made meanwhile waits at most for the writes; the
    // run that holds the lists throughout is the last resort against steady edits. The record
    // is locked for writing only for its own writes, made while the lists commit, and its
    // commit comes last.
    const ListAccess::Lock readMode =
        holdThroughout ? ListAccess::Lock::Write : ListAccess::Lock::Read;
    pc->begin(readMode);
    record.begin(ListAccess::Lock::Read);
    handheld->begin(readMode);
    const auto releaseAll = [&] {
        handheld->release();
        record.release();
        pc->release();
    };

    const SyncState state = SyncState::read(record.connection(), kMain);
    const std::optional<FileStamp> pcStamp = pc->stamp();
    const std::optional<FileStamp> handheldStamp = handheld->stamp();
    const auto inStep = [] {
        return outcome(SyncOutcome::Status::InStep,
                       QStringLiteral("The PC and the handheld were already in step."));
    };
    // Neither list written by anyone since the last run left both in step.
    if (!settings_.compareWholeTables && pcStamp && handheldStamp && state.pcStamp == pcStamp &&
        state.handheldStamp == handheldStamp) {
        releaseAll();
        return inStep();
    }

    checkRecordWhole(record, state);
    // Each list must be the one the record last left in step.
    const std::optional<FileMarker> handheldMarker = FileMarker::read(handheld->connection());
    const std::optional<FileMarker> pcMarker = FileMarker::read(pc->connection());
    if (!FileMarker::matches(handheldMarker, *state.handheldMarker))
        return outcome(SyncOutcome::Status::FileReplaced,
                       fileReplacedMessage(QStringLiteral("handheld's"), handheldPath));
    if (state.pcMarker && !FileMarker::matches(pcMarker, *state.pcMarker))
        return outcome(SyncOutcome::Status::FileReplaced,
                       fileReplacedMessage(QStringLiteral("PC's"), pcPath));

    for (auto [access, name] : {std::pair{pc.get(), "PC"}, std::pair{handheld.get(), "handheld"}})
        if (!access->hasTable())
            return outcome(SyncOutcome::Status::Failed,
                           QStringLiteral("The %1 database has no shopping list table.")
                               .arg(QLatin1String(name)));
    // Both change logs, when both can be trusted, name the rows that may have changed.
    const std::optional<LoggedChanges> pcLog = pc->readChangeLog(state.pcLogGeneration);
    const std::optional<LoggedChanges> handheldLog =
        handheld->readChangeLog(state.handheldLogGeneration);
    std::optional<std::vector<std::int64_t>> loggedIds;
    if (pcLog && handheldLog && !settings_.compareWholeTables) {
        loggedIds = pcLog->ids();
        const std::vector<std::int64_t> more = handheldLog->ids();
        loggedIds->insert(loggedIds->end(), more.begin(), more.end());
    }
    ChangedRows changed = readChangedRows(*pc, *handheld, record, state, loggedIds);
    // Each side's log, where trusted, tells an item given a reused ID from the old one renamed.
    // A list that a run stopped before the record's commit has written is ahead of the record:
    // its rows are that run's merge, in which every ID of the snapshot still names the
    // snapshot's item (a new item given such an ID again was given another), and its log holds
    // what was done to it since. Its rows are compared in whole, and that log tells its items
    // apart, as no rename there is taken for another item.
    const auto sideLog = [](ListAccess& list, const std::optional<LoggedChanges>& trusted,
                            const std::optional<FileMarker>& found,
                            const std::optional<FileMarker>& recorded) {
        if (trusted || !found || !recorded || found->generation <= recorded->generation)
            return trusted;
        return list.readChangeLog(ChangeLog::kAnyGeneration);
    };
    changed.input.pcLog = sideLog(*pc, pcLog, pcMarker, state.pcMarker);
    changed.input.handheldLog =
        sideLog(*handheld, handheldLog, handheldMarker, state.handheldMarker);
    // What the reading saw: a list written after it is read again before anything is written.
    const std::int64_t pcVersion = pc->version();
    const std::int64_t recordVersion = record.version();
    const std::int64_t handheldVersion = handheld->version();
    record.release();
    if (!holdThroughout)
        releaseAll();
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
    newState.pcStamp = pcStamp;
    newState.handheldStamp = handheldStamp;

    if (!holdThroughout && writes) {
        pc->begin(ListAccess::Lock::Write);
        record.begin(ListAccess::Lock::Write);
        if (writesHandheld)
            handheld->begin(ListAccess::Lock::Write);
        // A handheld that is not written may have changed since: the record keeps the stamp
        // it was read with, and the next run reads it again.
        if (pc->version() != pcVersion || record.version() != recordVersion ||
            !sameFile(pcStamp, pc->stamp()) ||
            (writesHandheld && (handheld->version() != handheldVersion ||
                                !sameFile(handheldStamp, handheld->stamp()))))
            return std::nullopt;
    }

    // The record's write lock is taken only for its own commit, the last: no other program
    // may have written it since the reading. The PC list is read again there when the run
    // writes nothing else.
    const auto recordUnchanged = [&](bool pcToo) {
        return record.version() == recordVersion &&
               (!pcToo || (pc->version() == pcVersion && sameFile(pcStamp, pc->stamp())));
    };

    if (!writes) {
        handheld->release();
        pc->release();
        // Written to since, but back to the same rows (a tick and its untick): only the
        // record learns the new stamps.
        if (newState != state) {
            record.begin(ListAccess::Lock::Write);
            if (!recordUnchanged(true))
                return std::nullopt;
            newState.write(record.connection(), kMain);
            record.commit();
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

    // Nothing is written, and no conflict logged as settled, unless every commit can happen.
    for (auto [access, path, needed] :
         {std::tuple{pc.get(), pcPath, true},
          std::tuple{handheld.get(), handheldPath, writesHandheld},
          std::tuple{static_cast<ListAccess*>(&record), settings_.partnershipFile, true}})
        if (needed && !access->canWrite())
            return outcome(SyncOutcome::Status::Failed, unwritableMessage(path));

    if (!settings_.allowDeletes) {
        for (auto [changes, access, name] :
             {std::tuple{&result.pc, pc.get(), "PC"},
              std::tuple{&result.handheld, handheld.get(), "handheld"}}) {
            const int deletes = changes->count(Change::Kind::Delete);
            if (deletes < 10)
                continue;
            const std::int64_t rows = access->rowCount();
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

    // The declared types as read with the rows the merge was made of.
    const QStringList types = snapshotTypes(result.snapshot.columns, input.pc, input.handheld);

    // Both lists commit before the record, each on a thread of its own so that their disk
    // syncs overlap, while the record's rows are written here; the record commits only when
    // both lists have. Each list carries its new mark and its new change log, which reach the
    // record only with its own commit: a stop or a failure before it leaves one list or both a
    // generation ahead of the record, holding the merged rows or the rows of before, with logs
    // that do not tell the next run which rows changed since the record. That run compares the
    // rows, finds both sides' identical changes agreed, and brings the record up to them.
    // The record's rows are written once both lists' rows are, while the lists wait on the
    // disk for their commits: three files written at once would only share two processors.
    std::latch listsWritten(writesHandheld ? 2 : 1);
    const auto writeThenCommit = [&listsWritten](ListAccess& list, std::function<void()> write) {
        return std::async(std::launch::async, [&listsWritten, &list, write = std::move(write)] {
            try {
                write();
            } catch (...) {
                listsWritten.count_down();
                throw;
            }
            listsWritten.count_down();
            list.commit();
        });
    };
    std::future<void> handheldDone;
    if (writesHandheld) {
        handheldDone = writeThenCommit(*handheld, [&] {
            handheld->writeChanges(result.handheld);
            newState.handheldMarker = FileMarker::next(handheldMarker, state.handheldMarker);
            newState.handheldMarker->write(handheld->connection());
            newState.handheldLogGeneration = handheld->restartChangeLog();
            newState.handheldStamp = handheld->stampAfterOwnWrites(handheldStamp, 1);
        });
    } else {
        handheld->release();
    }
    std::future<void> pcDone = writeThenCommit(*pc, [&] {
        pc->writeChanges(result.pc);
        newState.pcMarker = FileMarker::next(pcMarker, state.pcMarker);
        newState.pcMarker->write(pc->connection());
        newState.pcLogGeneration = pc->restartChangeLog();
        newState.pcStamp = pc->stampAfterOwnWrites(pcStamp, 1);
    });
    // Both lists are waited for whatever happens here (a future of std::async waits for its
    // thread when it goes), and a failure of theirs is the run's.
    const auto listsCommitted = [&] {
        pcDone.get();
        if (handheldDone.valid())
            handheldDone.get();
    };

    listsWritten.wait();
    record.begin(ListAccess::Lock::Write);
    // Written meanwhile by another program: the next attempt finds the lists ahead of it.
    if (!recordUnchanged(false)) {
        listsCommitted();
        return std::nullopt;
    }
    writeSnapshot(record, result.snapshot, types);
    record.connection().execute(QStringLiteral("UPDATE Partnership SET Established = ?"),
                                {QDateTime::currentDateTimeUtc().toString(Qt::ISODate)});
    // The lists' new marks, logs and stamps are known once their rows are written: the record
    // takes them while the lists commit, and commits only after both have.
    // Logs started over tables with rows that their IDs do not find are not trusted.
    if (!changed.idsWhole) {
        newState.pcLogGeneration.reset();
        newState.handheldLogGeneration.reset();
    }
    newState.snapshotRows = *state.snapshotRows + result.snapshot.count(Change::Kind::Insert) -
                            result.snapshot.count(Change::Kind::Delete);
    newState.lastConflicts = int(result.conflicts.size());
    newState.write(record.connection(), kMain);
    // The rows read are let go while the lists wait on the disk, not after the last commit.
    changed.input = MergeInput();
    listsCommitted();
    record.commit();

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
