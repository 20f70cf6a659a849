/*
 * Each call loads the whole registry file afresh, and a write loads it, sets the value and saves
 * it, so no state is kept between calls.
 */
#include "platform/registry/RegistryKey.h"

#include "platform/registry/RegistryFile.h"

namespace platform {

RegistryKey::RegistryKey(QString filePath, QString keyPath)
    : filePath_(std::move(filePath)), keyPath_(std::move(keyPath)) {}

std::optional<std::uint32_t> RegistryKey::readDword(const QString& name) const {
    const std::optional<RegistryFile> file = RegistryFile::load(filePath_);
    if (!file)
        return std::nullopt;
    std::optional<QByteArray> bytes = file->valueBytes(keyPath_, name);
    if (!bytes)
        return std::nullopt;
    // Pads short values with zeros and cuts long ones to four bytes, then reads them
    // little-endian: bytes 01 02 become 0x0201, which is 513.
    bytes->resize(4, '\0');
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | std::uint8_t(bytes->at(i));
    return value;
}

bool RegistryKey::writeDword(const QString& name, std::uint32_t value) const {
    std::optional<RegistryFile> file = RegistryFile::load(filePath_);
    if (!file)
        return false;
    file->setDword(keyPath_, name, value);
    return file->save(filePath_);
}

} // namespace platform
