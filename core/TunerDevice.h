// The program's only road to the hardware: the device TUNE$ and its control requests (category 0x92).
// "inside a sequence" operations must be called between TunerDeviceOpen and TunerDeviceClose;
// the others open and close the device themselves.
#pragma once

#include <cstdint>

#include "platform/dos/DosCalls.h"

extern dos::HFILE TunerHandle;
extern std::int16_t TunerOpenCount;

bool TunerDeviceOpen();
bool TunerDeviceClose();

// Inside a sequence.
void IoctlTunerWrite(std::uint8_t value);
std::uint8_t IoctlTunerStatus(std::uint8_t& status);
std::uint8_t IoctlTunerRead();
void IoctlMixerWrite(std::uint8_t reg, std::uint8_t value);
void IoctlMixerRead(std::uint8_t reg, std::uint8_t& value);

// Open and close the device themselves.
std::uint8_t MixerRead(std::uint8_t reg);
void MixerWrite(std::uint8_t reg, std::uint8_t value);
bool IoctlMuteFlag(bool set, bool muted);
void IoctlResetTunerPort();
void IoctlResetSbPort();
void ResetPortsFromDriver();
void IoctlGetSbPort();
void IoctlGetTunerPort();
void IoctlSetSbPort();
void IoctlSetTunerPort();
void IoctlRecordMic(bool microphoneOff);
