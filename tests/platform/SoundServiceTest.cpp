#include "platform/services/QtServices.h"
#include "platform/sound/Chimes.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Whether a shared library whose file name holds the text is loaded into this process.
bool loaded(const char* name) {
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(name);
}

QString writeWave(const QTemporaryDir& folder, const QString& name, const QByteArray& wave) {
    const QString path = folder.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(wave) == wave.size());
    return path;
}

// The audio libraries come with the first sound, not with the program; a missing file loads
// nothing.
TEST(QtSoundService, TheFirstSoundLoadsTheAudioModule) {
    QTemporaryDir folder;
    const QString launch = writeWave(folder, QStringLiteral("launch.wav"), chimes::launch());
    platform::QtServices qt(platform::DeviceFolder(folder.path()));
    EXPECT_FALSE(loaded("libQt6Multimedia"));
    qt.services().sound.play(folder.filePath(QStringLiteral("missing.wav")));
    EXPECT_FALSE(loaded("libbasketeer-sound"));

    qt.services().sound.play(launch);
    EXPECT_TRUE(QTest::qWaitFor([] { return loaded("libbasketeer-sound"); }, 10000));
    EXPECT_TRUE(loaded("libQt6Multimedia"));
}

// A program that ends while its sound is still being read ends all the same: the audio
// system's reading thread could otherwise hold its exit for ever.
TEST(QtSoundService, AProgramEndingJustAfterASoundEnds) {
    QTemporaryDir folder;
    const QString launch = writeWave(folder, QStringLiteral("launch.wav"), chimes::launch());
    for (const int after : {0, 1, 3, 6, 10, 15, 25, 40}) {
        QProcess child;
        child.start(QStringLiteral(SOUND_CHILD), {launch, QString::number(after)});
        ASSERT_TRUE(child.waitForStarted());
        const bool ended = child.waitForFinished(10000);
        if (!ended)
            child.kill();
        EXPECT_TRUE(ended) << "ending " << after << " ms after the sound";
        EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardError().toStdString();
    }
}

} // namespace
