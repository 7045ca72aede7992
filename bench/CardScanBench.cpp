// One TUNE$ request, one scan step per card, and a whole-band SF16-FMR station search, through the
// real BRENLO executable (socket path) and through the in-process host: time, TUNE$ requests per step
// and the system calls each request costs the program.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <functional>
#include <iostream>
#include <memory>
#include <utility>

#include "bench/SyscallCount.h"
#include "core/CardFmd2.h"
#include "core/CardFmr.h"
#include "core/TunerClock.h"
#include "core/TunerControl.h"
#include "core/TunerDevice.h"
#include "core/TunerGlobals.h"
#include "platform/dos/DosCalls.h"
#include "platform/machine/cards/CardFactory.h"
#include "tests/support/BrenloProcess.h"
#include "tests/support/CountingDos.h"
#include "tests/support/HostDos.h"

namespace {

using testsupport::CountingDos;

const char* cardName(std::int16_t cardType) {
    static constexpr const char* kNames[] = {"fmi", "fmd2", "fmr"};
    return kNames[cardType];
}

// The card's part of one scan step, from 95.0 MHz (no station there in the built-in band):
// SF16-FMP/FMI and SF16-FMR tune twice (the window's tune and the scan thread's) and test;
// SF16-FMD2 seeks with the card, then the window tunes to where it stopped.
void scanStep(std::int16_t cardType) {
    double frequency = 95.0;
    switch (cardType) {
    case 0:
        TunerSetFrequency(frequency, false);
        benchmark::DoNotOptimize(TunerSetFrequency(frequency, false));
        break;
    case 1:
        Fmd2SeekUp(frequency);
        TunerSetFrequency(frequency, false);
        break;
    default:
        TunerSetFrequency(frequency, false);
        TunerSetFrequency(frequency, false);
        benchmark::DoNotOptimize(FmrStationPresent());
        break;
    }
}

// The system calls of this thread per TUNE$ request, when the kernel counts them; else why not, once.
void countSyscalls(benchmark::State& state, const benchsupport::SyscallCount& syscalls, std::uint64_t calls,
                   std::uint64_t requests) {
    static bool told = false;
    if (!syscalls.unavailable().empty()) {
        if (!std::exchange(told, true)) {
            std::cerr << "card_scan_bench: " << syscalls.unavailable() << "\n";
        }
    } else if (requests > 0) {
        state.counters["syscalls/request"] = static_cast<double>(calls) / static_cast<double>(requests);
    }
}

void runSteps(benchmark::State& state, dos::DosApi& target, const std::function<void()>& step) {
    CountingDos counting(target);
    dos::setCurrentDos(&counting);
    const benchsupport::SyscallCount syscalls;
    syscalls.start();
    for (auto _ : state) {
        step();
    }
    const std::uint64_t calls = syscalls.stop();
    dos::setCurrentDos(nullptr);
    state.counters["requests/step"] =
        benchmark::Counter(static_cast<double>(counting.requests) / static_cast<double>(state.iterations()));
    countSyscalls(state, syscalls, calls, counting.requests);
}

void prepare(std::int16_t cardType) {
    ResetTunerGlobals();
    SetTunerClock(nullptr);
    CardType = cardType;
}

// One status read on an open TUNE$: a message each way, nothing else.
void BM_StatusRequestBrenlo(benchmark::State& state) {
    testsupport::BrenloProcess brenlo({"--card", "fmr"});
    ::setenv("TUNE_DEVICE_DIR", brenlo.deviceDir().c_str(), 1);
    prepare(2);
    if (!TunerDeviceOpen()) {
        state.SkipWithError("TUNE$ did not open");
        return;
    }
    const benchsupport::SyscallCount syscalls;
    std::uint8_t status = 0;
    syscalls.start();
    for (auto _ : state) {
        IoctlTunerStatus(status);
    }
    const std::uint64_t calls = syscalls.stop();
    TunerDeviceClose();
    countSyscalls(state, syscalls, calls, state.iterations());
}
BENCHMARK(BM_StatusRequestBrenlo)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Through the socket to the real BRENLO, with the real waits and pauses.
void BM_ScanStepBrenlo(benchmark::State& state) {
    const auto cardType = static_cast<std::int16_t>(state.range(0));
    testsupport::BrenloProcess brenlo({"--card", cardName(cardType)});
    ::setenv("TUNE_DEVICE_DIR", brenlo.deviceDir().c_str(), 1);
    prepare(cardType);
    runSteps(state, dos::systemDos(), [&] { scanStep(cardType); });
    state.SetLabel(cardName(cardType));
}
BENCHMARK(BM_ScanStepBrenlo)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);

// The SF16-FMR step alone settles into many iterations: its cost is the requests themselves.
void BM_FmrScanStepBrenlo(benchmark::State& state) {
    testsupport::BrenloProcess brenlo({"--card", "fmr"});
    ::setenv("TUNE_DEVICE_DIR", brenlo.deviceDir().c_str(), 1);
    prepare(2);
    runSteps(state, dos::systemDos(), [] { scanStep(2); });
}
BENCHMARK(BM_FmrScanStepBrenlo)->Unit(benchmark::kMillisecond)->UseRealTime();

// The whole SF16-FMR band, 71.7 to 108.0 MHz in 363 steps of tune and station test.
void bandSearch(benchmark::State& state) {
    int stations = 0;
    for (int step = 1; step <= 363; ++step) {
        const double frequency = 71.7 + step * 0.1;
        TunerSetFrequency(frequency, false);
        stations += FmrStationPresent() ? 1 : 0;
    }
    state.counters["stations"] = stations;
}

void BM_FmrBandSearchBrenlo(benchmark::State& state) {
    testsupport::BrenloProcess brenlo({"--card", "fmr"});
    ::setenv("TUNE_DEVICE_DIR", brenlo.deviceDir().c_str(), 1);
    prepare(2);
    runSteps(state, dos::systemDos(), [&] { bandSearch(state); });
    state.counters["requests/search"] = state.counters["requests/step"];
    state.counters.erase("requests/step");
}
BENCHMARK(BM_FmrBandSearchBrenlo)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The same search on the in-process host: the driver and the card without the socket.
void BM_FmrBandSearchInProcess(benchmark::State& state) {
    testsupport::HostDos host("BRENLO", machine::makeTunerCard({"fmr", ""}, machine::EmulatedPc::kTunerPort));
    prepare(2);
    runSteps(state, host, [&] { bandSearch(state); });
    state.counters["requests/search"] = state.counters["requests/step"];
    state.counters.erase("requests/step");
}
BENCHMARK(BM_FmrBandSearchInProcess)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
