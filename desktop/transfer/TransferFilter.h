#pragma once

#include <QString>

#include <cstdint>

// The transfer filter's two functions as the desktop routines call them. The companion uses
// the library loaded by name (TransferFilterLibrary); tests may stand in their own.
class TransferFilter {
  public:
    virtual ~TransferFilter() = default;
    // Each returns the filter's 32-bit status (0: success). Throws RunTimeError when the
    // filter cannot be reached.
    virtual std::int32_t DESKTOPTODEVICE(const QString& desktopPath, const QString& tableList,
                                         bool syncFlag, bool overwriteFlag,
                                         const QString& devicePath) = 0;
    virtual std::int32_t DEVICETODESKTOP(const QString& desktopPath, const QString& tableList,
                                         bool syncFlag, bool overwriteFlag,
                                         const QString& devicePath) = 0;
};
