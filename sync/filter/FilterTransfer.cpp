#include "sync/filter/FilterTransfer.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Transaction.h"
#include "platform/filter/TransferFilterApi.h"
#include "platform/syncstatus/SyncLog.h"
#include "sync/partnership/AtomicDatabaseFile.h"
#include "sync/partnership/FileMarker.h"
#include "sync/partnership/FileReplaceError.h"
#include "sync/partnership/Partnership.h"
#include "sync/partnership/TableCopy.h"

#include <QDir>
#include <QFileInfo>

#include <memory>

namespace syncservice {

namespace {

constexpr int kDefaultLockTimeoutMs = 5000;

std::uint32_t statusOf(const TableCopyError& error) {
    switch (error.reason()) {
    case TableCopyError::Reason::SourceUnreadable:
        return transfer_filter::kSourceUnreadable;
    case TableCopyError::Reason::NoSuchTable:
        return transfer_filter::kNoSuchTable;
    case TableCopyError::Reason::TargetUnwritable:
        break;
    }
    return transfer_filter::kTargetUnwritable;
}

std::uint32_t statusOf(const FileReplaceError& error) {
    return error.reason() == FileReplaceError::Reason::Busy ? transfer_filter::kTargetBusy
                                                            : transfer_filter::kTargetUnwritable;
}

// Marks the PC list (a file or a server's database) as partnered by a new generation of its
// own mark. A generation later than
// the one an earlier partnership recorded still matches that record, so a send that fails
// afterwards leaves an existing partnership working. Nothing when the file cannot be written.
std::optional<FileMarker> markPcFile(const QString& path, int lockTimeoutMs) {
    try {
        db::Connection pc;
        pc.open(path);
        pc.setBusyTimeout(lockTimeoutMs);
        db::Transaction transaction(pc);
        const FileMarker marker = FileMarker::next(FileMarker::read(pc), std::nullopt);
        marker.write(pc);
        transaction.commit();
        return marker;
    } catch (const db::DbError&) {
        return std::nullopt;
    }
}

// What the handheld keeps for itself beside the list it is sent (the moments of its ticks):
// the new file takes it over from the old one. An old file that cannot give it loses only
// that, never the send.
void keepHandheldsOwnTables(db::Connection& newFile, const QString& oldFile) {
    if (!QFileInfo(oldFile).isFile())
        return;
    try {
        newFile.execute(QStringLiteral("ATTACH DATABASE ? AS old"),
                        {QFileInfo(oldFile).absoluteFilePath()});
    } catch (const db::DbError&) {
        return;
    }
    try {
        db::Transaction transaction(newFile);
        // Only read: the new file takes the rows, the old one is replaced right after.
        newFile.execute(QStringLiteral("CREATE TABLE main.TickLog AS SELECT * FROM old.TickLog"));
        transaction.commit();
    } catch (const db::DbError&) {
        // The old file has no such table, or it cannot be read.
    }
    try {
        newFile.execute(QStringLiteral("DETACH DATABASE old"));
    } catch (const db::DbError&) {
    }
}

// A new partnership answers a run that asked for the set-up to be made again: the companion
// stops offering it. (The log keeps how the last run ended, see synclog::LastRun.)
void forgetLastRun(const QString& partnershipFile) {
    const QString log = QFileInfo(partnershipFile).absoluteDir().filePath(synclog::kFileName);
    if (!QFileInfo(log).isFile())
        return;
    try {
        db::Connection connection;
        connection.open(log);
        connection.setBusyTimeout(kDefaultLockTimeoutMs);
        connection.execute(QStringLiteral("DELETE FROM LastRun"));
    } catch (const db::DbError&) {
        // No such table yet, or a log that cannot be written: nothing to forget there.
    }
}

QString absolutePath(const QString& path) {
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// Whether the record partners these two files. A send to the handheld of a partnership leaves
// it holding exactly the PC's rows, so the partnership goes on, brought up to the new file as
// a send with the sync flag brings it; left as it was, the next run would take the new file
// for one made anew. A record that cannot be read partners nothing.
bool partnersFiles(const QString& partnershipFile, const QString& pcFile,
                   const QString& handheldFile) {
    try {
        const std::optional<Partnership> record = Partnership::read(partnershipFile);
        return record && absolutePath(record->pcPath) == absolutePath(pcFile) &&
               absolutePath(
                   platform::DeviceFolder(record->deviceRoot).localPath(record->devicePath)) ==
                   absolutePath(handheldFile);
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace

FilterTransfer::FilterTransfer(platform::DeviceFolder device, QString partnershipFile,
                               int lockTimeoutMs)
    : device_(std::move(device)), partnershipFile_(std::move(partnershipFile)),
      lockTimeoutMs_(lockTimeoutMs) {}

FilterTransfer FilterTransfer::fromEnvironment() {
    bool isNumber = false;
    const int timeout =
        qEnvironmentVariableIntValue("BASKETEER_TRANSFER_LOCK_TIMEOUT_MS", &isNumber);
    return FilterTransfer(platform::DeviceFolder::fromEnvironment(), Partnership::defaultFile(),
                          isNumber && timeout >= 0 ? timeout : kDefaultLockTimeoutMs);
}

std::uint32_t FilterTransfer::desktopToDevice(const TransferRequest& request) const {
    if (!device_.isPresent())
        return transfer_filter::kDeviceNotConnected;
    return copy(request.desktopPath, device_.localPath(request.devicePath), request, true);
}

std::uint32_t FilterTransfer::deviceToDesktop(const TransferRequest& request) const {
    if (!device_.isPresent())
        return transfer_filter::kDeviceNotConnected;
    return copy(device_.localPath(request.devicePath), request.desktopPath, request, false);
}

std::uint32_t FilterTransfer::copy(const QString& source, const QString& target,
                                   const TransferRequest& request, bool toDevice) const {
    // A PC list on a server is there as far as an address tells; a server that cannot be
    // reached makes the copy fail as unreadable.
    if (!db::Connection::isServerAddress(source) && !QFileInfo(source).isFile())
        return transfer_filter::kSourceMissing;
    if (QFileInfo::exists(target) && !request.overwrite)
        return transfer_filter::kTargetExists;
    const bool partner =
        request.sync || (toDevice && partnersFiles(partnershipFile_, source, target));
    try {
        Partnership::FileMarks marks;
        if (partner && toDevice)
            marks.pc = markPcFile(source, lockTimeoutMs_);
        AtomicDatabaseFile newFile(target);
        copyTables(newFile, source, parseTableList(request.tableList),
                   toDevice ? TextComparison::Exact : TextComparison::IgnoreCase);
        if (toDevice)
            keepHandheldsOwnTables(newFile.connection(), target);
        // The partnership's snapshot is the table exactly as written; it is made ready before
        // the new file goes in and put in place right after it.
        std::unique_ptr<AtomicDatabaseFile> partnership;
        if (partner) {
            try {
                // The handheld file starts a line of its own (a mark copied from the PC is
                // replaced).
                if (toDevice) {
                    marks.handheld = FileMarker::fresh();
                    db::Transaction transaction(newFile.connection());
                    marks.handheld->write(newFile.connection());
                    transaction.commit();
                }
                const QString pcList = db::Connection::isServerAddress(request.desktopPath)
                                           ? request.desktopPath
                                           : QFileInfo(request.desktopPath).absoluteFilePath();
                partnership = Partnership::buildFromFile(
                    partnershipFile_, pcList,
                    request.devicePath, device_.root(), newFile.temporaryPath(), marks);
            } catch (const std::exception&) {
                return transfer_filter::kPartnershipFailed;
            }
        }
        newFile.commit(lockTimeoutMs_);
        if (partnership) {
            try {
                partnership->commit(lockTimeoutMs_);
            } catch (const std::exception&) {
                return transfer_filter::kPartnershipFailed;
            }
            forgetLastRun(partnershipFile_);
        }
        return transfer_filter::kOk;
    } catch (const TableCopyError& error) {
        return statusOf(error);
    } catch (const FileReplaceError& error) {
        return statusOf(error);
    } catch (const db::DbError&) {
        return transfer_filter::kTargetUnwritable;
    }
}

} // namespace syncservice
