#include "platform/app/FontConfiguration.h"

#include <fontconfig/fontconfig.h>

#include <cstdlib>

namespace platform {

namespace {

// fontconfig's own start adds a cache folder of its own, with a warning, to a configuration
// that names none; such a configuration is left to it.
bool namesCacheFolder(FcConfig* config) {
    FcStrList* folders = FcConfigGetCacheDirs(config);
    if (!folders)
        return false;
    const bool named = FcStrListNext(folders) != nullptr;
    FcStrListDone(folders);
    return named;
}

} // namespace

FcConfig* readUserFontConfiguration() {
    FcConfig* config = FcConfigCreate();
    if (!config)
        return nullptr;
    if (!FcConfigParseAndLoad(config, nullptr, FcTrue) || !namesCacheFolder(config) ||
        !FcConfigBuildFonts(config)) {
        FcConfigDestroy(config);
        return nullptr;
    }
    return config;
}

void startFontConfiguration() {
    const char* debug = std::getenv("FC_DEBUG");
    if (debug && *debug)
        return;
    FcConfig* config = readUserFontConfiguration();
    if (!config)
        return;
    // The current configuration lives as long as the program, as fontconfig's own does.
    if (!FcConfigSetCurrent(config))
        FcConfigDestroy(config);
}

} // namespace platform
