// The two functions the companion finds by name in the transfer filter library.
#include "platform/filter/TransferFilterApi.h"
#include "sync/filter/FilterTransfer.h"

#include <QString>

#include <cstdint>

namespace {

// Null pointers become empty strings and any non-zero flag counts as true, in the order of
// TransferRequest's fields.
syncservice::TransferRequest request(const char* desktopPath, const char* tableList,
                                     std::int32_t syncFlag, std::int32_t overwriteFlag,
                                     const char* devicePath) {
    return {QString::fromUtf8(desktopPath ? desktopPath : ""),
            QString::fromUtf8(tableList ? tableList : ""), syncFlag != 0, overwriteFlag != 0,
            QString::fromUtf8(devicePath ? devicePath : "")};
}

// Nothing may unwind into the caller, which is not ours to know.
template <typename Work> std::int32_t guarded(Work work) {
    try {
        // The unsigned status is cast to the exported signed type, so a failure with its high bit
        // set arrives as a negative number.
        return static_cast<std::int32_t>(work());
    } catch (...) {
        // An exception of any type becomes the single unexpected-failure status.
        return static_cast<std::int32_t>(transfer_filter::kUnexpectedFailure);
    }
}

} // namespace

// C linkage and default visibility keep the name unmangled and exported; each call builds its
// FilterTransfer from the environment afresh.
extern "C" __attribute__((visibility("default"))) std::int32_t
DESKTOPTODEVICE(const char* desktopPath, const char* tableList, std::int32_t syncFlag,
                std::int32_t overwriteFlag, const char* devicePath) {
    return guarded([&] {
        return syncservice::FilterTransfer::fromEnvironment().desktopToDevice(
            request(desktopPath, tableList, syncFlag, overwriteFlag, devicePath));
    });
}

// Follows the same path as DESKTOPTODEVICE, with source and target swapped.
extern "C" __attribute__((visibility("default"))) std::int32_t
DEVICETODESKTOP(const char* desktopPath, const char* tableList, std::int32_t syncFlag,
                std::int32_t overwriteFlag, const char* devicePath) {
    return guarded([&] {
        return syncservice::FilterTransfer::fromEnvironment().deviceToDesktop(
            request(desktopPath, tableList, syncFlag, overwriteFlag, devicePath));
    });
}
