// The recording dialog: mono or stereo, the rate, the bits and a file, one animated button that
// starts and stops the recording of what the sound card hears, and a statistics line that the
// record thread renews about five times a second.
#pragma once

#include "platform/classlib/AnimatedButton.h"
#include "platform/classlib/Buttons.h"
#include "platform/classlib/ChoiceControls.h"
#include "platform/classlib/Edit.h"
#include "platform/classlib/Form.h"
#include "platform/classlib/StaticControls.h"
#include "platform/classlib/Thread.h"
#include "ui/mldialog.h"
#include "ui/recording/MyAudio.h"
#include "ui/recording/RecordStatistic.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class TRecordDialog : public classlib::TForm {
    Q_OBJECT

  public:
    explicit TRecordDialog(QWidget* owner = nullptr);
    // A recording still running is stopped (and saved) first.
    ~TRecordDialog() override;

    classlib::TBitBtn* OkButton = nullptr;
    classlib::TBitBtn* CancelButton = nullptr;
    classlib::TBitBtn* HelpButton = nullptr;
    classlib::TRadioGroup* ChannelsRadioGroup = nullptr;
    classlib::TRadioGroup* QualityRadioGroup = nullptr;
    classlib::TRadioButton* Quality8RadioButton = nullptr;
    classlib::TRadioButton* Quality11RadioButton = nullptr;
    classlib::TRadioButton* Quality22RadioButton = nullptr;
    classlib::TRadioButton* Quality44RadioButton = nullptr;
    classlib::TAnimatedButton* RecordAnimatedButton = nullptr;
    classlib::TRadioGroup* BitsRadioGroup = nullptr;
    classlib::TEdit* SaveFileNameEdit = nullptr;
    classlib::TBitBtn* BrowseBitBtn = nullptr;
    classlib::TLabel* SoundFileNameLab = nullptr;
    classlib::TBevel* StatisticBevel = nullptr;
    classlib::TLabel* StatisticLab = nullptr;
    TMultiLanguageSaveDialog* WaveSaveDialog = nullptr;
    TMyAudioDevice* RecordMyAudioDevice = nullptr;

    // Renews the statistics line from the device's length and the record thread's time text;
    // a length that cannot be read leaves the line as it was.
    void ShowStatistic();

    bool isRecording() const { return Recording; }

    void done(int result) override;

  public slots:
    void SaveFileNameEditOnChange(QObject* sender);
    void RecordMyAudioDeviceOnErrorEvent(QObject* sender);
    void OkButtonOnClick(QObject* sender);
    void BrowseBitBtnOnClick(QObject* sender);
    void RecordDialogOnSetupShow(QObject* sender);
    void RecordAnimatedButtonOnClick(QObject* sender);
    void RecordDialogOnCreate(QObject* sender);

  private:
    void startRecording();
    void stopRecording();
    void errorEnd();
    void commonEnd();
    void setSettingsEnabled(bool enabled);
    void restoreWorkPath();
    void sendSet(const std::string& what, int value);
    void showStatisticLine(std::int64_t bytes);
    int selectedChannels() const;
    int selectedSamplesPerSecond() const;
    int selectedBitsPerSample() const;

    bool Recording = false;
    bool RecordError = false;
    std::string SavedWorkPath;
    bool m_courseRunning = false; // a start, stop or error end is under way
    // The recording's size as last read; a failed save leaves the device without it.
    std::optional<std::int64_t> m_lastLength;
};

class TRecordThread : public classlib::TThread {
  public:
    explicit TRecordThread(Key key) : TThread(key) {}

    TDateTime StartTime = 0; // written before the thread is resumed
    std::string TimeText;    // "hh:nn:ss", written by the thread before each update

    // The update handed to the main thread: the statistics line of RecordDialog.
    void SyncShowStatistic();

  protected:
    void Execute() override;
};

// The dialog while it exists (the main window sets and clears it) and the current recording's thread.
extern TRecordDialog* RecordDialog;
extern std::unique_ptr<TRecordThread> RecordThread;

// The multimedia system's system values (query and set, value 4 the work path); the recording
// calls them through these, which tests may replace.
extern std::uint32_t (*mdmQuerySysValue)(int index, std::string& value);
extern std::uint32_t (*mdmSetSysValue)(int index, const std::string& value);

// The folder part of a file name: everything up to and including its last "/" (empty without one).
std::string folderPart(const std::string& fileName);

// Module start: registers the classes of the stored form.
void InitZVRECORD();
