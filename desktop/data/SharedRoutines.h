#pragma once

#include <QString>

namespace platform {
class MessageBoxService;
class SoundService;
} // namespace platform

// The information box of the desktop program: the text, an information icon, an OK button and
// the title "Basketeer". Returns when the user closes it.
void ShowInfo(platform::MessageBoxService& messageBox, const QString& text);

// Plays a wave file without waiting for it. A relative name resolves in the working folder
// (the application folder); a missing file plays nothing. True when the file was found.
bool PlayWave(platform::SoundService& sound, const QString& fileName);
