#include "platform/machine/cards/CardFactory.h"

#include <algorithm>
#include <cerrno>
#include <iostream>
#include <optional>
#include <sstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/machine/LatchCard.h"
#include "platform/machine/cards/Fmd2Card.h"
#include "platform/machine/cards/FmiCard.h"
#include "platform/machine/cards/FmrCard.h"

namespace machine {
namespace {

// A stations file larger than this is no band: a few hundred stations fill a few kilobytes.
constexpr std::size_t kMaxStationsFileBytes = 1 << 20;

// The stations file's text; empty, with why not, when it cannot be a band. Anything but a regular
// file is left unopened (a FIFO would block for ever, a device might act), judged again by what was
// opened, and never read past the limit.
std::optional<std::string> readStationsFile(const std::string& path, std::string& why) {
    const std::string named = "the stations file \"" + path + "\"";
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        why = "cannot read " + named;
        return std::nullopt;
    }
    const int fd =
        S_ISREG(info.st_mode) ? ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC) : -1;
    if (fd < 0 || ::fstat(fd, &info) != 0) {
        why = S_ISREG(info.st_mode) ? "cannot read " + named : named + " is not a regular file";
    } else if (!S_ISREG(info.st_mode)) {
        why = named + " is not a regular file";
    }
    std::optional<std::string> text;
    if (why.empty()) {
        text.emplace();
        std::vector<char> buffer(64 * 1024);
        ssize_t got = 0;
        while (text->size() <= kMaxStationsFileBytes &&
               ((got = ::read(fd, buffer.data(), buffer.size())) > 0 || (got < 0 && errno == EINTR))) {
            text->append(buffer.data(), static_cast<std::size_t>(std::max<ssize_t>(got, 0)));
        }
        if (text->size() > kMaxStationsFileBytes) {
            why = named + " is larger than 1 MB";
        } else if (got < 0) {
            why = "cannot read " + named;
        }
    }
    if (fd >= 0) {
        ::close(fd);
    }
    if (!why.empty()) {
        text.reset();
    }
    return text;
}

// The stations on the air: the built-in band, or the stations file with its bad lines reported.
std::shared_ptr<const RadioBand> loadBand(const std::string& stationsFile) {
    if (stationsFile.empty()) {
        return std::make_shared<const RadioBand>(RadioBand::builtIn());
    }
    std::string why;
    const std::optional<std::string> text = readStationsFile(stationsFile, why);
    if (!text) {
        std::cerr << "BRENLO: " << why << "; using the built-in band\n";
        return std::make_shared<const RadioBand>(RadioBand::builtIn());
    }
    std::istringstream lines(*text);
    std::vector<std::string> problems;
    auto band = std::make_shared<const RadioBand>(RadioBand::parse(lines, problems));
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
