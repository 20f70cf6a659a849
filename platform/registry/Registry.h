#pragma once

#include "platform/registry/RegistryKey.h"

#include <QString>

#include <optional>

namespace platform {

// The handheld's registry, kept as a readable text file in the format of .reg exports:
//   [HKEY_LOCAL_MACHINE\Software\Apps\Kelvane\Basketeer]
//   "dftFontSize"=dword:0000000b
// Lines it does not understand are kept as they are when the file is written again.
class Registry {
public:
    explicit Registry(QString filePath);

    const QString& filePath() const { return filePath_; }
    // Opens the key (for example "HKEY_LOCAL_MACHINE\Software\Apps\Kelvane\Basketeer"),
    // creating it when it is missing. Nothing when it is missing and cannot be created.
    std::optional<RegistryKey> openOrCreateKey(const QString& keyPath) const;

private:
    QString filePath_;
};

} // namespace platform
