#pragma once

#include <cstdint>

// What the desktop and the transfer filter library agree on: the names of the two exported
// functions, their arguments and their status values. The desktop loads the library by name
// at run time, so this header is all the two share.
namespace transfer_filter {

// Both functions take: the desktop file's path, the table list (empty: every table), the sync
// flag, the overwrite flag and the handheld path, the texts in UTF-8. They return a status.
using TransferFunction = std::int32_t (*)(const char* desktopPath, const char* tableList,
                                          std::int32_t syncFlag, std::int32_t overwriteFlag,
                                          const char* devicePath);

inline constexpr const char* kDesktopToDevice = "DESKTOPTODEVICE";
inline constexpr const char* kDeviceToDesktop = "DEVICETODESKTOP";
// The library's base name, as QLibrary takes it ("lib" and ".so" are added).
inline constexpr const char* kLibraryName = "basketeer-transfer-filter";

// Success is 0. A small status names a fault in the request itself; a failure of the
// transfer has the high bit set, as the filter's statuses always had.
enum Status : std::uint32_t {
    kOk = 0,
    kNoSuchTable = 2,                 // a table of the table list is not in the source
    kDeviceNotConnected = 0x80040001, // the handheld is not in its cradle (no device root)
    kSourceUnreadable = 0x80040002,   // the source file is not a database, or unreadable
    kTargetUnwritable = 0x80040003,   // the target cannot be written or replaced
    kTargetBusy = 0x80040004,         // the target stayed locked by another program
    kTargetExists = 0x80040005,       // the target exists and overwrite was not asked for
    kPartnershipFailed = 0x80040006,  // the copy arrived but the partnership was not recorded
    kUnexpectedFailure = 0x80040007,  // the filter failed in a way it did not foresee
    kSourceMissing = 0x80040008,      // there is no source file
};

} // namespace transfer_filter
