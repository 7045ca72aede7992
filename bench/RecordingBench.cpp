// Recording costs: the CPU time a running recording takes per second of sound (44.1 kHz stereo
// 16-bit from BRENLO's emulated line-in, against one core), and the time "save" takes to move a
// long recording to its target on the same file system and across file systems.
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include "bench/CpuTime.h"
#include "platform/mm/Mci.h"
#include "platform/mm/WaveRecording.h"
#include "tests/support/BrenloProcess.h"

namespace {

namespace fs = std::filesystem;
using benchsupport::otherCpuSeconds;
using benchsupport::processCpuSeconds;

// Puts the process id in the folder name, so runs at the same time do not share a folder; an
// existing folder is accepted as it is.
fs::path scratch(const fs::path& base, const std::string& name) {
    const fs::path path = base / ("korvane-bench-" + std::to_string(::getpid()) + "-" + name);
    fs::create_directories(path);
    return path;
}

// The MCI reply text is thrown away. Any nonzero code throws, with the command and its error text
// in the message, so a failed step stops the benchmark instead of measuring a recorder that never
// started.
void checked(const std::string& command) {
    std::string answer;
    if (const auto code = mm::sendString(command, answer, 0, 0); code != 0) {
        throw std::runtime_error(command + ": " + mm::errorString(code));
    }
}

// One iteration = one second of recording.
void BM_RecordingCpuPerSecond(benchmark::State& state) {
    const fs::path home = scratch(fs::temp_directory_path(), "cpu");
    ::setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (home / "cache").c_str(), 1);
    testsupport::BrenloProcess brenlo({"--card", "fmi"});
    if (!brenlo.started()) {
        state.SkipWithError("BRENLO did not start");
        return;
    }
    ::setenv("TUNE_DEVICE_DIR", brenlo.deviceDir().c_str(), 1);
    // The alias B is opened, given a file and set to 2 channels, 44100 Hz and 16 bits before
    // recording starts, so the recording uses the format that BRENLO's line-in is measured at.
    checked("open waveaudio alias B shareable wait");
    checked("load B " + (home / "bench.wav").string() + " wait");
    checked("set B channels 2 wait");
    checked("set B samplespersec 44100 wait");
    checked("set B bitspersample 16 wait");
    // There is no "wait" here, so the call returns while the recording keeps running through the
    // timed sleeps below.
    checked("record B overwrite");
    std::this_thread::sleep_for(std::chrono::milliseconds(200)); // settled

    double ourCpu = 0;
    double brenloCpu = 0;
    double wall = 0;
    // Each iteration takes the CPU used by this process's threads and by BRENLO during one second
    // of sleep. BRENLO's figure comes from /proc clock ticks, so it is coarse.
    for (auto _ : state) {
        const double cpu0 = processCpuSeconds();
        const double child0 = otherCpuSeconds(brenlo.pid());
        const auto wall0 = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::seconds(1));
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
        ourCpu += processCpuSeconds() - cpu0;
        brenloCpu += otherCpuSeconds(brenlo.pid()) - child0;
    }
    // Both CPU totals are divided by the wall time, for example 0.05 s of CPU over 5.0 s of wall
    // time gives 1 %.
    state.counters["recorder_cpu_percent"] = 100.0 * ourCpu / wall;
    state.counters["brenlo_line_in_cpu_percent"] = 100.0 * brenloCpu / wall;
    checked("close B wait");
    ::unsetenv("TUNE_DEVICE_DIR");
    fs::remove_all(home);
}
BENCHMARK(BM_RecordingCpuPerSecond)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

// Hands out a fixed amount of sound as fast as it is read, then nothing.
class FastSource : public mm::CaptureSource {
  public:
    explicit FastSource(std::uint64_t bytes) : m_left(bytes) {}
    // A size below 4 yields 0 bytes. When the sound runs out, the call sleeps for the timeout and
    // then returns 0, so the reader waits instead of spinning.
    std::int64_t read(std::uint8_t* buffer, std::size_t size, int timeoutMs) override {
        if (m_left == 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(timeoutMs));
            return 0;
        }
        // The chunk is rounded down to whole 4-byte stereo 16-bit frames, for example size 4099
        // gives 4096, and it is capped by what is left, for example 1000 left gives 1000.
        const std::size_t chunk =
            static_cast<std::size_t>(std::min<std::uint64_t>(m_left, size & ~std::size_t{3}));
        std::memset(buffer, 0x11, chunk);
        m_left -= chunk;
        return static_cast<std::int64_t>(chunk);
    }

  private:
    std::uint64_t m_left;
};

// Arguments: minutes of 44.1 kHz stereo 16-bit sound; 0 = work path beside the target, 1 = in /dev/shm.
void BM_SaveRecording(benchmark::State& state) {
    const auto minutes = static_cast<std::uint64_t>(state.range(0));
    const bool across = state.range(1) != 0;
    const fs::path targetDir = scratch(fs::current_path(), "target");
    const fs::path work = across ? scratch("/dev/shm", "work") : scratch(fs::current_path(), "work");
    // The two st_dev values show whether the target and the work folder are on one file system. If
    // they are, the "across" case would measure a same-file-system save, so it is skipped.
    struct stat a {};
    struct stat b {};
    ::stat(targetDir.c_str(), &a);
    ::stat(work.c_str(), &b);
    if (across && a.st_dev == b.st_dev) {
        state.SkipWithError("/dev/shm and the current folder are one file system here");
        return;
    }
    const mm::PcmFormat format{44100, 2, 16};
    // Four bytes per frame: 1 minute is 60 × 44100 × 4 = 10,584,000 bytes, and 10 minutes is
    // 105,840,000 bytes.
    const std::uint64_t bytes = minutes * 60 * 44100 * 4;
    for (auto _ : state) {
        // Filling, ending and clearing the old target stay out of the timing. The sync flushes
        // pending writes so they do not land inside the timed save.
        state.PauseTiming();
        std::unique_ptr<mm::WaveRecording> recording;
        mm::WaveRecording::begin(work.string(), format, std::make_unique<FastSource>(bytes), {}, {},
                                 recording);
        // The loop polls every 5 ms until the FastSource has been read through.
        while (recording->bytes() < bytes) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        recording->end();
        const fs::path target = targetDir / "saved.wav";
        fs::remove(target);
        ::sync();
        state.ResumeTiming();
        // A nonzero result means the save failed. The loop then stops, and the remaining
        // iterations are not run.
        if (recording->saveTo(target.string()) != 0) {
            state.SkipWithError("save failed");
            break;
        }
    }
    state.counters["megabytes"] = static_cast<double>(bytes) / 1e6;
    fs::remove_all(targetDir);
    fs::remove_all(work);
}
BENCHMARK(BM_SaveRecording)
    ->Args({1, 0})
    ->Args({10, 0})
    ->Args({1, 1})
    ->Args({10, 1})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

BENCHMARK_MAIN();
