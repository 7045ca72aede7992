// A private home for the multimedia layer's config and work path, notifications collected without
// Qt, and WAV analysis helpers for the recording tests.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/mm/Mci.h"

namespace mmtest {

namespace fs = std::filesystem;

struct Message {
    std::uint32_t message = 0;
    std::uint32_t param1 = 0;
    std::uint32_t param2 = 0;
    std::uint16_t code() const { return static_cast<std::uint16_t>(param1 & 0xFFFF); }
};

// What a notify target received.
class NotifyLog {
  public:
    NotifyLog();
    ~NotifyLog();
    mm::NotifyTarget target() const { return target_; }
    const std::vector<Message>& messages() const { return messages_; }
    // kMciNotify codes, in order.
    std::vector<std::uint16_t> notifyCodes() const;
    void clear() { messages_.clear(); }

  private:
    mm::NotifyTarget target_;
    std::vector<Message> messages_;
};

// Delivers queued notifications until done() holds or the timeout passes; returns done().
bool waitFor(const std::function<bool()>& done, std::chrono::milliseconds timeout = std::chrono::seconds(10));

class MmTest : public testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Sends a command, failing the test on an error; returns the answer.
    std::string send(const std::string& command, mm::NotifyTarget target = 0);
    std::uint32_t sendCode(const std::string& command, mm::NotifyTarget target = 0);
    void setWorkPath(const fs::path& path);
    std::vector<fs::path> workFiles() const;

    fs::path home_;
    fs::path work_;
};

struct WavData {
    int rate = 0;
    int channels = 0;
    int format = 0;                           // libsndfile's SF_FORMAT_* bits
    std::vector<std::vector<double>> samples; // per channel, -1..1
    double seconds() const { return samples.empty() ? 0 : static_cast<double>(samples[0].size()) / rate; }
};

// Empty channels when the file is no readable sound file.
WavData readWav(const fs::path& path);

// Amplitude of the sinusoid at hz in samples (Goertzel over the whole block).
double toneAmplitude(const std::vector<double>& samples, int rate, double hz);
double rms(const std::vector<double>& samples);

} // namespace mmtest
