/*
 * Turns a list of tones into a finished wave file in two steps. renderTones adds each tone into a
 * floating-point mix sized to the latest tone end, then scales the whole mix so its loudest sample
 * sits at 80 % of the 16-bit range. waveFile then puts a 44-byte RIFF header in front of those
 * samples. Both steps take a sample rate, and the caller must pass the same one to each.
 */
#include "platform/sound/WaveSynth.h"

#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace wavesynth {
namespace {

constexpr double kAttack = 0.004;  // seconds
constexpr double kRelease = 0.012; // seconds
constexpr double kPeak = 0.8;

// The level rises linearly over the first 4 ms, falls exponentially with decay as the time
// constant, and falls linearly to zero over the last 12 ms; at t = 0.002 the rise alone gives 0.5.
double envelope(const Tone& tone, double t) {
    double level = 1.0;
    if (t < kAttack)
        level = t / kAttack;
    if (tone.decay > 0)
        level *= std::exp(-t / tone.decay);
    const double left = tone.length - t;
    if (left < kRelease)
        level *= std::max(left, 0.0) / kRelease;
    return level;
}

void addTone(std::vector<double>& mix, const Tone& tone, int sampleRate) {
    // Start and length become sample indices by rounding: a tone starting at 0.30 s starts at
    // sample 6615 at 22050 Hz.
    const auto first = static_cast<std::size_t>(std::lround(tone.start * sampleRate));
    const auto count = static_cast<std::size_t>(std::lround(tone.length * sampleRate));
    // The phase is summed sample by sample so that a gliding pitch stays smooth.
    double phase = 0;
    // Rounding start and length separately can reach one sample past the mix's rounded end, so the
    // mix size also bounds the loop.
    for (std::size_t i = 0; i < count && first + i < mix.size(); ++i) {
        const double t = static_cast<double>(i) / sampleRate;
        // The pitch moves linearly over the tone; the pop's glide from 520 to 1040 Hz gives 780 Hz
        // halfway through.
        const double frequency =
            tone.frequency + (tone.endFrequency - tone.frequency) * (t / tone.length);
        double value = 0;
        for (const Partial& partial : tone.partials)
            value += partial.level * std::sin(phase * partial.ratio);
        mix[first + i] += tone.level * envelope(tone, t) * value;
        // The phase is advanced after use, so each tone's first sample is sin(0) = 0.
        phase += 2 * std::numbers::pi * frequency / sampleRate;
    }
}

void appendTag(QByteArray& bytes, const char (&tag)[5]) {
    bytes.append(tag, 4);
}

template <typename Number> void appendLittleEndian(QByteArray& bytes, Number value) {
    const Number stored = qToLittleEndian(value);
    bytes.append(reinterpret_cast<const char*>(&stored), sizeof stored);
}

} // namespace

std::vector<std::int16_t> renderTones(const std::vector<Tone>& tones, int sampleRate) {
    double end = 0;
    for (const Tone& tone : tones)
        end = std::max(end, tone.start + tone.length);
    std::vector<double> mix(static_cast<std::size_t>(std::lround(end * sampleRate)), 0.0);
    for (const Tone& tone : tones)
        addTone(mix, tone, sampleRate);

    double loudest = 0;
    for (double value : mix)
        loudest = std::max(loudest, std::abs(value));
    // A silent or empty mix keeps gain 0 instead of dividing by zero; a loudest value of 2.0 gives
    // a gain of about 13107, which makes that peak 26214.
    const double gain = loudest > 0 ? kPeak * 32767 / loudest : 0;
    std::vector<std::int16_t> samples(mix.size());
    std::transform(mix.begin(), mix.end(), samples.begin(), [gain](double value) {
        return static_cast<std::int16_t>(std::lround(value * gain));
    });
    return samples;
}

QByteArray waveFile(const std::vector<std::int16_t>& samples, int sampleRate) {
    constexpr std::uint16_t kPcm = 1;
    constexpr std::uint16_t kChannels = 1;
    constexpr std::uint16_t kBitsPerSample = 16;
    constexpr std::uint16_t kBlockAlign = kChannels * kBitsPerSample / 8;
    const auto dataSize = static_cast<std::uint32_t>(samples.size() * kBlockAlign);

    QByteArray bytes;
    bytes.reserve(static_cast<qsizetype>(44 + dataSize));
    appendTag(bytes, "RIFF");
    // The RIFF size counts everything after its own eight bytes: the 36 remaining header bytes
    // plus the samples.
    appendLittleEndian<std::uint32_t>(bytes, 36 + dataSize);
    appendTag(bytes, "WAVE");
    appendTag(bytes, "fmt ");
    appendLittleEndian<std::uint32_t>(bytes, 16);
    appendLittleEndian<std::uint16_t>(bytes, kPcm);
    appendLittleEndian<std::uint16_t>(bytes, kChannels);
    appendLittleEndian<std::uint32_t>(bytes, static_cast<std::uint32_t>(sampleRate));
    appendLittleEndian<std::uint32_t>(bytes, static_cast<std::uint32_t>(sampleRate) * kBlockAlign);
    appendLittleEndian<std::uint16_t>(bytes, kBlockAlign);
    appendLittleEndian<std::uint16_t>(bytes, kBitsPerSample);
    appendTag(bytes, "data");
    appendLittleEndian<std::uint32_t>(bytes, dataSize);
    for (std::int16_t sample : samples)
        appendLittleEndian<std::int16_t>(bytes, sample);
    return bytes;
}

} // namespace wavesynth
