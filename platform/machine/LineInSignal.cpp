/*
 * Synthesises the recording inputs as PCM: a tuner sine plus deterministic noise on both channels,
 * with mains hum added to each channel whose microphone switch is on. Phases and the noise state
 * persist across render calls, so consecutive blocks join without clicks.
 */
#include "platform/machine/LineInSignal.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace machine {

LineInSignal::LineInSignal(const linein::Format& format) : m_format(format) {}

double LineInSignal::noise() {
    // xorshift32: cheap, and the same noise every run.
    m_noiseState ^= m_noiseState << 13;
    m_noiseState ^= m_noiseState >> 17;
    m_noiseState ^= m_noiseState << 5;
    // Maps the 32-bit state onto -1..1, then scales it to kNoiseLevel.
    return (static_cast<double>(m_noiseState) / 4294967295.0 * 2.0 - 1.0) * kNoiseLevel;
}

void LineInSignal::put(double value, std::vector<std::uint8_t>& out) const {
    value = std::clamp(value, -1.0, 1.0);
    // 8-bit samples are unsigned around 128 (1.0 gives 255, 0 gives 128, -1.0 gives 1); 16-bit
    // ones are signed little-endian, so -1.0 gives -32767 stored as bytes 01 80.
    if (m_format.bits == 8) {
        out.push_back(static_cast<std::uint8_t>(std::lround(128.0 + value * 127.0)));
    } else {
        const auto sample = static_cast<std::int16_t>(std::lround(value * 32767.0));
        const auto bits = static_cast<std::uint16_t>(sample);
        out.push_back(static_cast<std::uint8_t>(bits & 0xFF));
        out.push_back(static_cast<std::uint8_t>(bits >> 8));
    }
}

void LineInSignal::render(const LineInInputs& inputs, std::size_t frames, std::vector<std::uint8_t>& out) {
    const bool toneOn = inputs.tuner.soundOn && inputs.tuner.stationHz.has_value();
    // Phase step in cycles per frame: a 95.5 MHz station sounds at 955 Hz, so at 44100 frames per
    // second the step is about 0.02166.
    const double toneStep = toneOn ? toneHz(*inputs.tuner.stationHz) / m_format.rate : 0.0;
    const double toneLevel = toneOn ? kToneLevel * std::clamp(inputs.tuner.gain, 0.0, 1.0) : 0.0;
    const double humStep = kHumHz / m_format.rate;
    constexpr double kTwoPi = 2.0 * std::numbers::pi;
    out.reserve(out.size() + frames * static_cast<std::size_t>(m_format.frameBytes()));
    for (std::size_t i = 0; i < frames; ++i) {
        const double line = toneLevel * std::sin(kTwoPi * m_tonePhase) + noise();
        const double hum = kHumLevel * std::sin(kTwoPi * m_humPhase);
        const double left = line + (inputs.micLeft ? hum : 0.0);
        const double right = line + (inputs.micRight ? hum : 0.0);
        if (m_format.channels == 1) {
            put((left + right) / 2.0, out);
        } else {
            put(left, out);
            put(right, out);
        }
        // Wrapping the phases to 0..1 keeps the sine argument small, so precision holds over long
        // recordings.
        m_tonePhase = std::fmod(m_tonePhase + toneStep, 1.0);
        m_humPhase = std::fmod(m_humPhase + humStep, 1.0);
    }
}

} // namespace machine
