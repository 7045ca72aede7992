// The main window's costs on the main thread, against the real BRENLO on the emulated PC:
//  - from creating the main form to its first paint (the about box of every start closed as soon as it
//    is painted), and to the about box's own first paint;
//  - one tune-bar step (the handler, the read-out, the card programmed through TUNE$), per card;
//  - the resident memory of the process with the window idle (counter rss_kb).
// Run: QT_QPA_PLATFORM=offscreen build/bin/main_window_bench
#include "bench/WindowBench.h"
#include "core/StationTable.h"
#include "core/TunerGlobals.h"
#include "core/TunerSettings.h"
#include "platform/classlib/Help.h"
#include "tests/support/BrenloProcess.h"
#include "ui/GlyphBtn.h"
#include "ui/MainWindowResources.h"
#include "ui/ProgramModules.h"
#include "ui/QostLangRes.h"
#include "ui/Seven.h"
#include "ui/UiResources.h"
#include "ui/ZVAbout.h"
#include "ui/ZVMAIN.h"
#include "ui/ZVStName.h"
#include "ui/mldialog.h"
#include "ui/zvsetfrq.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Notes the first paint of a widget.
class FirstPaint : public QObject {
  public:
    Clock::time_point at{};
    bool seen = false;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint && !seen) {
            seen = true;
            at = Clock::now();
        }
        return false;
    }
};

// Creates and shows the main form; the about box is closed as soon as it has painted.
TForm1* StartWindow(Clock::time_point* aboutPainted) {
    ResetTunerGlobals();
    ClearStations();
    auto* aboutPaint = new FirstPaint;
    auto* closer = new QTimer;
    closer->setInterval(0);
    QObject::connect(closer, &QTimer::timeout, [closer, aboutPaint, aboutPainted] {
        if (!AboutBox1)
            return;
        if (!aboutPaint->seen) {
            AboutBox1->installEventFilter(aboutPaint);
            AboutBox1->repaint();
            return;
        }
        *aboutPainted = aboutPaint->at;
        AboutBox1->removeEventFilter(aboutPaint);
        closer->stop();
        closer->deleteLater();
        delete aboutPaint;
        AboutBox1->done(0x8032);
    });
    closer->start();
    Form1 = new TForm1;
    Form1->show();
    return Form1;
}

void BM_StartToFirstPaint(benchmark::State& state) {
    benchsupport::ProgramFolder folder("fmi", 0);
    for (auto _ : state) {
        FirstPaint mainPaint;
        Clock::time_point aboutPainted{};
        const auto start = Clock::now();
        TForm1* form = StartWindow(&aboutPainted);
        form->installEventFilter(&mainPaint);
        while (!mainPaint.seen)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        const auto end = mainPaint.at;
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        state.counters["about_ms"] = std::chrono::duration<double, std::milli>(aboutPainted - start).count();
        form->removeEventFilter(&mainPaint);
        delete form;
    }
}
BENCHMARK(BM_StartToFirstPaint)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(10)
    ->Unit(benchmark::kMillisecond);

long ResidentKilobytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atol(line.c_str() + 6);
    return 0;
}

void BM_TuneBarStep(benchmark::State& state, const std::string& card, int cardType) {
    benchsupport::ProgramFolder folder(card, cardType);
    Clock::time_point about{};
    TForm1* form = StartWindow(&about);
    for (int i = 0; i < 50; ++i)
        QApplication::processEvents();
    state.counters["rss_kb"] = static_cast<double>(ResidentKilobytes());
    bool up = true;
    for (auto _ : state) {
        form->TuneBar->triggerAction(up ? QAbstractSlider::SliderSingleStepAdd
                                        : QAbstractSlider::SliderSingleStepSub);
        up = !up;
    }
    delete form;
}
BENCHMARK_CAPTURE(BM_TuneBarStep, fmi, std::string("fmi"), 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TuneBarStep, fmd2, std::string("fmd2"), 1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TuneBarStep, fmr, std::string("fmr"), 2)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return benchsupport::RunWindowBenchmarks(argc, argv);
}
