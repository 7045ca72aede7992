// The SF16-FMP/FMI card: a 24-bit synthesizer word clocked through the tuner port, the signal test,
// and the sound switched by the port value. Call with the device open.
#pragma once

#include <cstdint>

// N = (10.7 + F) * 1000000 * 0.00002 in extended reals, truncated.
std::uint16_t FmxDivider(double frequency);

// One bit of the word: Value is 1 for a 0 bit, 5 for a 1 bit.
void FmxSendBit(std::uint8_t Value);

// Sends the word, waits, and returns whether the card reports a signal.
bool FmxTune(double frequency);

void FmxSetMute(bool mute);
