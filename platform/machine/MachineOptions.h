// What the host's command line says about the emulated machine, and the factory of its tuner card.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "TunerCardDevice.h"

namespace machine {

struct MachineOptions {
    std::string card = "fmi"; // --card: the card of card type 0
    std::string stationsFile; // --stations: "frequency name" lines; empty = the built-in band
};

// The card names --card accepts.
std::vector<std::string> knownCards();

// The card of that model jumpered at port; nullptr when the model is unknown.
std::unique_ptr<TunerCardDevice> makeTunerCard(const MachineOptions& options, std::uint16_t port);

} // namespace machine
