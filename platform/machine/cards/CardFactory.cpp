#include "platform/machine/cards/CardFactory.h"

#include <fstream>
#include <iostream>

#include "platform/machine/LatchCard.h"
#include "platform/machine/cards/Fmd2Card.h"
#include "platform/machine/cards/FmiCard.h"
#include "platform/machine/cards/FmrCard.h"

namespace machine {
namespace {

// The stations on the air: the built-in band, or the stations file with its bad lines reported.
std::shared_ptr<const RadioBand> loadBand(const std::string& stationsFile) {
    if (stationsFile.empty()) {
        return std::make_shared<const RadioBand>(RadioBand::builtIn());
    }
    std::ifstream file(stationsFile);
    if (!file) {
        std::cerr << "BRENLO: cannot read the stations file \"" << stationsFile
                  << "\"; using the built-in band\n";
        return std::make_shared<const RadioBand>(RadioBand::builtIn());
    }
    std::vector<std::string> problems;
    auto band = std::make_shared<const RadioBand>(RadioBand::parse(file, problems));
    for (const std::string& problem : problems) {
        std::cerr << "BRENLO: " << stationsFile << ", " << problem << '\n';
    }
    return band;
}

} // namespace

std::vector<std::string> knownCards() {
    return {"latch", "fmi", "fmd2", "fmr"};
}

std::unique_ptr<TunerCardDevice> makeTunerCard(const MachineOptions& options, std::uint16_t port) {
    if (options.card == "latch") {
        return std::make_unique<LatchCard>(port);
    }
    if (options.card == "fmi") {
        return std::make_unique<FmiCard>(port, loadBand(options.stationsFile));
    }
    if (options.card == "fmd2") {
        return std::make_unique<Fmd2Card>(port, loadBand(options.stationsFile));
    }
    if (options.card == "fmr") {
        return std::make_unique<FmrCard>(port, loadBand(options.stationsFile));
    }
    return nullptr;
}

} // namespace machine
