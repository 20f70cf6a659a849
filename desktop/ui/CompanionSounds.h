#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

class ApplicationFolder;

// The companion's own sounds in its application folder: "shoplaunch1.wav" when it starts,
// "syncconfirm.wav" after a transfer and "buttonding.wav" for the grid editor's add box.
namespace CompanionSounds {

struct Sound {
    QString fileName;
    QByteArray (*wave)(); // synthesized only when it is needed
};

QList<Sound> sounds();

// Writes each sound that the folder does not hold yet; a file already there, the user's own
// or an older one, is kept as it is. Returns the names written. A sound that cannot be written
// is left out: a missing sound plays nothing.
QStringList putMissing(const ApplicationFolder& folder);

} // namespace CompanionSounds
