#pragma once

#include <QByteArray>

#include <cstdint>
#include <vector>

// Small sounds made from sine tones, and the 16-bit PCM wave file that holds them.
namespace wavesynth {

inline constexpr int kSampleRate = 22050;

// One partial of a tone: a multiple of the tone's frequency and its level against the first.
struct Partial {
    double ratio;
    double level;
};

// A tone that starts softly, fades away and ends without a click. Its pitch glides from
// frequency to endFrequency.
struct Tone {
    double start;        // seconds from the start of the sound
    double length;       // seconds
    double frequency;    // hertz at the start
    double endFrequency; // hertz at the end
    double decay;        // seconds for the level to fall to about a third; 0 keeps it steady
    double level;        // against the other tones of the sound
    std::vector<Partial> partials{{1.0, 1.0}};
};

// Mixes the tones into mono samples, the loudest peak at 80 % of full scale.
std::vector<std::int16_t> renderTones(const std::vector<Tone>& tones, int sampleRate = kSampleRate);

// A RIFF wave file: PCM, one channel, 16 bits, little-endian.
QByteArray waveFile(const std::vector<std::int16_t>& samples, int sampleRate = kSampleRate);

} // namespace wavesynth
