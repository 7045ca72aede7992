// What a loaded BRENLO costs while nobody uses it: the wake-ups per second and the CPU of the whole
// process (every thread) over a few seconds, with no client at all and, for comparison, with one
// line-in client that listens (the line-in's pacing tick).
#include "bench/CpuTime.h"
#include "platform/dos/LineInWire.h"
#include "tests/support/BrenloProcess.h"
#include "tests/support/SeqPacketClient.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <thread>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr auto kWindow = 5s;

void BM_BrenloIdle(benchmark::State& state) {
    const bool listening = state.range(0) != 0;
    testsupport::BrenloProcess brenlo({"--card", "fmi"});
    if (!brenlo.started()) {
        state.SkipWithError("BRENLO did not start");
        return;
    }
    std::unique_ptr<testsupport::SeqPacketClient> listener;
    if (listening) {
        listener =
            std::make_unique<testsupport::SeqPacketClient>(brenlo.deviceDir() + "/" + linein::kLineInName);
        if (!listener->send(std::string("FORMAT 44100 2 16")) || !listener->receive()) {
            state.SkipWithError("the line-in did not answer");
            return;
        }
    }
    std::this_thread::sleep_for(500ms); // the start-up probe and the first sound have gone by
    const pid_t pid = brenlo.pid();
    double seconds = 0;
    double cpu = 0;
    double wakeups = 0;
    for (auto _ : state) {
        const long switches0 = benchsupport::otherContextSwitches(pid);
        const double cpu0 = benchsupport::otherThreadsCpuSeconds(pid);
        const auto start = Clock::now();
        std::this_thread::sleep_for(kWindow);
        const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        wakeups += static_cast<double>(benchsupport::otherContextSwitches(pid) - switches0);
        cpu += benchsupport::otherThreadsCpuSeconds(pid) - cpu0;
        seconds += elapsed;
        state.SetIterationTime(elapsed);
    }
    state.counters["wakeups_per_s"] = wakeups / seconds;
    state.counters["cpu_percent"] = 100 * cpu / seconds;
}
BENCHMARK(BM_BrenloIdle)
    ->ArgName("lineInClient")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

} // namespace

BENCHMARK_MAIN();
