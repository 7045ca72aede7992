// The scan as the user runs it: the Scan button of the main window, the scan thread and its
// synchronised display update, against the real BRENLO on the emulated PC (no station on the air).
// Each iteration also runs the same card steps without the window, so that the two compare under
// the same load: "window/card" is the window path's time over the card-only time.
#include <benchmark/benchmark.h>

#include "bench/WindowBench.h"
#include "core/StationTable.h"
#include "core/TunerClock.h"
#include "core/TunerControl.h"
#include "core/TunerGlobals.h"
#include "core/TunerSettings.h"
#include "platform/classlib/Buttons.h"
#include "tests/support/BrenloProcess.h"
#include "ui/GlyphBtn.h"
#include "ui/MainWindowResources.h"
#include "ui/ProgramModules.h"
#include "ui/QostLangRes.h"
#include "ui/Seven.h"
#include "ui/UiResources.h"
#include "ui/ZVAbout.h"
#include "ui/ZVConfig.h"
#include "ui/ZVMAIN.h"
#include "ui/ZVStName.h"
#include "ui/mldialog.h"
#include "ui/zvsetfrq.h"

#include <QApplication>
#include <QTimer>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// BRENLO with one card and an empty band, and the main window on it, as the program starts it.
class RadioOnDesk {
  public:
    explicit RadioOnDesk(const std::string& card, int cardType) : m_folder(card, cardType, "# no station\n") {
        ResetTunerGlobals();
        ClearStations();
        // The about box of every start is closed at once.
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [] {
            if (AboutBox1 && AboutBox1->isVisible())
                AboutBox1->OkButton->click();
        });
        closer.start(5);
        Form1 = new TForm1;
        Form1->show();
    }
    ~RadioOnDesk() {
        delete Form1;
        Form1 = nullptr;
    }
    bool ready() const { return m_folder.started() && Form1; }

  private:
    benchsupport::ProgramFolder m_folder;
};

// From `start`, a click on Scan; returns when the scan has ended.
void ScanThroughWindow(double start) {
    CurrentFrequency = start;
    Form1->SetVisFreq();
    Form1->ScanBitBtn->click();
    while (Scanning)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// The same card work without the window: each step tuned twice and tested.
void ScanCardOnly(double start, int steps, std::int16_t cardType) {
    CurrentFrequency = start;
    TunerSetFrequency(start, TunerMuted);
    for (int i = 0; i < steps; ++i) {
        const double f = AdvanceCurrentFrequency(0.1);
        TunerSetFrequency(f, TunerMuted);
        if (cardType == 2) {
            TunerSetFrequency(f, TunerMuted);
            benchmark::DoNotOptimize(FmrStationPresent());
        } else {
            benchmark::DoNotOptimize(TunerSetFrequency(f, TunerMuted));
        }
    }
}

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

void RunScans(benchmark::State& state, const std::string& card, std::int16_t cardType, double start,
              int steps) {
    RadioOnDesk radio(card, cardType);
    if (!radio.ready()) {
        state.SkipWithError("BRENLO or the window did not start");
        return;
    }
    double window = 0, cardOnly = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        ScanThroughWindow(start);
        const auto t1 = Clock::now();
        ScanCardOnly(start, steps, cardType);
        const auto t2 = Clock::now();
        window += Seconds(t1 - t0);
        cardOnly += Seconds(t2 - t1);
        state.SetIterationTime(Seconds(t1 - t0));
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["card_only_ms"] = cardOnly / n * 1e3;
    state.counters["window/card"] = window / cardOnly;
    state.counters["window_ms/step"] = window / n / steps * 1e3;
    state.counters["card_ms/step"] = cardOnly / n / steps * 1e3;
}

// SF16-FMR, 71.7 to 108.0 MHz: 363 steps, no station.
void BM_FmrWholeBandScan(benchmark::State& state) {
    RunScans(state, "fmr", 2, 71.7, 363);
}
BENCHMARK(BM_FmrWholeBandScan)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// SF16-FMP/FMI with its real waits, 107.7 to 108.0 MHz: 3 steps.
void BM_FmiScanSteps(benchmark::State& state) {
    SetTunerClock(nullptr);
    RunScans(state, "fmi", 0, 107.7, 3);
}
BENCHMARK(BM_FmiScanSteps)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    return benchsupport::RunWindowBenchmarks(argc, argv);
}
