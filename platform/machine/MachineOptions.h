// What the host's command line says about the emulated machine (cards/CardFactory.h makes its card).
#pragma once

#include <string>

namespace machine {

struct MachineOptions {
    std::string card = "fmi"; // --card: the card of card type 0
    std::string stationsFile; // --stations: "frequency name" lines; empty = the built-in band
};

} // namespace machine
