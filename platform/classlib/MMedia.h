// The multimedia device classes: TMCIDevice speaks MCI command strings to one device through the
// multimedia system (platform/mm) and follows its notifications; TAudioDevice is the waveaudio one.
//   TAudioDevice dev;  dev.SetFileName("/home/u/a.wav");   // close, open, load
//   dev.SendString("set " + dev.AliasName() + " channels 2 wait", 0);
//   dev.SetTimeFormat(7);  dev.StartRecording();  ...  dev.Stop();  dev.Close();
// Modes: 0 paused, 1 playing, 3 stopped, 4 recording, 5 closed, 6 error. Refused commands are
// shown in the class library's error box; the device is then closed and opened again.
#pragma once

#include <QObject>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/classlib/Component.h"
#include "platform/mm/Mci.h"

namespace classlib {

// What the device classes call below them: the multimedia system, or a test's stand-in.
class MciLayer {
  public:
    virtual ~MciLayer() = default;
    virtual std::uint32_t SendString(const std::string& command, std::string& answer, mm::NotifyTarget target,
                                     std::uint16_t userWord) = 0;
    // The text of an error code ("" when there is none).
    virtual std::string ErrorText(std::uint32_t code) = 0;
};

MciLayer& CurrentMciLayer();
void SetMciLayer(MciLayer* layer); // nullptr restores the multimedia system

// Notification kinds as MCINotify receives them.
enum TMCINotifyKind : std::uint32_t {
    nkSuperseded = 0,
    nkAborted = 1,
    nkCompleted = 2,
    nkError = 3,
    nkPosition = 4,
    nkCuePoint = 5,
};

enum TMCIMode : int {
    mmPaused = 0,
    mmPlaying = 1,
    mmStopped = 3,
    mmRecording = 4,
    mmClosed = 5,
    mmError = 6,
};

class TMCIDevice;

// The hidden window that receives the multimedia system's notifications for one device and turns
// them into calls of its MCINotify, on the main thread.
class TMCINotifyControl : public QObject {
    Q_OBJECT

  public:
    explicit TMCINotifyControl(TMCIDevice* device);
    ~TMCINotifyControl() override;
    mm::NotifyTarget Target() const { return m_target; }

    // One window message: kMciNotify, kMciPositionChange or kMciCuePoint with its parameters.
    void Receive(std::uint32_t message, std::uint32_t param1, std::uint32_t param2);

  private:
    TMCIDevice* m_device;
    mm::NotifyTarget m_target = 0;
};

class TMCIDevice : public QWidget, public Component {
    Q_OBJECT

  public:
    explicit TMCIDevice(QWidget* parent = nullptr);
    ~TMCIDevice() override;

    static constexpr int kMaxReturnChars = 255;

    bool SendString(const std::string& command, std::uint16_t userWord);
    const std::string& ReturnText() const { return m_returnText; }

    const std::string& DeviceName() const { return m_deviceName; }
    void SetDeviceName(const std::string& name) { m_deviceName = name; }
    const std::string& AliasName() const { return m_aliasName; }
    const std::string& FileName() const { return m_fileName; }
    void SetFileName(const std::string& name);
    int TimeFormat() const { return m_timeFormat; }
    void SetTimeFormat(int index);
    int Mode() const { return m_mode; }
    bool IsOpen() const { return m_open; }
    bool IsLoaded() const { return m_loaded; }
    bool PositionReports() const { return m_positionReports; }
    TMCINotifyControl* NotifyControl() const { return m_notify; }

    void Open();
    void Close();
    void Stop();
    void StartRecording();
    // The length in the current time format; empty when it cannot be read.
    std::optional<std::int64_t> Length();
    // The length as decimal text, "???" when it cannot be read.
    std::string LengthText();

    // Called by the notify window for every notification, on the main thread.
    virtual void MCINotify(std::uint32_t kind, std::uint32_t deviceId, std::uint32_t code,
                           std::uint32_t userWord);

    std::function<void(QObject* sender)> OnPlayingCompleted;
    std::function<void(QObject* sender)> OnPlayingAborted;
    std::function<void(QObject* sender, std::uint32_t position)> OnPositionChanged;
    std::function<void(QObject* sender)> OnCuePointReached;

    // The name of a time format index ("" for one this device does not support).
    std::string TimeFormatName(int index) const;

  protected:
    void SetAliasName(const std::string& alias) { m_aliasName = alias; }
    void SetSupportedTimeFormats(std::vector<int> formats) { m_timeFormats = std::move(formats); }
    void SetMode(int mode) { m_mode = mode; }

    // A beep and the error box with text; then, when the device is open, Close and Open.
    void ErrorDisplay(const std::string& text);
    void PositionReportsOn();
    void PositionReportsOff();

  private:
    void SetupDefaults();
    bool SupportsTimeFormat(int index) const;

    std::string m_deviceName;
    std::string m_aliasName;
    std::string m_fileName;
    std::string m_returnText;
    int m_timeFormat = 0;
    std::vector<int> m_timeFormats{0};
    int m_mode = mmClosed;
    bool m_open = false;
    bool m_loaded = false;
    bool m_positionReports = false;
    bool m_inErrorDisplay = false;
    TMCINotifyControl* m_notify = nullptr;
};

class TAudioDevice : public TMCIDevice {
    Q_OBJECT

  public:
    // The alias of every audio device.
    static constexpr const char* kAlias = "KVAUDIO";

    explicit TAudioDevice(QWidget* parent = nullptr);

  private:
    void SetupDefaults();
};

} // namespace classlib
