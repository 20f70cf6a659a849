#pragma once

#include "platform/device/DeviceFolder.h"

#include <QString>

#include <cstdint>

namespace syncservice {

// The five arguments of a transfer, as the companion passes them.
struct TransferRequest {
    QString desktopPath; // the database file on the PC
    QString tableList;   // table names separated by commas; empty: every table
    bool sync = false;   // record the partnership for the sync manager
    bool overwrite = false;
    QString devicePath; // the database file on the handheld, a handheld path
};

// The transfer filter's work: copies every table (or the listed ones) of one database file into
// a new file at the other path, which then replaces the target in one step. Text columns are
// made to compare exactly on the handheld and without letter case on the PC. The results are
// the statuses of TransferFilterApi.h: 0 for success, a failure with the high bit set when
// the handheld is not in its cradle or a file cannot be read or written.
class FilterTransfer {
  public:
    FilterTransfer(platform::DeviceFolder device, QString partnershipFile, int lockTimeoutMs);
    // The device folder and the sync folder of the environment; the lock timeout is
    // $BASKETEER_TRANSFER_LOCK_TIMEOUT_MS, by default 5000.
    static FilterTransfer fromEnvironment();

    std::uint32_t desktopToDevice(const TransferRequest& request) const;
    std::uint32_t deviceToDesktop(const TransferRequest& request) const;

  private:
    std::uint32_t copy(const QString& source, const QString& target, const TransferRequest& request,
                       bool toDevice) const;

    platform::DeviceFolder device_;
    QString partnershipFile_;
    int lockTimeoutMs_;
};

} // namespace syncservice
