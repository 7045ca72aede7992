#include "platform/mm/WaveAudioDevice.h"

#include "platform/mm/MmConfig.h"
#include "platform/mm/Notify.h"

namespace mm {
namespace {

constexpr std::uint64_t kMmTimePerSecond = 3000;

std::uint64_t bytesPerSecond(const PcmFormat& format) {
    return static_cast<std::uint64_t>(format.rate) * static_cast<std::uint64_t>(format.frameBytes());
}

std::optional<TimeFormat> timeFormatNamed(const std::string& name) {
    if (name == "milliseconds" || name == "ms") {
        return TimeFormat::Milliseconds;
    }
    if (name == "mmtime") {
        return TimeFormat::MmTime;
    }
    if (name == "bytes") {
        return TimeFormat::Bytes;
    }
    if (name == "samples") {
        return TimeFormat::Samples;
    }
    return std::nullopt;
}

} // namespace

std::uint64_t bytesToTime(std::uint64_t bytes, const PcmFormat& format, TimeFormat timeFormat) {
    switch (timeFormat) {
    case TimeFormat::Bytes:
        return bytes;
    case TimeFormat::Samples:
        return bytes / static_cast<std::uint64_t>(format.frameBytes());
    case TimeFormat::MmTime:
        return bytes * kMmTimePerSecond / bytesPerSecond(format);
    case TimeFormat::Milliseconds:
        break;
    }
    return bytes * 1000 / bytesPerSecond(format);
}

std::uint64_t timeToMs(std::uint64_t value, const PcmFormat& format, TimeFormat timeFormat) {
    switch (timeFormat) {
    case TimeFormat::Bytes:
        return value * 1000 / bytesPerSecond(format);
    case TimeFormat::Samples:
        return value * 1000 / static_cast<std::uint64_t>(format.rate);
    case TimeFormat::MmTime:
        return value * 1000 / kMmTimePerSecond;
    case TimeFormat::Milliseconds:
        break;
    }
    return value;
}

WaveAudioDevice::WaveAudioDevice(std::uint16_t id) : id_(id) {}

WaveAudioDevice::~WaveAudioDevice() {
    close(false);
}

std::uint32_t WaveAudioDevice::run(const MciCommand& command, std::string& answer, NotifyTarget target,
                                   std::uint16_t userWord) {
    const std::string& verb = command.verb;
    std::uint32_t result = kErrUnrecognizedCommand;
    if (verb == "set") {
        result = set(command);
    } else if (verb == "load") {
        bool wait = false;
        bool notify = false;
        const std::string name = takeFileName(command, wait, notify);
        if (name.empty()) {
            return kErrMissingParameter;
        }
        if (capturing()) {
            return kErrWrongState;
        }
        fileName_ = name;
        if (notify) {
            postNotify(target, kNotifySuccessful, userWord, id_);
        }
        return kNoError;
    } else if (verb == "record") {
        return record(command, target, userWord);
    } else if (verb == "stop") {
        result = command.words.empty() ? kNoError : kErrUnrecognizedKeyword;
        if (result == kNoError && capturing()) {
            endCapture(kNotifyAborted, true);
        }
    } else if (verb == "save") {
        result = save(command);
    } else if (verb == "status") {
        result = status(command, answer);
    } else if (verb == "setpositionadvise") {
        result = positionAdvise(command, target, userWord);
    }
    if (result == kNoError && command.notify) {
        postNotify(target, kNotifySuccessful, userWord, id_);
    }
    return result;
}

std::uint32_t WaveAudioDevice::set(const MciCommand& command) {
    const auto& words = command.words;
    if (words.empty()) {
        return kErrMissingParameter;
    }
    if (words[0] == "time" || (words[0] == "format" && words.size() >= 2 && words[1] == "tag")) {
        const bool time = words[0] == "time";
        if (words.size() < 2 || words[1] != (time ? "format" : "tag")) {
            return kErrUnrecognizedKeyword;
        }
        if (words.size() < 3) {
            return kErrMissingParameter;
        }
        if (words.size() > 3) {
            return kErrUnrecognizedKeyword;
        }
        if (!time) {
            if (capturing()) {
                return kErrWrongState;
            }
            return words[2] == "pcm" ? kNoError : kErrOutOfRange;
        }
        const auto format = timeFormatNamed(words[2]);
        if (!format) {
            return kErrOutOfRange;
        }
        advise_->timeFormat = *format;
        return kNoError;
    }
    PcmFormat format = format_;
    int* field = nullptr;
    if (words[0] == "channels") {
        field = &format.channels;
    } else if (words[0] == "samplespersec") {
        field = &format.rate;
    } else if (words[0] == "bitspersample") {
        field = &format.bits;
    } else {
        return kErrUnrecognizedKeyword;
    }
    if (words.size() < 2) {
        return kErrMissingParameter;
    }
    if (words.size() > 2) {
        return kErrUnrecognizedKeyword;
    }
    const auto value = parseNumber(words[1]);
    if (!value) {
        return kErrBadNumber;
    }
    *field = static_cast<int>(*value);
    if (!linein::supported(format)) {
        return kErrOutOfRange;
    }
    if (capturing()) {
        return kErrWrongState;
    }
    format_ = format;
    return kNoError;
}

std::uint32_t WaveAudioDevice::record(const MciCommand& command, NotifyTarget target,
                                      std::uint16_t userWord) {
    for (const std::string& word : command.words) {
        if (word != "overwrite") {
            return word == "insert" || word == "from" || word == "to" ? kErrUnsupported
                                                                      : kErrUnrecognizedKeyword;
        }
    }
    if (command.wait) {
        return kErrUnsupported; // it would never return: a recording runs until it is ended
    }
    if (command.notify && target == 0) {
        return kErrNoNotifyTarget;
    }
    endCapture(kNotifySuperseded, true);
    dropRecording();

    auto source = openCapture(chooseCapture(), format_);
    if (!source) {
        return kErrCaptureUnavailable;
    }
    recordTarget_ = command.notify ? target : 0;
    recordUserWord_ = userWord;
    const std::uint16_t id = id_;
    const NotifyTarget faultTarget = recordTarget_;
    auto advise = advise_;
    const PcmFormat format = format_;
    advise->nextMs = advise->everyMs.load();
    const std::uint32_t result = WaveRecording::begin(
        workPath(), format_, std::move(source),
        [=](std::uint32_t error) {
            postNotify(faultTarget, static_cast<std::uint16_t>(error), userWord, id);
        },
        [=](std::uint64_t bytes) {
            if (!advise->on) {
                return;
            }
            const std::uint64_t ms = bytes * 1000 / bytesPerSecond(format);
            const std::uint64_t every = advise->everyMs;
            if (every == 0 || ms < advise->nextMs) {
                return;
            }
            advise->nextMs = (ms / every + 1) * every;
            const std::uint32_t position =
                static_cast<std::uint32_t>(bytesToTime(bytes, format, advise->timeFormat));
            postNotification(advise->target, kMciPositionChange,
                             std::uint32_t{advise->userWord} | (std::uint32_t{id} << 16), position);
        },
        recording_);
    if (result != kNoError) {
        recordTarget_ = 0;
    }
    return result;
}

std::uint32_t WaveAudioDevice::save(const MciCommand& command) {
    if (!command.words.empty()) {
        return kErrUnrecognizedKeyword;
    }
    if (fileName_.empty()) {
        return kErrNoFileName;
    }
    if (!recording_ || (recording_->workingFile().empty() && !capturing())) {
        return kErrNothingRecorded;
    }
    endCapture(kNotifyAborted, true);
    const std::uint32_t result = recording_->saveTo(fileName_);
    saveFailed_ = result != kNoError;
    return result;
}

std::uint32_t WaveAudioDevice::status(const MciCommand& command, std::string& answer) {
    if (command.words.empty()) {
        return kErrMissingParameter;
    }
    if (command.words.size() > 1 || command.words[0] != "length") {
        return kErrUnrecognizedKeyword;
    }
    const std::uint64_t bytes = recording_ ? recording_->bytes() : 0;
    answer = std::to_string(bytesToTime(bytes, dataFormat(), advise_->timeFormat));
    return kNoError;
}

std::uint32_t WaveAudioDevice::positionAdvise(const MciCommand& command, NotifyTarget target,
                                              std::uint16_t userWord) {
    const auto& words = command.words;
    if (words.size() == 1 && words[0] == "off") {
        advise_->on = false;
        return kNoError;
    }
    if (words.empty() || words[0] != "on") {
        return words.empty() ? kErrMissingParameter : kErrUnrecognizedKeyword;
    }
    if (words.size() < 3 || words[1] != "every") {
        return words.size() == 1 ? kErrMissingParameter : kErrUnrecognizedKeyword;
    }
    if (words.size() > 3) {
        return kErrUnrecognizedKeyword;
    }
    const auto every = parseNumber(words[2]);
    if (!every) {
        return kErrBadNumber;
    }
    const std::uint64_t everyMs = timeToMs(*every, dataFormat(), advise_->timeFormat);
    if (everyMs == 0) {
        return kErrOutOfRange;
    }
    if (target == 0) {
        return kErrNoNotifyTarget;
    }
    advise_->on = false;
    advise_->target = target;
    advise_->userWord = userWord;
    advise_->everyMs = everyMs;
    const std::uint64_t nowMs = recording_ ? recording_->bytes() * 1000 / bytesPerSecond(dataFormat()) : 0;
    advise_->nextMs = (nowMs / everyMs + 1) * everyMs;
    advise_->on = true;
    return kNoError;
}

void WaveAudioDevice::endCapture(std::uint16_t code, bool notify) {
    if (!capturing()) {
        return;
    }
    recording_->end();
    if (notify && recording_->fault() == kNoError) {
        postNotify(recordTarget_, code, recordUserWord_, id_);
    }
    recordTarget_ = 0;
}

void WaveAudioDevice::dropRecording() {
    if (recording_ && !saveFailed_) {
        recording_->discard();
    }
    recording_.reset();
    saveFailed_ = false;
}

void WaveAudioDevice::close(bool notify) {
    endCapture(kNotifyAborted, notify);
    advise_->on = false;
    if (recording_) {
        recording_->end();
    }
    dropRecording();
}

} // namespace mm
