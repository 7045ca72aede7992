/*
 * Splits argv into host options and boot arguments. Options are read until "--" or the first word
 * that does not start with "--". Each option takes its value either after '=' or from the next
 * word. The remaining words become the boot arguments, and initText joins them behind the program
 * path as one DEVICE= style line.
 */
#include "platform/devhost/HostOptions.h"

#include <algorithm>
#include <optional>

#include "platform/machine/cards/CardFactory.h"

namespace devhost {
namespace {

// The separator goes only between words: {"a","b"} with "|" gives "a|b", and an empty list gives
// "".
std::string joined(const std::vector<std::string>& words, const char* separator) {
    std::string text;
    for (const std::string& word : words) {
        text += text.empty() ? "" : separator;
        text += word;
    }
    return text;
}

} // namespace

std::string usageText() {
    return "usage: BRENLO [--device-dir DIR] [--hardware emulated|ports] [--card " +
           joined(machine::knownCards(), "|") + "] [--stations FILE] [--] [SBPORT [TUNERPORT]]\n";
}

std::variant<HostOptions, std::string> parseHostOptions(const std::vector<std::string>& argv) {
    HostOptions options;
    // An empty argv falls back to "BRENLO", and i then starts past the end.
    options.programPath = argv.empty() ? "BRENLO" : argv.front();
    std::size_t i = 1;
    for (; i < argv.size(); ++i) {
        const std::string& word = argv[i];
        if (word == "--") {
            ++i;
            break;
        }
        // Checks for a "--" prefix, so "-x" or a plain word ends the options.
        if (word.rfind("--", 0) != 0) {
            break; // the first boot argument
        }
        std::string name = word;
        std::optional<std::string> value;
        if (const auto equals = word.find('='); equals != std::string::npos) {
            name = word.substr(0, equals);
            value = word.substr(equals + 1);
        } else if (i + 1 < argv.size()) {
            // Without '=', the next word is taken as the value even if it starts with "--":
            // "--card --stations" reports "unknown card --stations".
            value = argv[++i];
        }
        // The name is checked after the value was taken, so "--foo bar" consumes "bar" and reports
        // the unknown option.
        if (name != "--device-dir" && name != "--hardware" && name != "--card" && name != "--stations") {
            return "unknown option " + name;
        }
        // Only a bare option as the last word has no value. "--device-dir=" has an empty value and
        // is refused below.
        if (!value) {
            return "option " + name + " needs a value";
        }
        if (name == "--device-dir") {
            if (value->empty()) {
                return "--device-dir needs a directory";
            }
            options.deviceDir = *value;
        } else if (name == "--hardware") {
            if (*value == "emulated") {
                options.hardware = HostOptions::Hardware::Emulated;
            } else if (*value == "ports") {
                options.hardware = HostOptions::Hardware::Ports;
            } else {
                return "--hardware is emulated or ports, not " + *value;
            }
        } else if (name == "--card") {
            const auto cards = machine::knownCards();
            if (std::find(cards.begin(), cards.end(), *value) == cards.end()) {
                return "unknown card " + *value + " (known: " + joined(cards, ", ") + ")";
            }
            options.machine.card = *value;
        } else {
            // The only name left here is --stations.
            options.machine.stationsFile = *value;
        }
    }
    // min keeps the start within argv: with an empty argv, i is 1, so the list of boot arguments
    // is empty.
    options.bootArguments.assign(argv.begin() + static_cast<std::ptrdiff_t>(std::min(i, argv.size())),
                                 argv.end());
    return options;
}

std::string initText(const HostOptions& options) {
    // A DEVICE= line ends the path at its first blank, so a blank inside it would start the ports.
    std::string text = options.programPath;
    // Example: "/opt/my dir/BRENLO" becomes "/opt/my_dir/BRENLO". The boot arguments themselves
    // are not changed.
    std::replace(text.begin(), text.end(), ' ', '_');
    for (const std::string& argument : options.bootArguments) {
        text += ' ';
        text += argument;
    }
    return text;
}

} // namespace devhost
