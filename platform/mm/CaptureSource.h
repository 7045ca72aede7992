// Where a recording's sound comes from: an ALSA capture device or the emulated PC's line-in.
// Which one: the configured capture device ("linein" or an ALSA name); unset, the line-in when the
// device directory has one (BRENLO on the emulated PC), else the ALSA device "default".
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/dos/LineInWire.h"

namespace mm {

using PcmFormat = linein::Format;

class CaptureSource {
  public:
    virtual ~CaptureSource() = default;
    // Waits at most timeoutMs for sound and copies whole frames (8-bit unsigned or 16-bit signed
    // little-endian, interleaved) into buffer, which holds at least kMinReadBuffer bytes. Returns the
    // bytes copied, 0 when nothing came in time, or -1 when the source has failed or gone.
    virtual std::int64_t read(std::uint8_t* buffer, std::size_t size, int timeoutMs) = 0;

    static constexpr std::size_t kMinReadBuffer = linein::kMaxMessageBytes;
};

struct CaptureChoice {
    enum class Kind { LineIn, Alsa } kind = Kind::Alsa;
    std::string name; // the ALSA device, or the line-in socket's path
};

// The choice the rule above makes now.
CaptureChoice chooseCapture();

// nullptr when the source cannot be opened in that format.
std::unique_ptr<CaptureSource> openCapture(const CaptureChoice& choice, const PcmFormat& format);
std::unique_ptr<CaptureSource> openLineIn(const std::string& socketPath, const PcmFormat& format);
std::unique_ptr<CaptureSource> openAlsa(const std::string& device, const PcmFormat& format);

} // namespace mm
