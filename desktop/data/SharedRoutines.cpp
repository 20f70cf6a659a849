/*
 * Shows the desktop program's information box and plays a sound file through the platform
 * services.
 */
#include "desktop/data/SharedRoutines.h"

#include "platform/services/MessageBoxService.h"
#include "platform/services/SoundService.h"

#include <QFileInfo>

void ShowInfo(platform::MessageBoxService& messageBox, const QString& text) {
    messageBox.show(text, QStringLiteral("Basketeer"), platform::MessageButtons::Ok,
                    platform::MessageIcon::Information);
}

bool PlayWave(platform::SoundService& sound, const QString& fileName) {
    const QFileInfo file(fileName);
    // A folder or a missing path both fail this test, so nothing is played.
    if (!file.isFile())
        return false;
    // The absolute path is taken against the working folder before the service gets it.
    sound.play(file.absoluteFilePath());
    return true;
}
