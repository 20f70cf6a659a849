/*
 * Tests the synthesized sounds and the device-file writer. Wave parses a RIFF byte array field by
 * field in little-endian order, so the tests can check the header that wavesynth::waveFile builds
 * and the length, peak and end samples of each chime. The DeviceFileWriterTest fixture points a
 * DeviceFileWriter at a temporary device root and checks that write puts the six files under
 * Windows, keeps files already there (found in any letter case) unless replace is true, and
 * reports a folder it cannot create.
 */
#include "tools/devicefiles/DeviceFiles.h"
#include "tools/devicefiles/DeviceFileWriter.h"
#include "platform/sound/Chimes.h"
#include "platform/sound/WaveSynth.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace {

// A wave file read back by its header fields.
struct Wave {
    QByteArray riff, wave, fmt, data;
    quint32 riffSize = 0, fmtSize = 0, sampleRate = 0, byteRate = 0, dataSize = 0;
    quint16 format = 0, channels = 0, blockAlign = 0, bits = 0;
    std::vector<qint16> samples;

    // Reads the fields in the order of a 44-byte PCM header with no extra chunks, then takes every
    // remaining complete 16-bit sample.
    explicit Wave(const QByteArray& bytes) {
        QDataStream in(bytes);
        in.setByteOrder(QDataStream::LittleEndian);
        const auto tag = [&in] {
            QByteArray text(4, '\0');
            in.readRawData(text.data(), 4);
            return text;
        };
        riff = tag();
        in >> riffSize;
        wave = tag();
        fmt = tag();
        in >> fmtSize >> format >> channels >> sampleRate >> byteRate >> blockAlign >> bits;
        data = tag();
        in >> dataSize;
        qint16 sample = 0;
        // A trailing odd byte makes the last read fail, so that half sample is not kept and the
        // loop ends.
        while (!in.atEnd() && in.status() == QDataStream::Ok) {
            in >> sample;
            if (in.status() == QDataStream::Ok)
                samples.push_back(sample);
        }
    }
    // For one channel the length is the sample count over the rate, e.g. 8000 samples at 8000 Hz
    // give 1.0 s.
    double seconds() const { return static_cast<double>(samples.size()) / sampleRate; }
    int peak() const {
        int loudest = 0;
        for (qint16 sample : samples)
            loudest = std::max(loudest, std::abs(static_cast<int>(sample)));
        return loudest;
    }
};

TEST(WaveSynth, WaveFileHeaderDescribes16BitMonoPcm) {
    // The extremes 32767 and -32768 check that samples pass through without clipping or sign
    // trouble.
    const std::vector<std::int16_t> samples{0, 1000, -1000, 32767, -32768};
    const QByteArray bytes = wavesynth::waveFile(samples, 8000);
    // 44 header bytes plus 5 samples of 2 bytes each.
    ASSERT_EQ(bytes.size(), 44 + 10);
    const Wave wave(bytes);
    EXPECT_EQ(wave.riff, "RIFF");
    // The RIFF size counts everything after its own 8 bytes: 36 header bytes plus the 10 data
    // bytes.
    EXPECT_EQ(wave.riffSize, 36u + 10u);
    EXPECT_EQ(wave.wave, "WAVE");
    EXPECT_EQ(wave.fmt, "fmt ");
    EXPECT_EQ(wave.fmtSize, 16u);
    // Format 1 is uncompressed PCM.
    EXPECT_EQ(wave.format, 1u);
    EXPECT_EQ(wave.channels, 1u);
    EXPECT_EQ(wave.sampleRate, 8000u);
    // Byte rate is sample rate times block align: 8000 × 2 = 16000 for 16-bit mono.
    EXPECT_EQ(wave.byteRate, 16000u);
    EXPECT_EQ(wave.blockAlign, 2u);
    EXPECT_EQ(wave.bits, 16u);
    EXPECT_EQ(wave.data, "data");
    EXPECT_EQ(wave.dataSize, 10u);
    EXPECT_EQ(wave.samples, std::vector<qint16>(samples.begin(), samples.end()));
}

// Each sound: its length, a peak at 80 % of full scale, and no click at either end.
TEST(WaveSynth, TheSoundsAreShortCleanAndNotClipped) {
    struct Case {
        const char* name;
        QByteArray bytes;
        double shortest, longest;
    };
    // Each case gives one chime's allowed length in seconds; the name only labels a failure.
    const Case cases[] = {
        {"SHOPLAUNCH1", chimes::launch(), 0.6, 1.5},
        {"MENUPOP", chimes::pop(), 0.03, 0.2},
        {"DEFAULT", chimes::blip(), 0.03, 0.2},
        {"BUTTONDING", chimes::ding(), 0.05, 0.35},
        {"SYNCCONFIRM", chimes::syncConfirm(), 0.5, 1.2},
    };
    for (const Case& c : cases) {
        const Wave wave(c.bytes);
        EXPECT_EQ(wave.sampleRate, static_cast<quint32>(wavesynth::kSampleRate)) << c.name;
        // Two bytes per sample, so the declared data size must match the samples actually read.
        EXPECT_EQ(wave.dataSize, wave.samples.size() * 2) << c.name;
        EXPECT_GE(wave.seconds(), c.shortest) << c.name;
        EXPECT_LE(wave.seconds(), c.longest) << c.name;
        // 0.8 × 32767 is about 26214; the tolerance of 2 allows a small rounding difference.
        EXPECT_NEAR(wave.peak(), 0.8 * 32767, 2) << c.name;
        // An end sample within 300 of zero means the sound starts and stops near silence, so
        // playback does not click.
        EXPECT_LT(std::abs(wave.samples.front()), 300) << c.name;
        EXPECT_LT(std::abs(wave.samples.back()), 300) << c.name;
    }
}

TEST(WaveSynth, SilenceStaysSilent) {
    const auto samples = wavesynth::renderTones({{0.0, 0.01, 440, 440, 0, 0.0, {{1.0, 1.0}}}});
    EXPECT_EQ(samples.size(), 221u);
    // Every sample must be exactly zero, not merely quiet.
    EXPECT_TRUE(std::all_of(samples.begin(), samples.end(), [](auto s) { return s == 0; }));
}

class DeviceFileWriterTest : public ::testing::Test {
  protected:
    QString local(const QString& name) const {
        // Path of a file in the exact-case Windows folder under the temporary root.
        return root.filePath(QStringLiteral("Windows/") + name);
    }
    // A missing or unreadable file gives an empty array, so the comparison fails instead of the
    // test stopping.
    static QByteArray read(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // A new writer for each call; it holds only the device folder, so no state carries from one
    // write to the next.
    DeviceFileWriter writer() const {
        return DeviceFileWriter(platform::DeviceFolder(root.path()));
    }

    // The temporary root and everything in it is removed when the fixture ends.
    QTemporaryDir root;
};

TEST_F(DeviceFileWriterTest, WritesTheLogoSoundsAndHelpPage) {
    // replace is false, but the root is empty, so all six files are written and none kept.
    const auto outcome = writer().write(devicefiles::deviceFiles(), false);
    EXPECT_TRUE(outcome.error.isEmpty()) << outcome.error.toStdString();
    EXPECT_EQ(outcome.written.size(), 6);
    EXPECT_TRUE(outcome.kept.isEmpty());

    QStringList names = QDir(root.filePath(QStringLiteral("Windows"))).entryList(QDir::Files);
    // Case-sensitive sorting puts upper-case letters before lower-case, giving the order checked
    // below.
    names.sort(Qt::CaseSensitive);
    EXPECT_EQ(names.join(' ').toStdString(), "BUTTONDING.WAV BasketeerHelp.htm DEFAULT.WAV "
                                             "MENUPOP.WAV SHOPLAUNCH1.WAV basketeer4logo.bmp");

    QImage logo;
    ASSERT_TRUE(logo.load(local(QStringLiteral("basketeer4logo.bmp")), "BMP"));
    EXPECT_EQ(logo.size(), QSize(224, 176));

    const QByteArray help = read(local(QStringLiteral("BasketeerHelp.htm")));
    // The help page must have the contents anchor and every listed topic.
    EXPECT_TRUE(help.contains("<a name=\"Main_Contents\">"));
    for (const char* topic :
         {"SnapAdd", "Need", "Dept:", "Arrange Departments", "Clear List", "Copy List", "Options"})
        EXPECT_TRUE(help.contains(topic)) << topic;

    EXPECT_EQ(Wave(read(local(QStringLiteral("BUTTONDING.WAV")))).riff, "RIFF");
}

TEST_F(DeviceFileWriterTest, KeepsTheUsersFilesUnlessReplacingIsAsked) {
    // the user's own sound, in a folder named in other letter case
    ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("WINDOWS")));
    // The file sits in WINDOWS under a lower-case name, so DeviceFolder must find it without
    // regard to case.
    const QString own = root.filePath(QStringLiteral("WINDOWS/buttonding.wav"));
    {
        QFile file(own);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("my own ding");
    }

    auto outcome = writer().write(devicefiles::deviceFiles(), false);
    EXPECT_TRUE(outcome.error.isEmpty());
    // The handheld name resolved to the existing file, so kept holds that exact path and the other
    // five are written beside it.
    EXPECT_EQ(outcome.kept, QStringList{own});
    EXPECT_EQ(outcome.written.size(), 5);
    EXPECT_EQ(read(own), "my own ding");
    // Only WINDOWS exists, so the new files went into it rather than into a new Windows folder.
    EXPECT_EQ(QDir(root.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("WINDOWS")})
        << "no second Windows folder";

    // A second run finds all six present and writes nothing.
    outcome = writer().write(devicefiles::deviceFiles(), false);
    EXPECT_EQ(outcome.kept.size(), 6);
    EXPECT_TRUE(outcome.written.isEmpty());

    // With replace true every file is rewritten, the user's ding included.
    outcome = writer().write(devicefiles::deviceFiles(), true);
    EXPECT_EQ(outcome.written.size(), 6);
    EXPECT_EQ(read(own), chimes::ding());
}

TEST_F(DeviceFileWriterTest, ReportsAFolderThatCannotBeMade) {
    // a plain file where the Windows folder should be
    QFile blocker(root.filePath(QStringLiteral("Windows")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const auto outcome = writer().write(devicefiles::deviceFiles(), true);
    EXPECT_FALSE(outcome.error.isEmpty());
    EXPECT_TRUE(outcome.written.isEmpty());
}

} // namespace
