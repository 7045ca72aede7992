// The SF16-FMR card: framed bus frames to its tuner (tune, control, status with the IF counter) and
// the volume chip's serial load. Functions marked "device open" need their caller's open.
#pragma once

#include <array>
#include <cstdint>

extern const std::array<std::uint16_t, 16> FmrVolumeCodes;
extern const std::array<std::uint16_t, 19> FmrVolumeTail;

// N = (10.7 + F) * 1000000 * 0.0001 in extended reals, truncated.
std::uint16_t FmrDivider(double frequency);

void FmrSendAddress(std::int16_t A);                 // device open
void FmrSendBits(std::int16_t V, std::uint8_t Last); // device open
std::int32_t FmrIfCount(std::int32_t Ref);           // device open

void FmrTune(double frequency); // device open
void FmrSetMute(bool mute);     // device open
// True when the IF count at the frequency last tuned lies in the station window. The counter-start
// frame clears the sound bit: the caller puts the mute state back (FmrStationPresent).
bool FmrStationCounted(); // device open

void FmrSetVolume(std::int16_t Level);
