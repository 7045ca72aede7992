/*
 * Picks the capture source. A configured "linein" selects the line-in socket path in the device
 * directory, and any other non-empty value names an ALSA device. openCapture then opens whichever
 * kind was chosen.
 */
#include "platform/mm/CaptureSource.h"

#include <sys/stat.h>

#include "platform/dos/DeviceSocket.h"
#include "platform/mm/MmConfig.h"

namespace mm {

CaptureChoice chooseCapture() {
    const std::string lineIn = dos::deviceDirectory() + "/" + linein::kLineInName;
    const std::string configured = configuredCaptureDevice();
    if (configured == "linein") {
        return {CaptureChoice::Kind::LineIn, lineIn};
    }
    if (!configured.empty()) {
        return {CaptureChoice::Kind::Alsa, configured};
    }
    struct stat info {};
    // Only a socket at that path selects the line-in; a missing path or another file type falls
    // back to ALSA.
    if (::stat(lineIn.c_str(), &info) == 0 && S_ISSOCK(info.st_mode)) {
        return {CaptureChoice::Kind::LineIn, lineIn};
    }
    return {CaptureChoice::Kind::Alsa, "default"};
}

std::unique_ptr<CaptureSource> openCapture(const CaptureChoice& choice, const PcmFormat& format) {
    return choice.kind == CaptureChoice::Kind::LineIn ? openLineIn(choice.name, format)
                                                      : openAlsa(choice.name, format);
}

} // namespace mm
