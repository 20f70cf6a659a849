/*
 * Opens a key by loading the whole registry file, adding the key's header and saving when the key
 * is missing. A key is only handed out once it is on disk.
 */
#include "platform/registry/Registry.h"

#include "platform/registry/RegistryFile.h"

namespace platform {

Registry::Registry(QString filePath) : filePath_(std::move(filePath)) {}

std::optional<RegistryKey> Registry::openOrCreateKey(const QString& keyPath) const {
    // Each call reads the file afresh; nothing is kept between calls.
    std::optional<RegistryFile> file = RegistryFile::load(filePath_);
    if (!file)
        return std::nullopt;
    if (!file->hasKey(keyPath)) {
        file->addKey(keyPath);
        if (!file->save(filePath_))
            return std::nullopt;
    }
    return RegistryKey(filePath_, keyPath);
}

} // namespace platform
