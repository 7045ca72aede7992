#include "TunerControl.h"

#include "CardFmd2.h"
#include "CardFmi.h"
#include "CardFmr.h"
#include "TunerDevice.h"
#include "TunerGlobals.h"

namespace {

enum Card : std::int16_t { FmpFmi = 0, Fmd2 = 1, Fmr = 2 };

} // namespace

bool TunerSetFrequency(double Frequency, [[maybe_unused]] bool Muted) {
    TunerDeviceOpen();
    bool signal = false;
    switch (CardType.load()) {
    case FmpFmi:
        signal = FmxTune(Frequency);
        TunerSetMute(TunerMuted.load());
        break;
    case Fmd2:
        Fmd2Tune(Frequency);
        TunerReapplyMute();
        break;
    case Fmr:
        FmrTune(Frequency);
        TunerReapplyMute();
        break;
    default:
        break;
    }
    TunerDeviceClose();
    return signal;
}

void TunerReapplyMute() {
    IoctlMuteFlag(true, TunerMuted.load());
    TunerSetMute(TunerMuted.load());
}

void TunerSetMute(bool Mute) {
    TunerDeviceOpen();
    switch (CardType.load()) {
    case FmpFmi:
        FmxSetMute(Mute);
        break;
    case Fmd2:
        Fmd2SetMute(Mute);
        break;
    case Fmr:
        FmrSetMute(Mute);
        break;
    default:
        break;
    }
    IoctlMuteFlag(true, Mute);
    TunerDeviceClose();
}
