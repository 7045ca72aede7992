// The program's audio device: a waveaudio device that also tells its owner when the multimedia
// system reports an error for a command that is still running (a recording that failed).
#pragma once

#include "platform/classlib/MMedia.h"

#include <cstdint>
#include <functional>

class TMyAudioDevice : public classlib::TAudioDevice {
    Q_OBJECT

  public:
    explicit TMyAudioDevice(QWidget* parent = nullptr);
    ~TMyAudioDevice() override;

    // Fired after an error notification has been handled by the device classes; sender = the device.
    std::function<void(QObject* sender)> OnErrorEvent;
    // The code of the last error notification.
    std::uint32_t ErrorCode = 0;

    void MCINotify(std::uint32_t kind, std::uint32_t deviceId, std::uint32_t code,
                   std::uint32_t userWord) override;

  private:
    void SetupDefaults();
};
