#include "platform/sound/Chimes.h"

#include "platform/sound/WaveSynth.h"

namespace chimes {
namespace {

using wavesynth::Partial;
using wavesynth::Tone;

// A soft bell: the tone, its octave and a faint twelfth.
const std::vector<Partial> kBell{{1.0, 1.0}, {2.0, 0.35}, {3.0, 0.12}};

Tone note(double start, double frequency, double length, double decay, double level) {
    return Tone{start, length, frequency, frequency, decay, level, kBell};
}

} // namespace

QByteArray launch() {
    // C, E, G and the C above, each ringing on under the next.
    return wavesynth::waveFile(wavesynth::renderTones({
        note(0.00, 523.25, 0.55, 0.22, 0.8),
        note(0.11, 659.26, 0.55, 0.22, 0.8),
        note(0.22, 783.99, 0.55, 0.24, 0.8),
        note(0.33, 1046.50, 0.62, 0.28, 0.9),
    }));
}

QByteArray pop() {
    return wavesynth::waveFile(wavesynth::renderTones({
        Tone{0.0, 0.075, 520.0, 1040.0, 0.05, 1.0, {{1.0, 1.0}, {2.0, 0.2}}},
    }));
}

QByteArray blip() {
    return wavesynth::waveFile(wavesynth::renderTones({
        Tone{0.0, 0.09, 700.0, 440.0, 0.06, 1.0, {{1.0, 1.0}, {2.0, 0.2}}},
    }));
}

QByteArray ding() {
    return wavesynth::waveFile(wavesynth::renderTones({
        note(0.0, 1567.98, 0.22, 0.07, 1.0),
    }));
}

QByteArray syncConfirm() {
    // G then the C above, then both ringing together with the E between them.
    return wavesynth::waveFile(wavesynth::renderTones({
        note(0.00, 783.99, 0.30, 0.12, 0.8),
        note(0.14, 1046.50, 0.30, 0.12, 0.8),
        note(0.30, 783.99, 0.50, 0.20, 0.6),
        note(0.30, 987.77, 0.50, 0.20, 0.6),
        note(0.30, 1318.51, 0.50, 0.20, 0.6),
    }));
}

} // namespace chimes
