/*
 * Drives the three supported cards through their own tune and mute routines, with each call
 * bracketed by TunerDeviceOpen and TunerDeviceClose. Those calls nest by count, so TunerSetMute
 * and TunerReapplyMute may open the device again inside an outer open.
 */
#include "core/TunerControl.h"

#include "core/CardFmd2.h"
#include "core/CardFmi.h"
#include "core/CardFmr.h"
#include "core/TunerDevice.h"
#include "core/TunerGlobals.h"

namespace {

// These are the values of CardType. Any other value falls to default and leaves the hardware
// alone.
enum Card : std::int16_t { FmpFmi = 0, Fmd2 = 1, Fmr = 2 };

} // namespace

bool TunerSetFrequency(double Frequency, [[maybe_unused]] bool Muted) {
    TunerDeviceOpen();
    bool signal = false;
    switch (CardType.load()) {
    case FmpFmi:
        // Only this card's tune yields a result. The card is then muted or unmuted directly,
        // without the driver-flag step that TunerReapplyMute adds first.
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

// The counting clears the card's sound bit, so the mute state is put back before the close.
bool FmrStationPresent() {
    TunerDeviceOpen();
    const bool present = FmrStationCounted();
    TunerReapplyMute();
    TunerDeviceClose();
    return present;
}
