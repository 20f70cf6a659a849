#include "platform/app/FontConfigPreload.h"

#include <fontconfig/fontconfig.h>

namespace platform {

// Fontconfig keeps the configuration it loads for every later caller, Qt's font database
// among them, and loads it safely from any thread.
FontConfigPreload::FontConfigPreload() : reader_([] { FcInit(); }) {}

} // namespace platform
