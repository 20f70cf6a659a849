#include "desktop/ui/CompanionSounds.h"

#include "desktop/data/ApplicationFolder.h"
#include "platform/sound/Chimes.h"

#include <QFileInfo>
#include <QSaveFile>

namespace CompanionSounds {

QList<Sound> sounds() {
    return {
        {QStringLiteral("shoplaunch1.wav"), &chimes::launch},
        {QStringLiteral("syncconfirm.wav"), &chimes::syncConfirm},
        {QStringLiteral("buttonding.wav"), &chimes::ding},
    };
}

QStringList putMissing(const ApplicationFolder& folder) {
    QStringList written;
    for (const Sound& sound : sounds()) {
        const QString path = folder.filePath(sound.fileName);
        // A name taken by anything, even a folder or a broken link, is the user's.
        if (QFileInfo(path).exists() || QFileInfo(path).isSymLink())
            continue;
        // Written whole under a temporary name, so that a sound is never left half there.
        const QByteArray wave = sound.wave();
        QSaveFile file(path);
        if (file.open(QIODevice::WriteOnly) && file.write(wave) == wave.size() && file.commit())
            written.append(sound.fileName);
    }
    return written;
}

} // namespace CompanionSounds
