#pragma once

#include "platform/services/ClipboardService.h"
#include "platform/services/FileDialogService.h"
#include "platform/services/KeyboardService.h"
#include "platform/services/MessageBoxService.h"
#include "platform/services/ProgramLauncher.h"
#include "platform/services/SoundService.h"
#include "platform/services/WaitCursorService.h"
#include "platform/services/WebPageService.h"

namespace platform {

// Everything a window needs from outside the program. The application hands the real (Qt)
// bundle to each window it makes; tests hand a recording one.
struct Services {
    MessageBoxService& messageBox;
    SoundService& sound;
    ProgramLauncher& launcher;
    KeyboardService& keyboard;
    WaitCursorService& waitCursor;
    ClipboardService& clipboard;
    FileDialogService& fileDialog;
    WebPageService& webPages;
};

} // namespace platform
