/*
 * Drives one MCI device by command strings and mirrors its state (open, loaded, mode, time format,
 * position reports) in TMCIDevice. Every command passes through SendString, which calls the
 * current MciLayer, keeps the answer cut to kMaxReturnChars, and on failure shows the error and
 * sets mmError. TMCINotifyControl registers a notify target; its messages are posted to the main
 * thread by a poster installed once, decoded in Receive and handed to MCINotify, which updates the
 * mode and calls the On… handlers. Open must come before set and load, and Stop and Close turn
 * position reports off first.
 */
#include "platform/classlib/MMedia.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMetaObject>

#include <charconv>

#include "platform/classlib/ErrorBox.h"

namespace classlib {
namespace {

// PositionReportsOn switches to kMillisecondsFormat (index 0, "milliseconds") while it sends
// setpositionadvise, so that this interval is given in milliseconds.
constexpr int kPositionReportMs = 1000;
constexpr int kMillisecondsFormat = 0;

class SystemMciLayer : public MciLayer {
  public:
    std::uint32_t SendString(const std::string& command, std::string& answer, mm::NotifyTarget target,
                             std::uint16_t userWord) override {
        return mm::sendString(command, answer, target, userWord);
    }
    std::string ErrorText(std::uint32_t code) override { return mm::errorString(code); }
};

// Null selects the system layer; the pointer does not own what it points to.
MciLayer* g_layer = nullptr;

// Notifications of the capture threads reach the main thread through Qt's event queue, so they
// arrive in any running event loop, a modal dialog's included.
void InstallMainThreadPoster() {
    // The initializer of a function-local static runs once, even though every TMCINotifyControl
    // constructor calls this.
    static const bool installed = [] {
        mm::setMainThreadPoster([](std::function<void()> work) {
            // Without an application instance, the posted work is dropped.
            if (QCoreApplication* app = QCoreApplication::instance()) {
                QMetaObject::invokeMethod(app, std::move(work), Qt::QueuedConnection);
            }
        });
        return true;
    }();
    (void)installed;
}

// Cuts by bytes, not characters.
std::string Truncated(std::string text, std::size_t chars) {
    if (text.size() > chars) {
        text.resize(chars);
    }
    return text;
}

} // namespace

MciLayer& CurrentMciLayer() {
    static SystemMciLayer system;
    return g_layer != nullptr ? *g_layer : system;
}

void SetMciLayer(MciLayer* layer) {
    g_layer = layer;
}

TMCINotifyControl::TMCINotifyControl(TMCIDevice* device) : QObject(device), m_device(device) {
    InstallMainThreadPoster();
    m_target = mm::registerNotifyTarget([this](std::uint32_t message, std::uint32_t param1,
                                               std::uint32_t param2) { Receive(message, param1, param2); });
}

TMCINotifyControl::~TMCINotifyControl() {
    mm::unregisterNotifyTarget(m_target);
}

void TMCINotifyControl::Receive(std::uint32_t message, std::uint32_t param1, std::uint32_t param2) {
    // param1 is split into its 16-bit halves; for example, 0x00050002 gives low 2 and high 5.
    const std::uint32_t low = param1 & 0xFFFF;
    const std::uint32_t high = param1 >> 16;
    if (message == mm::kMciNotify) {
        // Any low code other than superseded, aborted or successful is treated as an error.
        std::uint32_t kind = nkError;
        if (low == mm::kNotifySuperseded) {
            kind = nkSuperseded;
        } else if (low == mm::kNotifyAborted) {
            kind = nkAborted;
        } else if (low == mm::kNotifySuccessful) {
            kind = nkCompleted;
        }
        // For kMciNotify, the device id is the low half of param2, the code is the low half of
        // param1, and the user word is the high half.
        m_device->MCINotify(kind, param2 & 0xFFFF, low, high);
    } else if (message == mm::kMciPositionChange || message == mm::kMciCuePoint) {
        // For position and cue messages the halves change roles: param2 arrives as the code, which
        // MCINotify passes on as the position.
        m_device->MCINotify(message == mm::kMciPositionChange ? nkPosition : nkCuePoint, high, param2, low);
    }
}

TMCIDevice::TMCIDevice(QWidget* parent) : QWidget(parent) {
    SetupDefaults();
}

void TMCIDevice::SetupDefaults() {
    setVisible(false); // a component without a face
    m_notify = new TMCINotifyControl(this);
}

TMCIDevice::~TMCIDevice() {
    // Stop and Close turn reports off and close the device while the notify target is still
    // registered; deleting m_notify then unregisters it.
    Stop();
    Close();
    delete m_notify;
    m_notify = nullptr;
}

bool TMCIDevice::SendString(const std::string& command, std::uint16_t userWord) {
    std::string answer;
    const std::uint32_t code =
        CurrentMciLayer().SendString(command, answer, m_notify != nullptr ? m_notify->Target() : 0, userWord);
    // The answer is kept even when the command fails.
    m_returnText = Truncated(std::move(answer), kMaxReturnChars);
    if (code == 0) {
        return true;
    }
    std::string text = CurrentMciLayer().ErrorText(code);
    // kUnknownErrorText is used when the layer has no text for the code.
    ErrorDisplay(text.empty() ? mm::kUnknownErrorText : text);
    m_mode = mmError;
    return false;
}

void TMCIDevice::ErrorDisplay(const std::string& text) {
    QApplication::beep();
    ShowErrorBox(QString::fromStdString(text));
    // Close and Open can fail and call ErrorDisplay again; m_inErrorDisplay stops that from
    // recursing.
    if (m_inErrorDisplay || !m_open) {
        return;
    }
    m_inErrorDisplay = true;
    Close();
    Open();
    m_inErrorDisplay = false;
}

std::string TMCIDevice::TimeFormatName(int index) const {
    // The supported-format check comes first, so a named index such as 7 still gives "" on a
    // device that does not list it.
    if (!SupportsTimeFormat(index)) {
        return {};
    }
    switch (index) {
    case 0:
        return "milliseconds";
    case 1:
        return "mmtime";
    case 7:
        return "bytes";
    case 8:
        return "samples";
    default:
        return {};
    }
}

bool TMCIDevice::SupportsTimeFormat(int index) const {
    return std::find(m_timeFormats.begin(), m_timeFormats.end(), index) != m_timeFormats.end();
}

void TMCIDevice::SetTimeFormat(int index) {
    // When the device is closed, the index is only remembered; Open sends it after the device
    // opens.
    if (index == m_timeFormat || !SupportsTimeFormat(index)) {
        return;
    }
    m_timeFormat = index;
    if (m_open) {
        SendString("set " + m_aliasName + " time format " + TimeFormatName(index) + " wait", 0);
    }
}

void TMCIDevice::Open() {
    if (m_open) {
        return;
    }
    if (SendString("open " + m_deviceName + " alias " + m_aliasName + " shareable wait", 0)) {
        m_open = true;
        // Applies the remembered time format to the newly opened device.
        SendString("set " + m_aliasName + " time format " + TimeFormatName(m_timeFormat) + " wait", 0);
    } else {
        ErrorDisplay("Error opening mci device " + m_deviceName);
        m_mode = mmError;
    }
}

void TMCIDevice::SetFileName(const std::string& name) {
    // Stop and Close release the previous file before the name changes.
    Stop();
    Close();
    m_fileName = name;
    m_loaded = false;
    if (name.empty()) {
        ErrorDisplay("No filename specified");
        m_mode = mmError;
        return;
    }
    // Every path past the empty-name check reaches restoreOverrideCursor, so the wait cursor is
    // always popped.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    Open();
    if (!m_loaded) {
        if (SendString("load " + m_aliasName + " " + name + " wait", 0)) {
            m_loaded = true;
        } else {
            m_mode = mmError;
        }
    }
    QGuiApplication::restoreOverrideCursor();
}

void TMCIDevice::PositionReportsOn() {
    if (!m_open) {
        Open();
    }
    // Reports need the notify control and a loaded file, and are never turned on twice.
    if (m_notify == nullptr || !m_loaded || m_positionReports) {
        return;
    }
    // For example, with format 7 (bytes): switch to 0, send "every 1000", switch back to 7; each
    // switch sends "set … time format" because the device is open.
    const int remembered = m_timeFormat;
    SetTimeFormat(kMillisecondsFormat);
    if (SendString("setpositionadvise " + m_aliasName + " on every " + std::to_string(kPositionReportMs) +
                       " wait",
                   0)) {
        m_positionReports = true;
    }
    SetTimeFormat(remembered);
}

void TMCIDevice::PositionReportsOff() {
    if (!m_open) {
        Open();
    }
    if (m_notify == nullptr || !m_loaded || !m_positionReports) {
        return;
    }
    if (SendString("setpositionadvise " + m_aliasName + " off wait", 0)) {
        m_positionReports = false;
    }
}

void TMCIDevice::StartRecording() {
    Open();
    Stop();
    PositionReportsOn();
    // "notify" without "wait" returns at once; the end of recording arrives later through
    // MCINotify.
    if (SendString("record " + m_aliasName + " overwrite notify", 0)) {
        m_mode = mmRecording;
    } else {
        // A refused record turns the reports just started off again.
        PositionReportsOff();
        m_mode = mmError;
    }
}

void TMCIDevice::Stop() {
    if (!m_open) {
        return;
    }
    // Reports are turned off even when nothing is running.
    PositionReportsOff();
    if (m_mode != mmPaused && m_mode != mmPlaying && m_mode != 2) {
        return;
    }
    if (!SendString("stop " + m_aliasName + " wait", 0)) {
        m_mode = mmError;
        return;
    }
    // Runs the event loop until a posted notification reaches MCINotify and moves the mode out of
    // the running modes.
    while (m_mode == mmPaused || m_mode == mmPlaying || m_mode == 2) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

void TMCIDevice::Close() {
    if (!m_open) {
        return;
    }
    if (m_loaded) {
        Stop();
    }
    PositionReportsOff();
    // On failure m_open stays true while m_loaded is cleared.
    if (SendString("close " + m_aliasName + " wait", 0)) {
        m_mode = mmClosed;
        m_open = false;
        m_loaded = false;
    } else {
        ErrorDisplay("Cannot close mci device " + m_deviceName);
        m_mode = mmError;
        m_loaded = false;
    }
}

std::optional<std::int64_t> TMCIDevice::Length() {
    if (!m_open) {
        Open();
    }
    if (!SendString("status " + m_aliasName + " length wait", 0)) {
        return std::nullopt;
    }
    std::int64_t value = 0;
    const char* first = m_returnText.data();
    const char* last = first + m_returnText.size();
    // The whole return text must parse as one decimal integer: "12345" gives 12345, while "12345
    // ms" or "" gives empty.
    const auto [end, error] = std::from_chars(first, last, value);
    if (error != std::errc() || end != last || m_returnText.empty()) {
        return std::nullopt;
    }
    return value;
}

std::string TMCIDevice::LengthText() {
    const auto length = Length();
    return length ? std::to_string(*length) : "???";
}

void TMCIDevice::MCINotify(std::uint32_t kind, std::uint32_t /*deviceId*/, std::uint32_t code,
                           std::uint32_t /*userWord*/) {
    switch (kind) {
    case nkAborted:
    case nkCompleted:
        // The mode is set before the handler runs, so the handler sees mmStopped.
        m_mode = mmStopped;
        // Binds to the aborted or completed handler; an empty std::function is skipped.
        if (auto& handler = kind == nkAborted ? OnPlayingAborted : OnPlayingCompleted) {
            handler(this);
        }
        PositionReportsOff();
        break;
    case nkError: {
        m_mode = mmError;
        const std::string text = CurrentMciLayer().ErrorText(code);
        ErrorDisplay(text.empty() ? mm::kUnknownErrorText : text);
        m_mode = mmError; // the display's close and open leave the device open, still in error
        PositionReportsOff();
        break;
    }
    case nkPosition:
        if (OnPositionChanged) {
            // Here code holds param2 from Receive, the device's position.
            OnPositionChanged(this, code);
        }
        break;
    case nkCuePoint:
        if (OnCuePointReached) {
            OnCuePointReached(this);
        }
        break;
    default:
        break;
    }
}

TAudioDevice::TAudioDevice(QWidget* parent) : TMCIDevice(parent) {
    SetupDefaults();
}

void TAudioDevice::SetupDefaults() {
    // All four supported formats (0, 1, 7, 8) have names in TimeFormatName.
    SetDeviceName("waveaudio");
    SetAliasName(kAlias);
    SetSupportedTimeFormats({0, 1, 7, 8});
}

} // namespace classlib
