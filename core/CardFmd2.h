// The SF16-FMD2 card: 25-bit words clocked most significant bit first, the hardware seek, and the
// sound switched through mixer register 0x48 and the port. Tune and mute need the device open.
#pragma once

#include <cstdint>

// N = (F * 100 + 1070) * 10 * 0.08 in extended reals, rounded half away from zero.
std::uint16_t Fmd2Divider(double frequency);

// Bits Count - 1 down to 0 of Value.
void Fmd2SendBits(std::int16_t Count, std::uint16_t Value);

void Fmd2Tune(double frequency);
void Fmd2SetMute(bool mute);

// Searches upward from Frequency; Frequency becomes where the card stopped, or the start plus
// 0.05 MHz when it reported none. Opens and closes the device itself.
bool Fmd2SeekUp(double& Frequency);
