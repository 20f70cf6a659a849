#include "tools/devicefiles/DeviceFiles.h"

#include "tools/devicefiles/WaveSynth.h"

#include <QFile>

// The logo (drawn when the program is built) and the help page are compiled in.
static QByteArray compiledIn(const QString& name) {
    static const bool registered = [] {
        Q_INIT_RESOURCE(devicefiles);
        return true;
    }();
    (void)registered;
    QFile file(QStringLiteral(":/devicefiles/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

namespace devicefiles {
namespace {

using wavesynth::Partial;
using wavesynth::Tone;

// A soft bell: the tone, its octave and a faint twelfth.
const std::vector<Partial> kBell{{1.0, 1.0}, {2.0, 0.35}, {3.0, 0.12}};

Tone note(double start, double frequency, double length, double decay, double level) {
    return Tone{start, length, frequency, frequency, decay, level, kBell};
}

} // namespace

QByteArray launchSound() {
    // C, E, G and the C above, each ringing on under the next.
    return wavesynth::waveFile(wavesynth::renderTones({
        note(0.00, 523.25, 0.55, 0.22, 0.8),
        note(0.11, 659.26, 0.55, 0.22, 0.8),
        note(0.22, 783.99, 0.55, 0.24, 0.8),
        note(0.33, 1046.50, 0.62, 0.28, 0.9),
    }));
}

QByteArray menuPopSound() {
    return wavesynth::waveFile(wavesynth::renderTones({
        Tone{0.0, 0.075, 520.0, 1040.0, 0.05, 1.0, {{1.0, 1.0}, {2.0, 0.2}}},
    }));
}

QByteArray defaultSound() {
    return wavesynth::waveFile(wavesynth::renderTones({
        Tone{0.0, 0.09, 700.0, 440.0, 0.06, 1.0, {{1.0, 1.0}, {2.0, 0.2}}},
    }));
}

QByteArray buttonDingSound() {
    return wavesynth::waveFile(wavesynth::renderTones({
        note(0.0, 1567.98, 0.22, 0.07, 1.0),
    }));
}

QList<DeviceFile> deviceFiles() {
    return {
        {QStringLiteral("\\Windows\\basketeer4logo.bmp"),
         compiledIn(QStringLiteral("basketeer4logo.bmp"))},
        {QStringLiteral("\\Windows\\SHOPLAUNCH1.WAV"), launchSound()},
        {QStringLiteral("\\Windows\\MENUPOP.WAV"), menuPopSound()},
        {QStringLiteral("\\Windows\\DEFAULT.WAV"), defaultSound()},
        {QStringLiteral("\\Windows\\BUTTONDING.WAV"), buttonDingSound()},
        {QStringLiteral("\\Windows\\BasketeerHelp.htm"),
         compiledIn(QStringLiteral("BasketeerHelp.htm"))},
    };
}

} // namespace devicefiles
