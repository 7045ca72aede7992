// The tuner cards the emulated PC's slot can hold, made by name.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/machine/MachineOptions.h"
#include "platform/machine/TunerCardDevice.h"

namespace machine {

// The card names --card accepts.
std::vector<std::string> knownCards();

// The card of that model jumpered at port; nullptr when the model is unknown.
std::unique_ptr<TunerCardDevice> makeTunerCard(const MachineOptions& options, std::uint16_t port);

} // namespace machine
