// One open waveaudio device: its format, time format, loaded file, position reports and recording.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/mm/CaptureSource.h"
#include "platform/mm/Mci.h"
#include "platform/mm/MciCommand.h"
#include "platform/mm/WaveRecording.h"

namespace mm {

enum class TimeFormat { Milliseconds, MmTime, Bytes, Samples };

class WaveAudioDevice {
  public:
    explicit WaveAudioDevice(std::uint16_t id);
    ~WaveAudioDevice(); // closes without notifications

    std::uint16_t id() const { return m_id; }

    // Runs one command addressed to this device (any verb but open).
    std::uint32_t run(const MciCommand& command, std::string& answer, NotifyTarget target,
                      std::uint16_t userWord);

    // close: ends a recording (aborted) and removes unsaved data, unless a save of it failed.
    void close(bool notify);

  private:
    // Shared with the capture thread.
    struct Advise {
        std::atomic<bool> on{false};
        std::atomic<std::uint64_t> everyMs{0};
        std::atomic<std::uint64_t> nextMs{0};
        std::atomic<NotifyTarget> target{0};
        std::atomic<std::uint16_t> userWord{0};
        std::atomic<TimeFormat> timeFormat{TimeFormat::Milliseconds};
    };

    std::uint32_t set(const MciCommand& command);
    std::uint32_t record(const MciCommand& command, NotifyTarget target, std::uint16_t userWord);
    std::uint32_t save(const MciCommand& command);
    std::uint32_t status(const MciCommand& command, std::string& answer);
    std::uint32_t positionAdvise(const MciCommand& command, NotifyTarget target, std::uint16_t userWord);
    // Ends a running capture; the record command's target gets `code` unless a fault ended it.
    void endCapture(std::uint16_t code, bool notify);
    void dropRecording();
    bool capturing() const { return m_recording && m_recording->capturing(); }
    const PcmFormat& dataFormat() const { return m_recording ? m_recording->format() : m_format; }

    std::uint16_t m_id;
    PcmFormat m_format{22050, 1, 16};
    std::string m_fileName;
    std::shared_ptr<Advise> m_advise = std::make_shared<Advise>();
    std::unique_ptr<WaveRecording> m_recording;
    NotifyTarget m_recordTarget = 0; // gets the end of the running "record ... notify"
    std::uint16_t m_recordUserWord = 0;
    bool m_saveFailed = false; // the recorded data exist only in the work path
};

// Units of a time format <-> bytes of data in a format.
std::uint64_t bytesToTime(std::uint64_t bytes, const PcmFormat& format, TimeFormat timeFormat);
std::uint64_t timeToMs(std::uint64_t value, const PcmFormat& format, TimeFormat timeFormat);

} // namespace mm
