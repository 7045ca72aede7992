/*
 * Dispatches MCI command strings for the waveaudio device type to open devices kept in one
 * process-wide table keyed by alias. sendString parses the string and holds the table's mutex for
 * the whole command. It handles open and close itself and hands every other listed device verb to
 * the device found under the alias. Device ids come from a counter that skips 0. Removing a device
 * from the table destroys it. The work-path system value is read from and written to the settings
 * file.
 */
#include "platform/mm/Mci.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>

#include "platform/mm/MciCommand.h"
#include "platform/mm/MmConfig.h"
#include "platform/mm/Notify.h"
#include "platform/mm/WaveAudioDevice.h"

namespace mm {
namespace {

constexpr const char* kWaveAudio = "waveaudio";

// Process-wide table of open devices; sendString and closeAllDevices hold the mutex while they use
// it.
struct Devices {
    std::mutex mutex;                                                // one command at a time
    std::map<std::string, std::unique_ptr<WaveAudioDevice>> byAlias; // lower-case alias
    // Next id to hand out; after 65535 the counter wraps to 0, which open skips.
    std::uint16_t nextId = 1;
};

Devices& devices() {
    static Devices instance;
    return instance;
}

std::uint32_t open(Devices& all, const MciCommand& command, NotifyTarget target, std::uint16_t userWord) {
    if (command.target.empty()) {
        return kErrMissingParameter;
    }
    if (lowerCase(command.target) != kWaveAudio) {
        return kErrUnknownDevice;
    }
    std::string alias = kWaveAudio;
    const auto& words = command.words;
    // The parser has already lowered the words, so an alias sent as "A" is stored as "a" and found
    // again through lowerCase of the target. "shareable" is accepted and has no effect.
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (words[i] == "alias") {
            if (++i == words.size()) {
                return kErrMissingParameter;
            }
            alias = words[i];
        } else if (words[i] != "shareable") {
            return kErrUnrecognizedKeyword;
        }
    }
    if (all.byAlias.contains(alias)) {
        return kErrDuplicateAlias;
    }
    // A wrapped counter gives 0, so a second id is drawn: with nextId at 0 the device gets id 1
    // and nextId becomes 2.
    std::uint16_t id = all.nextId++;
    if (id == 0) {
        id = all.nextId++;
    }
    all.byAlias[alias] = std::make_unique<WaveAudioDevice>(id);
    if (command.notify) {
        postNotify(target, kNotifySuccessful, userWord, id);
    }
    return kNoError;
}

} // namespace

std::uint32_t sendString(std::string_view command, std::string& answer, NotifyTarget target,
                         std::uint16_t userWord) {
    answer.clear();
    const auto parsed = parseCommand(command);
    if (!parsed) {
        return kErrUnrecognizedCommand;
    }
    auto& all = devices();
    const std::lock_guard lock(all.mutex);
    // open comes before the verb list because its target names a device type, not an alias that
    // must already be open.
    if (parsed->verb == "open") {
        return open(all, *parsed, target, userWord);
    }
    static const char* const kDeviceVerbs[] = {"close", "set",  "load",   "record",
                                               "stop",  "save", "status", "setpositionadvise"};
    // A verb missing from this list is rejected here, before any alias lookup.
    if (std::find(std::begin(kDeviceVerbs), std::end(kDeviceVerbs), parsed->verb) == std::end(kDeviceVerbs)) {
        return kErrUnrecognizedCommand;
    }
    if (parsed->target.empty()) {
        return kErrMissingParameter;
    }
    const auto it = all.byAlias.find(lowerCase(parsed->target));
    if (it == all.byAlias.end()) {
        return kErrNotOpen;
    }
    if (parsed->verb == "close") {
        if (!parsed->words.empty()) {
            return kErrUnrecognizedKeyword;
        }
        // The id is read before erase, because erase destroys the device; its destructor then
        // closes again without notifications.
        const std::uint16_t id = it->second->id();
        it->second->close(true);
        all.byAlias.erase(it);
        if (parsed->notify) {
            postNotify(target, kNotifySuccessful, userWord, id);
        }
        return kNoError;
    }
    return it->second->run(*parsed, answer, target, userWord);
}

std::string errorString(std::uint32_t code) {
    return errorText(code);
}

std::uint32_t querySysValue(int index, std::string& value) {
    if (index != kSysValueWorkPath) {
        return kErrUnknownSystemValue;
    }
    value = workPath();
    // The folder reported is one that exists, so that setting it back later succeeds.
    std::error_code ignored;
    // Errors from creating the folder are ignored; the path is reported either way.
    std::filesystem::create_directories(value, ignored);
    return kNoError;
}

std::uint32_t setSysValue(int index, const std::string& value) {
    if (index != kSysValueWorkPath) {
        return kErrUnknownSystemValue;
    }
    if (workPathProblem(value) != nullptr) {
        return kErrInvalidWorkPath;
    }
    return writeConfigValue("workpath", value) ? kNoError : kErrConfigWrite;
}

void closeAllDevices() {
    auto& all = devices();
    const std::lock_guard lock(all.mutex);
    // Destroying each device closes it without posting notifications.
    all.byAlias.clear();
}

} // namespace mm
