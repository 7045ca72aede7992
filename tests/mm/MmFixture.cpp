/*
 * Backs the multimedia tests with notification capture, a per-test sandbox and WAV analysis.
 * NotifyLog registers a callback that appends every message posted to its target. Such messages
 * arrive only inside deliverPendingNotifications, which waitFor and TearDown call, so messages()
 * reflects deliveries up to the last such call. MmTest gives each test its own home folder, points
 * the XDG config and cache variables into it, and wraps sendString as send (code must be 0) and
 * sendCode (raw code). readWav, toneAmplitude and rms then measure what a recording left on disk.
 */
#include "tests/mm/MmFixture.h"

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <thread>

#include <sndfile.h>

namespace mmtest {

// The callback captures this, so the log must stay at one address while it is registered. The
// destructor unregisters the target.
NotifyLog::NotifyLog()
    : target_(
          mm::registerNotifyTarget([this](std::uint32_t message, std::uint32_t param1, std::uint32_t param2) {
              messages_.push_back({message, param1, param2});
          })) {}

NotifyLog::~NotifyLog() {
    mm::unregisterNotifyTarget(target_);
}

std::vector<std::uint16_t> NotifyLog::notifyCodes() const {
    std::vector<std::uint16_t> codes;
    for (const Message& m : messages_) {
        // Only kMciNotify messages count here; position reports are skipped. code() is the low 16
        // bits of param1.
        if (m.message == mm::kMciNotify) {
            codes.push_back(m.code());
        }
    }
    return codes;
}

bool waitFor(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // Delivery runs before each check, so the first check already sees queued messages. The
        // deadline is tested only after done(), so even a zero timeout gives one look. Polling
        // then repeats every 10 ms.
        mm::deliverPendingNotifications();
        if (done()) {
            return true;
        }
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

void MmTest::SetUp() {
    // The folder name joins the pid and the test name, so concurrent runs and separate tests never
    // share a home. remove_all clears leftovers from an earlier run.
    home_ = fs::temp_directory_path() / ("korvane-mm-" + std::to_string(::getpid()) + "-" +
                                         testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(home_);
    fs::create_directories(home_);
    ::setenv("XDG_CONFIG_HOME", (home_ / "config").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (home_ / "cache").c_str(), 1);
    // The default work path mirrors what the library derives from XDG_CACHE_HOME. Tests compare
    // reported paths with work_.
    work_ = home_ / "cache" / "korvane"; // the default work path
    mm::setMainThreadPoster({});
}

void MmTest::TearDown() {
    // Devices are closed first so their last notifications are delivered and their files released
    // before home_ is removed. Unsetting TUNE_DEVICE_DIR keeps one test's device folder out of the
    // next.
    mm::closeAllDevices();
    mm::deliverPendingNotifications();
    ::unsetenv("TUNE_DEVICE_DIR");
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing out of TearDown.
    fs::remove_all(home_, ignored);
}

std::string MmTest::send(const std::string& command, mm::NotifyTarget target) {
    std::string answer;
    const std::uint32_t code = mm::sendString(command, answer, target, 0);
    EXPECT_EQ(code, 0u) << command << ": " << mm::errorString(code);
    return answer;
}

std::uint32_t MmTest::sendCode(const std::string& command, mm::NotifyTarget target) {
    std::string answer;
    return mm::sendString(command, answer, target, 0);
}

void MmTest::setWorkPath(const fs::path& path) {
    // The folder is created first because setSysValue refuses a missing one. ASSERT_EQ returns on
    // failure before work_ changes.
    fs::create_directories(path);
    ASSERT_EQ(mm::setSysValue(mm::kSysValueWorkPath, path.string()), 0u);
    work_ = path;
}

std::vector<fs::path> MmTest::workFiles() const {
    std::vector<fs::path> files;
    std::error_code ignored;
    // With the error_code overload, a missing work folder yields an empty list instead of
    // throwing. Entries come in directory order.
    for (const auto& entry : fs::directory_iterator(work_, ignored)) {
        files.push_back(entry.path());
    }
    return files;
}

WavData readWav(const fs::path& path) {
    WavData wav;
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr) {
        return wav;
    }
    wav.rate = info.samplerate;
    wav.channels = info.channels;
    wav.format = info.format;
    // libsndfile returns frames interleaved. For example, 3 stereo frames give 6 values
    // L,R,L,R,L,R. The loop sends value i to channel i % channels.
    std::vector<double> frames(static_cast<std::size_t>(info.frames * info.channels));
    sf_readf_double(file, frames.data(), info.frames);
    sf_close(file);
    wav.samples.resize(static_cast<std::size_t>(info.channels));
    for (std::size_t i = 0; i < frames.size(); ++i) {
        wav.samples[i % static_cast<std::size_t>(info.channels)].push_back(frames[i]);
    }
    return wav;
}

double toneAmplitude(const std::vector<double>& samples, int rate, double hz) {
    // This is the Goertzel recurrence for the bin at hz. After the loop, s1²+s2²−c·s1·s2 is the
    // squared DFT magnitude. Multiplying by 2/N turns it into peak amplitude: a sine of amplitude
    // 1 over N samples has magnitude about N/2, giving about 1.
    const double w = 2.0 * std::numbers::pi * hz / rate;
    const double coefficient = 2.0 * std::cos(w);
    double s1 = 0;
    double s2 = 0;
    for (const double x : samples) {
        const double s = x + coefficient * s1 - s2;
        s2 = s1;
        s1 = s;
    }
    const double power = s1 * s1 + s2 * s2 - coefficient * s1 * s2;
    // std::max clamps a rounding-negative power to 0 before the square root. An empty block
    // returns 0.
    return samples.empty() ? 0 : 2.0 * std::sqrt(std::max(power, 0.0)) / static_cast<double>(samples.size());
}

double rms(const std::vector<double>& samples) {
    double sum = 0;
    for (const double x : samples) {
        sum += x * x;
    }
    // The result is the root mean square over all samples. An empty block gives 0 instead of
    // dividing by zero.
    return samples.empty() ? 0 : std::sqrt(sum / static_cast<double>(samples.size()));
}

} // namespace mmtest
