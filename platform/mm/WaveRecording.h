// One recording: a capture thread that writes what a source delivers into a working WAV file in the
// work path, and the move of that file to its target.
//   WaveRecording::begin(workPath, format, std::move(source), onFault, onProgress, recording);
//   recording->bytes();            // data recorded so far
//   recording->end();              // stops capturing; the working file is then a complete WAV
//   recording->saveTo("/x/a.wav"); // a rename on one file system, else a copy with fsync
//   recording->discard();          // removes the working file
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "platform/mm/CaptureSource.h"

struct sf_private_tag;

namespace mm {

class WaveRecording {
  public:
    using FaultHandler = std::function<void(std::uint32_t error)>; // on the capture thread
    using ProgressHandler = std::function<void(std::uint64_t bytes)>;

    // No sound for this long ends a recording with kErrCaptureLost.
    static constexpr int kSilentSourceLimitMs = 3000;

    // Creates the working file and starts the capture thread; an error code when it cannot.
    static std::uint32_t begin(const std::string& workPath, const PcmFormat& format,
                               std::unique_ptr<CaptureSource> source, FaultHandler onFault,
                               ProgressHandler onProgress, std::unique_ptr<WaveRecording>& recording);
    ~WaveRecording(); // ends the capture; the working file stays where it is

    WaveRecording(const WaveRecording&) = delete;
    WaveRecording& operator=(const WaveRecording&) = delete;

    const PcmFormat& format() const { return m_format; }
    std::uint64_t bytes() const { return m_bytes.load(); }
    bool capturing() const { return !m_ended; }
    // The error that ended the capture by itself (0: none).
    std::uint32_t fault() const { return m_fault.load(); }
    // The working file (empty once saved or discarded).
    const std::string& workingFile() const { return m_workingFile; }

    // Stops the capture thread and completes the WAV header. Idempotent.
    void end();
    // end(), then moves the working file to target; on failure the working file stays.
    std::uint32_t saveTo(const std::string& target);
    void discard();

  private:
    WaveRecording() = default;
    void capture();

    PcmFormat m_format;
    std::unique_ptr<CaptureSource> m_source;
    sf_private_tag* m_file = nullptr;
    std::string m_workingFile;
    FaultHandler m_onFault;
    ProgressHandler m_onProgress;
    std::atomic<std::uint64_t> m_bytes{0};
    std::atomic<std::uint32_t> m_fault{0};
    std::atomic<bool> m_stop{false};
    bool m_ended = false;
    std::thread m_thread;
};

// Moves a finished file: rename when both lie on one file system; otherwise a copy into a
// temporary file beside target, fsync, rename over target, then source is removed.
std::uint32_t moveFile(const std::string& source, const std::string& target);

} // namespace mm
