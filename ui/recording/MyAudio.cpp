/*
 * Passes each multimedia notification to the base device first; only after that does an error
 * notification store its code in ErrorCode and call OnErrorEvent, when one is set, with the device
 * as sender.
 */
#include "ui/recording/MyAudio.h"

TMyAudioDevice::TMyAudioDevice(QWidget* parent) : TAudioDevice(parent) {
    SetupDefaults();
}

TMyAudioDevice::~TMyAudioDevice() = default;

void TMyAudioDevice::SetupDefaults() {}

void TMyAudioDevice::MCINotify(std::uint32_t kind, std::uint32_t deviceId, std::uint32_t code,
                               std::uint32_t userWord) {
    TAudioDevice::MCINotify(kind, deviceId, code, userWord);
    if (kind == classlib::nkError) {
        ErrorCode = code;
        if (OnErrorEvent) {
            OnErrorEvent(this);
        }
    }
}
