#include "platform/mm/CaptureSource.h"

#include <cstdlib>

#include <sys/stat.h>

#include "platform/mm/MmConfig.h"

namespace mm {

std::string deviceDirectory() {
    for (const char* variable : {"TUNE_DEVICE_DIR", "XDG_RUNTIME_DIR"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0') {
            return value;
        }
    }
    return "/run/brenlo";
}

CaptureChoice chooseCapture() {
    const std::string lineIn = deviceDirectory() + "/" + linein::kLineInName;
    const std::string configured = configuredCaptureDevice();
    if (configured == "linein") {
        return {CaptureChoice::Kind::LineIn, lineIn};
    }
    if (!configured.empty()) {
        return {CaptureChoice::Kind::Alsa, configured};
    }
    struct stat info {};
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
