#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace platform {

// One open key of the registry file. Each read and write goes to the file, so two programs
// sharing the device see each other's values.
class RegistryKey {
public:
    RegistryKey(QString filePath, QString keyPath);

    const QString& keyPath() const { return keyPath_; }
    // The first four bytes of the value whatever its stored type; nothing when the value is
    // missing or the file cannot be read.
    std::optional<std::uint32_t> readDword(const QString& name) const;
    // Stores the value as REG_DWORD; false when the file cannot be written.
    bool writeDword(const QString& name, std::uint32_t value) const;

private:
    QString filePath_;
    QString keyPath_;
};

} // namespace platform
