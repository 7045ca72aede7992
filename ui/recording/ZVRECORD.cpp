/*
 * Runs the recording dialog: its controls' texts come from the language table and its settings
 * from the stored globals, which OK writes back. One click handler drives the whole course: start
 * configures the audio device by command strings and starts a record thread, and stop saves the
 * file and shows its size. A device error runs a course that saves nothing. The thread only
 * measures elapsed time and hands the statistics update to the main thread. When ChangeTempMmos2
 * is set, the multimedia work path is pointed at the target file's folder during a recording and
 * put back afterwards.
 */
#include "ui/recording/ZVRECORD.h"

#include "core/TunerDevice.h"
#include "core/TunerGlobals.h"
#include "platform/classlib/Bitmaps.h"
#include "platform/classlib/ClassRegistry.h"
#include "platform/mm/Mci.h"
#include "platform/rtl/ShortString.h"
#include "ui/UiText.h"

#include <QtCore/qglobal.h>

#include <chrono>
#include <filesystem>
#include <system_error>
#include <thread>

using namespace classlib;

TRecordDialog* RecordDialog = nullptr;
std::unique_ptr<TRecordThread> RecordThread;

// Both point at the mm functions unless something assigns others.
std::uint32_t (*mdmQuerySysValue)(int index, std::string& value) = mm::querySysValue;
std::uint32_t (*mdmSetSysValue)(int index, const std::string& value) = mm::setSysValue;

namespace {
constexpr auto kThreadEndPause = std::chrono::milliseconds(50);
constexpr auto kUpdatePause = std::chrono::milliseconds(200);

// Indexed by RecordQuality and by the order of the four quality radio buttons.
constexpr int kSamplesPerSecond[] = {8000, 11025, 22050, 44100};
constexpr int kBitsPerSample[] = {8, 16};

// Without a selection the start sends the settings' start values: mono, 8000, 8 bits.
constexpr int kDefaultChannels = 1;

// Ends and frees the current record thread; window messages go on while it ends.
void endRecordThread() {
    if (!RecordThread)
        return;
    // Terminate only asks the loop in Execute to end; the short sleep gives it time to see that
    // before WaitFor blocks until it has returned.
    RecordThread->Terminate();
    std::this_thread::sleep_for(kThreadEndPause);
    RecordThread->WaitFor();
    RecordThread.reset();
}

// A file (or link) of that name is removed; a folder of that name is left alone.
void deleteExistingFile(const std::string& name) {
    namespace fs = std::filesystem;
    std::error_code error;
    // symlink_status does not follow a link, so a link itself is removed, never its target; a
    // status error (for example no such file) removes nothing, and the error_code forms keep both
    // calls from throwing.
    const fs::file_status status = fs::symlink_status(name, error);
    if (!error && (fs::is_regular_file(status) || fs::is_symlink(status)))
        fs::remove(name, error);
}
} // namespace

std::string folderPart(const std::string& fileName) {
    // Only "/" counts as a separator: "/music/take.wav" gives "/music/", "take.wav" gives "".
    const auto slash = fileName.rfind('/');
    return slash == std::string::npos ? std::string() : fileName.substr(0, slash + 1);
}

// --- the thread ------------------------------------------------------------------------------

void TRecordThread::Execute() {
    while (!Terminated()) {
        // The difference of two date-times is shown as a time of day, so an elapsed time over 24
        // hours starts again at 00:00:00. TimeText is written here before each Synchronize and
        // read on the main thread in showStatisticLine.
        TimeText = timeOfDayText(currentDateTime() - StartTime);
        if (!Synchronize([this] { SyncShowStatistic(); }))
            return; // the application is going: no window to update any more
        std::this_thread::sleep_for(kUpdatePause);
    }
}

void TRecordThread::SyncShowStatistic() {
    // RecordDialog may already be cleared when the update arrives.
    if (RecordDialog)
        RecordDialog->ShowStatistic();
}

// --- the dialog ------------------------------------------------------------------------------

TRecordDialog::TRecordDialog(QWidget* owner) : TForm(owner) {
    // Every name passed to BindField must match an object name in the loaded form.
    LoadForm(QStringLiteral(":/forms/RecordDialog.ui"));
    BindField(OkButton, "OkButton");
    BindField(CancelButton, "CancelButton");
    BindField(HelpButton, "HelpButton");
    BindField(ChannelsRadioGroup, "ChannelsRadioGroup");
    BindField(QualityRadioGroup, "QualityRadioGroup");
    BindField(Quality8RadioButton, "Quality8RadioButton");
    BindField(Quality11RadioButton, "Quality11RadioButton");
    BindField(Quality22RadioButton, "Quality22RadioButton");
    BindField(Quality44RadioButton, "Quality44RadioButton");
    BindField(RecordAnimatedButton, "RecordAnimatedButton");
    BindField(BitsRadioGroup, "BitsRadioGroup");
    BindField(SaveFileNameEdit, "SaveFileNameEdit");
    BindField(BrowseBitBtn, "BrowseBitBtn");
    BindField(SoundFileNameLab, "SoundFileNameLab");
    BindField(StatisticBevel, "StatisticBevel");
    BindField(StatisticLab, "StatisticLab");
    BindField(WaveSaveDialog, "WaveSaveDialog");
    BindField(RecordMyAudioDevice, "RecordMyAudioDevice");
    // The device's event is a plain callback, not a signal the stored form could name.
    RecordMyAudioDevice->OnErrorEvent = [this](QObject* sender) { RecordMyAudioDeviceOnErrorEvent(sender); };
}

TRecordDialog::~TRecordDialog() {
    // A recording still running is ended through the click handler, so a pending device error
    // still takes the error end instead of a save.
    if (Recording && !m_courseRunning)
        RecordAnimatedButtonOnClick(this);
    // Cleared so that an error notification arriving later no longer calls into this dialog.
    RecordMyAudioDevice->OnErrorEvent = nullptr;
}

void TRecordDialog::RecordDialogOnCreate(QObject*) {
    Recording = false;
}

void TRecordDialog::RecordDialogOnSetupShow(QObject*) {
    // No cancel button is passed.
    SetDialogButtonTexts(OkButton, nullptr, HelpButton);
    setWindowTitle(LangText(48));
    ChannelsRadioGroup->SetCaption(LangText(49));
    // Cleared first so that each showing does not add the two channel items again.
    ChannelsRadioGroup->ClearItems();
    ChannelsRadioGroup->AddItem(LangText(50));
    ChannelsRadioGroup->AddItem(LangText(51));
    BitsRadioGroup->SetCaption(LangText(52));
    QualityRadioGroup->SetCaption(LangText(53));
    Quality8RadioButton->SetCaption(LangText(54));
    Quality11RadioButton->SetCaption(LangText(55));
    Quality22RadioButton->SetCaption(LangText(56));
    Quality44RadioButton->SetCaption(LangText(57));
    SoundFileNameLab->SetCaption(LangText(58));
    BrowseBitBtn->SetCaption(LangText(59));
    BrowseBitBtn->setToolTip(LangText(60));
    RecordAnimatedButton->SetCaption(LangText(61));
    RecordAnimatedButton->setToolTip(LangText(62));

    RecordAnimatedButton->AddFrame(LoadBitmap(QStringLiteral("StdBmpRecord")));
    RecordAnimatedButton->AddFrame(LoadBitmap(QStringLiteral("StdBmpRecord1")));
    RecordAnimatedButton->FirstFrame();

    // Index 0 is mono and 1 is stereo, as selectedChannels maps them to 1 and 2 channels.
    ChannelsRadioGroup->SetItemIndex(RecordChannels);
    // A stored quality outside 0..3 leaves the quality buttons as they are.
    switch (RecordQuality) {
    case 0:
        Quality8RadioButton->SetChecked(true);
        break;
    case 1:
        Quality11RadioButton->SetChecked(true);
        break;
    case 2:
        Quality22RadioButton->SetChecked(true);
        break;
    case 3:
        Quality44RadioButton->SetChecked(true);
        break;
    default:
        break;
    }
    BitsRadioGroup->SetItemIndex(RecordSampleBits);
    SaveFileNameEdit->setText(QString::fromStdString(LastRecordingFile));
}

void TRecordDialog::SaveFileNameEditOnChange(QObject*) {
    // Recording can only be started with a file name to record into.
    RecordAnimatedButton->setEnabled(!SaveFileNameEdit->text().isEmpty());
}

void TRecordDialog::BrowseBitBtnOnClick(QObject*) {
    // An empty edit leaves the dialog's previous file name in place.
    if (!SaveFileNameEdit->text().isEmpty())
        WaveSaveDialog->SetFileName(SaveFileNameEdit->text());
    // The save dialog puts its text fields on its controls as they stand, so every field is filled
    // before each showing; text 58 also labels the dialog's own file-name edit.
    WaveSaveDialog->SetOkName(LangText(1));
    WaveSaveDialog->OkHint = LangText(2).toStdString();
    WaveSaveDialog->CancelCaption = LangText(3).toStdString();
    WaveSaveDialog->CancelHint = LangText(4).toStdString();
    WaveSaveDialog->HelpCaption = LangText(5).toStdString();
    WaveSaveDialog->HelpHint = LangText(6).toStdString();
    WaveSaveDialog->SetTitle(LangText(65));
    WaveSaveDialog->FileNameLabel = LangText(58).toStdString();
    WaveSaveDialog->DriveLabel = LangText(66).toStdString();
    WaveSaveDialog->FileTypeLabel = LangText(67).toStdString();
    WaveSaveDialog->DirectoriesLabel = LangText(68).toStdString();
    WaveSaveDialog->FilesLabel = LangText(69).toStdString();
    WaveSaveDialog->CreateDirHint = LangText(70).toStdString();
    WaveSaveDialog->CreateDirTitle = LangText(71).toStdString();
    WaveSaveDialog->CreateDirOkName = LangText(72).toStdString();
    WaveSaveDialog->CreateDirPrompt = LangText(73).toStdString();
    WaveSaveDialog->ChangeDirCaption = LangText(74).toStdString();
    if (WaveSaveDialog->ShowModal() == cmOK)
        SaveFileNameEdit->setText(WaveSaveDialog->FileName());
}

void TRecordDialog::OkButtonOnClick(QObject*) {
    RecordChannels = static_cast<std::int16_t>(ChannelsRadioGroup->ItemIndex());
    // The checks run in order, so the last checked button wins; with none checked RecordQuality
    // keeps its value.
    if (Quality8RadioButton->Checked())
        RecordQuality = 0;
    if (Quality11RadioButton->Checked())
        RecordQuality = 1;
    if (Quality22RadioButton->Checked())
        RecordQuality = 2;
    if (Quality44RadioButton->Checked())
        RecordQuality = 3;
    RecordSampleBits = static_cast<std::int16_t>(BitsRadioGroup->ItemIndex());
    LastRecordingFile = rtl::ShortString(SaveFileNameEdit->text().toStdString());
}

// A click that arrives while a start, stop or error end runs (their waits and message boxes let
// window messages through) is ignored.
void TRecordDialog::RecordAnimatedButtonOnClick(QObject*) {
    // The flag stays set for the whole start, stop or error end.
    if (m_courseRunning)
        return;
    m_courseRunning = true;
    // Not recording means start; recording without an error means stop and save; recording after
    // an error means the error end.
    if (!Recording)
        startRecording();
    else if (!RecordError)
        stopRecording();
    else
        errorEnd();
    m_courseRunning = false;
}

void TRecordDialog::RecordMyAudioDeviceOnErrorEvent(QObject*) {
    // Errors arriving before a start has succeeded or after stopRecording has cleared Recording
    // are ignored.
    if (!Recording)
        return;
    RecordError = true;
    // RecordError makes the click handler take the error end.
    RecordAnimatedButtonOnClick(this);
}

// Closing the window while recording stops (and saves) the recording first.
void TRecordDialog::done(int result) {
    if (Recording) {
        // Returning without calling TForm::done keeps the window open.
        if (m_courseRunning)
            return; // a stop is under way already; the window stays until it has ended
        RecordAnimatedButtonOnClick(this);
    }
    TForm::done(result);
}

int TRecordDialog::selectedChannels() const {
    const int index = ChannelsRadioGroup->ItemIndex();
    // No selection (-1) gives 1 channel; index 0 gives 1, index 1 gives 2.
    return index < 0 ? kDefaultChannels : index + 1;
}

int TRecordDialog::selectedSamplesPerSecond() const {
    // 8,000 also stands when no quality button is checked.
    int rate = kSamplesPerSecond[0];
    if (Quality8RadioButton->Checked())
        rate = kSamplesPerSecond[0];
    if (Quality11RadioButton->Checked())
        rate = kSamplesPerSecond[1];
    if (Quality22RadioButton->Checked())
        rate = kSamplesPerSecond[2];
    if (Quality44RadioButton->Checked())
        rate = kSamplesPerSecond[3];
    return rate;
}

int TRecordDialog::selectedBitsPerSample() const {
    // Only index 1 gives 16 bits; 0 and no selection give 8.
    return BitsRadioGroup->ItemIndex() == 1 ? kBitsPerSample[1] : kBitsPerSample[0];
}

void TRecordDialog::sendSet(const std::string& what, int value) {
    // With the alias "rec" and 2 channels this sends "set rec channels 2 wait".
    RecordMyAudioDevice->SendString(
        "set " + RecordMyAudioDevice->AliasName() + " " + what + " " + std::to_string(value) + " wait", 0);
}

void TRecordDialog::startRecording() {
    // The error flag and the last read length are reset first so that nothing from a previous
    // recording carries into this one.
    RecordError = false;
    m_lastLength.reset();
    // The device is closed before an existing file of the target name is deleted.
    RecordMyAudioDevice->Close();
    const std::string file = SaveFileNameEdit->text().toStdString();
    deleteExistingFile(file);
    // The thread runs only from Resume, after StartTime has been set.
    RecordThread = TThread::Create<TRecordThread>();
    if (ChangeTempMmos2) {
        // Cleared so that the saved value holds only what this query returns.
        SavedWorkPath.clear();
        mdmQuerySysValue(mm::kSysValueWorkPath, SavedWorkPath);
        const std::string folder = folderPart(file);
        // A bare file name without a folder leaves the work path unchanged.
        if (!folder.empty())
            mdmSetSysValue(mm::kSysValueWorkPath, folder);
    }
    // File, format, time format and microphone are all set before StartRecording; the settings are
    // read from the controls, not from the stored globals.
    RecordMyAudioDevice->SetFileName(file);
    sendSet("channels", selectedChannels());
    sendSet("samplespersec", selectedSamplesPerSecond());
    sendSet("bitspersample", selectedBitsPerSample());
    RecordMyAudioDevice->SendString("set " + RecordMyAudioDevice->AliasName() + " format tag pcm wait", 0);
    RecordMyAudioDevice->SetTimeFormat(7);
    IoctlRecordMic(true);
    RecordMyAudioDevice->StartRecording();
    // StartTime is taken right before Resume, so the first time shown is close to 00:00:00.
    RecordThread->StartTime = currentDateTime();
    RecordThread->Resume();
    // Only a device actually in recording mode counts as started; anything else undoes the thread,
    // the work path and the microphone switch, and the button and settings stay as they were.
    if (RecordMyAudioDevice->Mode() == mmRecording) {
        RecordAnimatedButton->SetCaption(LangText(63));
        RecordAnimatedButton->setToolTip(LangText(64));
        RecordAnimatedButton->Start();
        setSettingsEnabled(false);
        Recording = true;
        return;
    }
    endRecordThread();
    restoreWorkPath();
    IoctlRecordMic(false);
}

void TRecordDialog::stopRecording() {
    // Recording is cleared before the device is stopped, so error notifications raised while
    // stopping and saving are ignored by RecordMyAudioDeviceOnErrorEvent.
    restoreWorkPath();
    Recording = false;
    RecordMyAudioDevice->Stop();
    // The thread is ended but not yet freed: showStatisticLine below still reads its TimeText.
    if (RecordThread) {
        RecordThread->Terminate();
        std::this_thread::sleep_for(kThreadEndPause);
        RecordThread->WaitFor();
    }
    // A failed save has shown its error, which closed and reopened the device: the size read
    // last stands for the recording kept in the work path.
    if (RecordMyAudioDevice->SendString("save " + RecordMyAudioDevice->AliasName() + " wait", 0))
        ShowStatistic();
    else if (m_lastLength)
        showStatisticLine(*m_lastLength);
    // Freed only after the final statistics line has used its time text.
    RecordThread.reset();
    RecordMyAudioDevice->Close();
    IoctlRecordMic(false);
    commonEnd();
}

// The device class has shown the error and left the device open without a file: nothing is saved.
void TRecordDialog::errorEnd() {
    // Unlike stopRecording, neither save nor Close is sent here, and the statistics line keeps
    // what it last showed.
    restoreWorkPath();
    endRecordThread();
    IoctlRecordMic(false);
    commonEnd();
}

void TRecordDialog::commonEnd() {
    // Puts back the start caption and hint that RecordDialogOnSetupShow sets.
    RecordAnimatedButton->SetCaption(LangText(61));
    RecordAnimatedButton->setToolTip(LangText(62));
    RecordAnimatedButton->Stop();
    RecordAnimatedButton->FirstFrame();
    setSettingsEnabled(true);
    // Also cleared here for the error end, which does not clear it earlier.
    Recording = false;
}

void TRecordDialog::setSettingsEnabled(bool enabled) {
    // The record button is not among these, so it stays usable for stopping; OK is disabled so the
    // settings cannot be stored mid-recording.
    ChannelsRadioGroup->setEnabled(enabled);
    BitsRadioGroup->setEnabled(enabled);
    SaveFileNameEdit->setEnabled(enabled);
    BrowseBitBtn->setEnabled(enabled);
    OkButton->setEnabled(enabled);
    QualityRadioGroup->setEnabled(enabled);
}

void TRecordDialog::restoreWorkPath() {
    // Same condition as in startRecording, so only a work path that was changed is written back.
    if (ChangeTempMmos2)
        mdmSetSysValue(mm::kSysValueWorkPath, SavedWorkPath);
}

void TRecordDialog::ShowStatistic() {
    // The length text is read as a count of bytes; a successful read is kept for use after a
    // failed save.
    const std::optional<std::int64_t> length = decimalLength(RecordMyAudioDevice->LengthText());
    if (!length)
        return;
    m_lastLength = length;
    showStatisticLine(*length);
}

void TRecordDialog::showStatisticLine(std::int64_t bytes) {
    // Without a record thread the time part stays empty.
    const QString timeText = RecordThread ? QString::fromStdString(RecordThread->TimeText) : QString();
    // The line reads text 99, the elapsed time, " , ", the kilobytes and text 100; 1,536 bytes
    // show as 2.
    StatisticLab->SetCaption(LangText(99) + QStringLiteral(" ") + timeText + QStringLiteral(" , ") +
                             QString::number(roundedKilobytes(bytes)) + QStringLiteral(" ") + LangText(100));
}

// --- module start ----------------------------------------------------------------------------

static void initRecordingResources() {
    Q_INIT_RESOURCE(recording);
}

void InitZVRECORD() {
    // The static local runs the resource initialisation only on the first call; the registrations
    // repeat on every call.
    static const bool done = [] {
        initRecordingResources();
        return true;
    }();
    (void)done;
    RegisterClass<TRecordDialog>(QStringLiteral("TRecordDialog"));
    RegisterClass<TBitBtn>(QStringLiteral("TBitBtn"));
    RegisterClass<TRadioGroup>(QStringLiteral("TRadioGroup"));
    RegisterClass<TRadioButton>(QStringLiteral("TRadioButton"));
    RegisterClass<TAnimatedButton>(QStringLiteral("TAnimatedButton"));
    RegisterClass<TEdit>(QStringLiteral("TEdit"));
    RegisterClass<TLabel>(QStringLiteral("TLabel"));
    RegisterClass<TMyAudioDevice>(QStringLiteral("TMyAudioDevice"));
    RegisterClass<TMultiLanguageSaveDialog>(QStringLiteral("TMultiLanguageSaveDialog"));
    RegisterClass<TBevel>(QStringLiteral("TBevel"));
}
