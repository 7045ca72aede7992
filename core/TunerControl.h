// The radio's entry points: tune the configured card, mute or unmute it, and the SF16-FMR's station
// test, which ends with the mute state put back.
#pragma once

// Tunes the card of CardType, then applies TunerMuted as it stands at that moment (the second
// argument is not consulted). True only for the SF16-FMP/FMI when its signal test found a signal.
bool TunerSetFrequency(double Frequency, bool Muted);

// Mutes or unmutes the card of CardType and records the state in the driver's mute flag.
void TunerSetMute(bool Mute);

// The driver's mute flag set to TunerMuted, then TunerSetMute(TunerMuted): the end of an SF16-FMD2
// or SF16-FMR tune and of the SF16-FMR station test. Needs the device open.
void TunerReapplyMute();

// True when the SF16-FMR receives a station at the frequency last tuned. Opens and closes the device.
bool FmrStationPresent();
