/*
 * Implements one waveaudio device. It holds a PCM format, the loaded file name, the current
 * recording and shared position-advise state, and run dispatches the device verbs. record starts a
 * WaveRecording whose callbacks report faults and positions from values copied when it starts.
 * endCapture ends a running capture and posts the record's closing notification. dropRecording
 * then releases the recording unless a failed save must keep its working file. Time conversions
 * use integer division, so results round down.
 */
#include "platform/mm/WaveAudioDevice.h"

#include "platform/mm/MmConfig.h"
#include "platform/mm/Notify.h"

namespace mm {
namespace {

// Units of the mmtime time format per second: one second of sound reports as 3000.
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

// At 88200 bytes per second with 2-byte frames, 44100 bytes give 500 ms, 1500 mmtime or 22050
// samples.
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
        // Samples convert through the rate alone: 22050 samples at 22050 per second give 1000 ms.
        return value * 1000 / static_cast<std::uint64_t>(format.rate);
    case TimeFormat::MmTime:
        return value * 1000 / kMmTimePerSecond;
    case TimeFormat::Milliseconds:
        break;
    }
    return value;
}

WaveAudioDevice::WaveAudioDevice(std::uint16_t id) : m_id(id) {}

// Destruction closes without notifications, as when closeAllDevices clears the table.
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
        // The name comes from raw, keeping its case and blanks; load returns early with its own
        // notify so success is posted once.
        const std::string name = takeFileName(command, wait, notify);
        if (name.empty()) {
            return kErrMissingParameter;
        }
        if (capturing()) {
            return kErrWrongState;
        }
        m_fileName = name;
        if (notify) {
            postNotify(target, kNotifySuccessful, userWord, m_id);
        }
        return kNoError;
    } else if (verb == "record") {
        // record returns before the generic notify; its target hears only when the capture ends.
        return record(command, target, userWord);
    } else if (verb == "stop") {
        result = command.words.empty() ? kNoError : kErrUnrecognizedKeyword;
        if (result == kNoError && capturing()) {
            // The running record's target gets aborted here, and stop's own notify is posted
            // below.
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
        postNotify(target, kNotifySuccessful, userWord, m_id);
    }
    return result;
}

std::uint32_t WaveAudioDevice::set(const MciCommand& command) {
    const auto& words = command.words;
    if (words.empty()) {
        return kErrMissingParameter;
    }
    // "format" followed by anything but "tag" falls through to the numeric keywords and is
    // rejected there.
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
        // The time format may change during a capture; the position callback reads it at each
        // report.
        m_advise->timeFormat = *format;
        return kNoError;
    }
    // A copy is changed so a rejected value leaves m_format untouched; support is checked before
    // state, so an unsupported value gives out of range even while capturing.
    PcmFormat format = m_format;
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
    m_format = format;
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
    // Any running capture ends with superseded sent to its target, and its recording is dropped
    // unless a failed save still holds it.
    endCapture(kNotifySuperseded, true);
    dropRecording();

    auto source = openCapture(chooseCapture(), m_format);
    if (!source) {
        return kErrCaptureUnavailable;
    }
    m_recordTarget = command.notify ? target : 0;
    m_recordUserWord = userWord;
    // The callbacks capture copies of these rather than the device; advise is a copy of the handle
    // and shares the same advise state.
    const std::uint16_t id = m_id;
    const NotifyTarget faultTarget = m_recordTarget;
    auto advise = m_advise;
    const PcmFormat format = m_format;
    // The advise schedule restarts for the new recording, so the first report falls one interval
    // in.
    advise->nextMs = advise->everyMs.load();
    const std::uint32_t result = WaveRecording::begin(
        workPath(), m_format, std::move(source),
        [=](std::uint32_t error) {
            postNotify(faultTarget, static_cast<std::uint16_t>(error), userWord, id);
        },
        [=](std::uint64_t bytes) {
            if (!advise->on) {
                return;
            }
            const std::uint64_t ms = bytes * 1000 / bytesPerSecond(format);
            const std::uint64_t every = advise->everyMs;
            // With every 500, nextMs 500 and a position of 1234 ms, one report goes out and nextMs
            // becomes 1500, skipping the passed intervals.
            if (every == 0 || ms < advise->nextMs) {
                return;
            }
            advise->nextMs = (ms / every + 1) * every;
            const std::uint32_t position =
                static_cast<std::uint32_t>(bytesToTime(bytes, format, advise->timeFormat));
            postNotification(advise->target, kMciPositionChange,
                             std::uint32_t{advise->userWord} | (std::uint32_t{id} << 16), position);
        },
        m_recording);
    // A record that did not begin leaves no notify target for a later endCapture.
    if (result != kNoError) {
        m_recordTarget = 0;
    }
    return result;
}

std::uint32_t WaveAudioDevice::save(const MciCommand& command) {
    if (!command.words.empty()) {
        return kErrUnrecognizedKeyword;
    }
    if (m_fileName.empty()) {
        return kErrNoFileName;
    }
    // Something counts as recorded when a working file exists or a capture is still running.
    if (!m_recording || (m_recording->workingFile().empty() && !capturing())) {
        return kErrNothingRecorded;
    }
    // A running capture is ended, with aborted sent to the record's target, before the file is
    // written.
    endCapture(kNotifyAborted, true);
    const std::uint32_t result = m_recording->saveTo(m_fileName);
    // The flag stops dropRecording from discarding the working file that setKeptRecording names in
    // the error text.
    m_saveFailed = result != kNoError;
    if (m_saveFailed) {
        setKeptRecording(m_recording->workingFile());
    }
    return result;
}

std::uint32_t WaveAudioDevice::status(const MciCommand& command, std::string& answer) {
    if (command.words.empty()) {
        return kErrMissingParameter;
    }
    if (command.words.size() > 1 || command.words[0] != "length") {
        return kErrUnrecognizedKeyword;
    }
    // Without a recording the answer is "0"; the current time format applies.
    const std::uint64_t bytes = m_recording ? m_recording->bytes() : 0;
    answer = std::to_string(bytesToTime(bytes, dataFormat(), m_advise->timeFormat));
    return kNoError;
}

std::uint32_t WaveAudioDevice::positionAdvise(const MciCommand& command, NotifyTarget target,
                                              std::uint16_t userWord) {
    const auto& words = command.words;
    // "off" alone is accepted whatever the state.
    if (words.size() == 1 && words[0] == "off") {
        m_advise->on = false;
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
    const std::uint64_t everyMs = timeToMs(*every, dataFormat(), m_advise->timeFormat);
    // Intervals that round down to 0 ms are rejected: in bytes at 88200 per second, every 50 gives
    // 50*1000/88200 = 0.
    if (everyMs == 0) {
        return kErrOutOfRange;
    }
    if (target == 0) {
        return kErrNoNotifyTarget;
    }
    // Advising is switched off while the fields change, so the position callback, which returns
    // while it is off, skips a half-updated set.
    m_advise->on = false;
    m_advise->target = target;
    m_advise->userWord = userWord;
    m_advise->everyMs = everyMs;
    const std::uint64_t nowMs = m_recording ? m_recording->bytes() * 1000 / bytesPerSecond(dataFormat()) : 0;
    // The first report falls at the next multiple after the current position: 1234 ms with every
    // 500 gives 1500.
    m_advise->nextMs = (nowMs / everyMs + 1) * everyMs;
    m_advise->on = true;
    return kNoError;
}

void WaveAudioDevice::endCapture(std::uint16_t code, bool notify) {
    if (!capturing()) {
        return;
    }
    m_recording->end();
    // A faulted capture has already posted its error code through the fault callback, so no second
    // notify goes out.
    if (notify && m_recording->fault() == kNoError) {
        postNotify(m_recordTarget, code, m_recordUserWord, m_id);
    }
    m_recordTarget = 0;
}

void WaveAudioDevice::dropRecording() {
    if (m_recording && !m_saveFailed) {
        m_recording->discard();
    }
    m_recording.reset();
    m_saveFailed = false;
}

void WaveAudioDevice::close(bool notify) {
    endCapture(kNotifyAborted, notify);
    m_advise->on = false;
    // The recording is ended even when no capture was running, before dropRecording releases it.
    if (m_recording) {
        m_recording->end();
    }
    dropRecording();
}

} // namespace mm
