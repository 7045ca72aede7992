// The recording dialog as the program runs it, against BRENLO's emulated line-in at 44.1 kHz stereo
// 16-bit: the CPU time of the whole program (every thread) per second while the dialog is open and
// idle and while it records, and how long the Stop click takes with the work path moved beside the
// target (a rename) and with the work path on another file system (/dev/shm: a copy with fsync).
#include "bench/CpuTime.h"
#include "core/TunerControl.h"
#include "core/TunerGlobals.h"
#include "platform/classlib/Thread.h"
#include "tests/support/BrenloProcess.h"
#include "ui/QostLangRes.h"
#include "ui/mldialog.h"
#include "ui/recording/ZVRECORD.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using benchsupport::otherCpuSeconds;
using benchsupport::processCpuSeconds;

void runEventLoop(int milliseconds) {
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

// BRENLO on the station, a dialog set to 44.1 kHz stereo 16-bit recording into target.
class Radio {
  public:
    explicit Radio(const fs::path& home, const fs::path& cache) {
        ::setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
        ::setenv("XDG_CACHE_HOME", cache.c_str(), 1);
        brenlo = std::make_unique<testsupport::BrenloProcess>(std::vector<std::string>{"--card", "fmi"});
        ::setenv("TUNE_DEVICE_DIR", brenlo->deviceDir().c_str(), 1);
        ResetTunerGlobals();
        CardType = 0;
        TunerSetFrequency(95.5, false);
        RecordChannels = 1;
        RecordQuality = 3;
        RecordSampleBits = 1;
        LastRecordingFile = (home / "target" / "take.wav").string();
        fs::create_directories(home / "target");
        dialog = std::make_unique<TRecordDialog>();
        RecordDialog = dialog.get();
        dialog->show();
    }
    ~Radio() {
        if (dialog->isRecording())
            click();
        dialog.reset();
        RecordDialog = nullptr;
        ::unsetenv("TUNE_DEVICE_DIR");
    }
    void click() { dialog->RecordAnimatedButton->click(); }

    std::unique_ptr<testsupport::BrenloProcess> brenlo;
    std::unique_ptr<TRecordDialog> dialog;
};

fs::path scratch(const fs::path& base, const std::string& name) {
    const fs::path path = base / ("korvane-dialog-bench-" + std::to_string(::getpid()) + "-" + name);
    fs::create_directories(path);
    return path;
}

// Argument: 0 idle with the dialog open, 1 recording. One iteration = one second.
void BM_ProgramCpu(benchmark::State& state) {
    const fs::path home = scratch(fs::temp_directory_path(), "cpu");
    {
        Radio radio(home, home / "cache");
        if (state.range(0) != 0)
            radio.click();
        runEventLoop(300); // settled
        double program = 0;
        double brenlo = 0;
        double wall = 0;
        for (auto _ : state) {
            const double cpu0 = processCpuSeconds();
            const double other0 = otherCpuSeconds(radio.brenlo->pid());
            const auto wall0 = std::chrono::steady_clock::now();
            runEventLoop(1000);
            wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
            program += processCpuSeconds() - cpu0;
            brenlo += otherCpuSeconds(radio.brenlo->pid()) - other0;
        }
        state.counters["korvane_cpu_percent"] = 100.0 * program / wall;
        state.counters["brenlo_cpu_percent"] = 100.0 * brenlo / wall;
    }
    fs::remove_all(home);
}
BENCHMARK(BM_ProgramCpu)->Arg(0)->Arg(1)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

// Arguments: seconds recorded; 1 = work path moved beside the target, 0 = the work path in /dev/shm.
// Only the Stop click is timed.
void BM_Stop(benchmark::State& state) {
    const fs::path home = scratch(fs::current_path(), "stop");
    const fs::path cache = scratch("/dev/shm", "cache");
    {
        Radio radio(home, cache);
        ChangeTempMmos2 = state.range(1) != 0;
        for (auto _ : state) {
            state.PauseTiming();
            radio.click();
            runEventLoop(static_cast<int>(state.range(0)) * 1000);
            state.ResumeTiming();
            radio.click();
        }
        state.counters["megabytes"] = static_cast<double>(fs::file_size(LastRecordingFile)) / 1e6;
        ChangeTempMmos2 = false;
    }
    fs::remove_all(home);
    fs::remove_all(cache);
}
BENCHMARK(BM_Stop)->Args({10, 1})->Args({10, 0})->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    InitZVRECORD();
    InitMlDialog();
    InitQostLangRes();
    LoadLanguageTexts("eng");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
