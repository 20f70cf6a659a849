#include "sync/filter/FilterTransfer.h"

#include "platform/db/DbError.h"
#include "platform/filter/TransferFilterApi.h"
#include "sync/partnership/AtomicDatabaseFile.h"
#include "sync/partnership/FileReplaceError.h"
#include "sync/partnership/Partnership.h"
#include "sync/partnership/TableCopy.h"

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
    if (!QFileInfo(source).isFile())
        return transfer_filter::kSourceMissing;
    if (QFileInfo::exists(target) && !request.overwrite)
        return transfer_filter::kTargetExists;
    try {
        AtomicDatabaseFile newFile(target);
        copyTables(newFile, source, parseTableList(request.tableList),
                   toDevice ? TextComparison::Exact : TextComparison::IgnoreCase);
        // The partnership's snapshot is the table exactly as written; it is made ready before
        // the new file goes in and put in place right after it.
        std::unique_ptr<AtomicDatabaseFile> partnership;
        if (request.sync) {
            try {
                partnership = Partnership::buildFromFile(
                    partnershipFile_, QFileInfo(request.desktopPath).absoluteFilePath(),
                    request.devicePath, device_.root(), newFile.temporaryPath());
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
