// The sound at the emulated sound card's recording inputs, as PCM samples.
//  - The tuner, on the line input: a steady sine whose pitch belongs to the received station,
//    kToneHzPerMHz Hz per MHz of the station's frequency (95.5 MHz sounds at 955 Hz), at
//    kToneLevel of full scale times the card's own volume control. Muted or without a station
//    the tuner gives only faint noise (kNoiseLevel).
//  - The microphone: while a channel's recording input switch selects it (mixer register 0x3D
//    left, 0x3E right, bit 0), mains hum of kHumHz at kHumLevel joins that channel.
// Mono is the mean of left and right.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/dos/LineInWire.h"
#include "platform/machine/TunerCardDevice.h"

namespace machine {

struct LineInInputs {
    TunerSound tuner;
    bool micLeft = false;
    bool micRight = false;
};

class LineInSignal {
  public:
    static constexpr double kToneHzPerMHz = 10.0;
    static constexpr double kToneLevel = 0.5;
    static constexpr double kHumHz = 50.0;
    static constexpr double kHumLevel = 0.2;
    static constexpr double kNoiseLevel = 0.002;

    explicit LineInSignal(const linein::Format& format);

    static double toneHz(std::int64_t stationHz) {
        return static_cast<double>(stationHz) * kToneHzPerMHz / 1e6;
    }

    const linein::Format& format() const { return m_format; }

    // Appends `frames` frames of what the inputs carry to `out`; the waves continue across calls.
    void render(const LineInInputs& inputs, std::size_t frames, std::vector<std::uint8_t>& out);

  private:
    double noise();
    void put(double value, std::vector<std::uint8_t>& out) const;

    linein::Format m_format;
    double m_tonePhase = 0; // in cycles
    double m_humPhase = 0;
    std::uint32_t m_noiseState = 0x12345678;
};

} // namespace machine
