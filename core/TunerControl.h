// The radio's two entry points: tune the configured card, and mute or unmute it.
#pragma once

// Tunes the card of CardType, then applies TunerMuted as it stands at that moment (the second
// argument is not consulted). True only for the SF16-FMP/FMI when its signal test found a signal.
bool TunerSetFrequency(double Frequency, bool Muted);

// Mutes or unmutes the card of CardType and records the state in the driver's mute flag.
void TunerSetMute(bool Mute);

// The driver's mute flag set to TunerMuted, then TunerSetMute(TunerMuted): the end of an SF16-FMD2
// or SF16-FMR tune and of the SF16-FMR station test. Needs the device open.
void TunerReapplyMute();
