// The emulated FM band: the stations on the air and what a receiver tuned near one of them picks up.
#pragma once

#include <cstdint>
#include <istream>
#include <optional>
#include <string>
#include <vector>

namespace machine {

// The receivers' intermediate frequency: their local oscillator runs this far above the tuned one.
inline constexpr std::int64_t kIntermediateHz = 10'700'000;

struct Station {
    std::int64_t frequencyHz = 0;
    std::string name;
};

class RadioBand {
  public:
    // Half the width of the receivers' IF pass band: a carrier closer than this is received.
    static constexpr std::int64_t kCaptureHz = 100'000;
    // Frequencies a stations file may name.
    static constexpr std::int64_t kLowestHz = 60'000'000;
    static constexpr std::int64_t kHighestHz = 120'000'000;

    RadioBand() = default;
    explicit RadioBand(std::vector<Station> stations);

    // A handful of stations across 71.7-108 MHz.
    static RadioBand builtIn();

    // "frequency name" lines, the frequency in MHz ("95.5", "101.70"). Blank lines and lines
    // starting with '#' are skipped; each malformed line is skipped and described in problems.
    static RadioBand parse(std::istream& text, std::vector<std::string>& problems);

    const std::vector<Station>& stations() const { return m_stations; }

    // Tuned frequency minus the nearest carrier, when that carrier lies closer than captureHz.
    std::optional<std::int64_t> receivedOffsetHz(std::int64_t tunedHz,
                                                 std::int64_t captureHz = kCaptureHz) const;

  private:
    std::vector<Station> m_stations; // sorted by frequency
};

// "95.5" -> 95500000; empty for anything but digits with at most one point and six decimals.
std::optional<std::int64_t> parseMegahertz(const std::string& text);

} // namespace machine
