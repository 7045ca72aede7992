#include "ui/ScanTunerThread.h"

#include "core/TunerControl.h"
#include "core/TunerGlobals.h"
#include "ui/ZVMAIN.h"

namespace {

constexpr double kScanStep = 0.1;        // MHz
constexpr double kLastScanStart = 107.9; // the last step reaches at most 108.0 MHz
constexpr std::int16_t kFmxCard = 0;
constexpr std::int16_t kFmrCard = 2;

// The station test at the frequency just shown, by the card type of the moment.
bool StationReceived() {
    switch (CardType.load()) {
    case kFmxCard:
        return TunerSetFrequency(CurrentFrequency, TunerMuted);
    case kFmrCard:
        TunerSetFrequency(CurrentFrequency, TunerMuted);
        return FmrStationPresent();
    default:
        return false;
    }
}

} // namespace

void TScanTunerThread::Execute() {
    while (CurrentFrequency <= kLastScanStart && !Terminated()) {
        AdvanceCurrentFrequency(kScanStep);
        // False only while the application is going: no window is left to show the step.
        if (!Synchronize([this] { SyncSetVisFreq(); }))
            return;
        if (StationReceived())
            return;
    }
}

void TScanTunerThread::SyncSetVisFreq() {
    if (Form1)
        Form1->SetVisFreq();
}
