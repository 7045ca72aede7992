// The command line of BRENLO:
//   BRENLO [--device-dir DIR] [--hardware emulated|ports] [--card NAME] [--stations FILE] [--] [SBPORT
//   [TUNERPORT]]
// Host options come first and are not part of the boot line the driver sees.
#pragma once

#include <string>
#include <variant>
#include <vector>

#include "platform/machine/MachineOptions.h"

namespace devhost {

struct HostOptions {
    enum class Hardware { Emulated, Ports };

    std::string programPath;
    std::string deviceDir; // empty: from the environment
    Hardware hardware = Hardware::Emulated;
    machine::MachineOptions machine;
    std::vector<std::string> bootArguments;
};

// The options, or the text of what is wrong with them.
std::variant<HostOptions, std::string> parseHostOptions(const std::vector<std::string>& argv);

std::string usageText();

// The program path (its blanks made '_'), then each boot argument behind a single blank, as a DEVICE=
// line gives them.
std::string initText(const HostOptions& options);

} // namespace devhost
