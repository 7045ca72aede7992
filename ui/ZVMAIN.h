// The main window: the station list, the tuner panel (read-out, tune bar, mute, New, Update, Help,
// Record, Scan), the volume bar and the two pop-up menus. GlobalInit is the program's real start.
#pragma once

#include "platform/classlib/Bars.h"
#include "platform/classlib/Buttons.h"
#include "platform/classlib/Form.h"
#include "platform/classlib/GroupBox.h"
#include "platform/classlib/ListBox.h"
#include "platform/classlib/Menus.h"
#include "ui/GlyphBtn.h"
#include "ui/Seven.h"

#include <cstdint>

class TForm1 : public classlib::TForm {
    Q_OBJECT

  public:
    explicit TForm1(QWidget* owner = nullptr);
    ~TForm1() override;

    classlib::TGroupBox* GroupBox1 = nullptr;
    classlib::TListBox* StationListBox = nullptr;
    classlib::TSpeedButton* RecordSpeedButton = nullptr;
    classlib::TMenuItem* RecordTunerItem = nullptr;
    TSevenSegDisplay* FreqSevenSegDisplay = nullptr;
    classlib::TMenuItem* AboutTunerItem = nullptr;
    classlib::TMenuItem* MenuItem2 = nullptr;
    classlib::TBitBtn* ScanBitBtn = nullptr;
    classlib::TSpeedButton* HelpSpeedButton = nullptr;
    classlib::TMenuItem* HelpTunerItem = nullptr;
    classlib::TProgressBar* VolumeProgressBar = nullptr;
    classlib::TScrollBar* TuneBar = nullptr;
    TGlyphButton* MuteGlyphButton = nullptr;
    classlib::TSpeedButton* UpdateStationSpeedButton = nullptr;
    classlib::TSpeedButton* NewStationSpeedButton = nullptr;
    classlib::TPopupMenu* StationPopupMenu = nullptr;
    classlib::TMenuItem* RenameStationItem = nullptr;
    classlib::TMenuItem* UpdateStationItem = nullptr;
    classlib::TMenuItem* MenuItem3 = nullptr;
    classlib::TMenuItem* SortSubStationItem = nullptr;
    classlib::TMenuItem* SortNameStationItem = nullptr;
    classlib::TMenuItem* SortFreqStationItem = nullptr;
    classlib::TMenuItem* DeleteStationItem = nullptr;
    classlib::TPopupMenu* TunerPopupMenu = nullptr;
    classlib::TMenuItem* SetFrequencyTunerItem = nullptr;
    classlib::TMenuItem* MuteTunerItem = nullptr;
    classlib::TMenuItem* MenuItem1 = nullptr;
    classlib::TMenuItem* SetupTunerItem = nullptr;

    // Shows CurrentFrequency on the read-out and the tune bar and tunes the card to it.
    void SetVisFreq();
    // Rebuilds the list from the station table.
    void SetStationList();
    // The stored station at CurrentFrequency becomes current and its line selected.
    void SetSelectStation();
    void FitLayoutToFonts();
    void SetLanguageTexts();
    std::int16_t GetMixerVolume();
    void SetMixerVolume(std::int16_t volume);

    // Unbound and unused, kept with the form.
    void ClickMute();
    void MuteSetup();

    std::int16_t TuneBarStepCount() const { return TuneBarSteps; }

  public slots:
    void Form1OnCreate(QObject* sender);
    void GlobalInit(QObject* sender);
    void Form1OnActivate(QObject* sender);
    void Form1OnClose(QObject* sender, int& action);
    void Form1OnPaint(QObject* sender, const QRect& rect);
    void AboutMenuItemOnClick(QObject* sender);
    void StationListBoxOnItemSelect(QObject* sender, int index);
    void StationListBoxOnFontChange(QObject* sender);

    void TuneBarOnChange(QObject* sender);
    void SetFrequencyTunerItemOnClick(QObject* sender);

    void MuteGlyphButtonOnClick(QObject* sender);
    void MuteTunerItemOnClick(QObject* sender);
    void VolumeProgressBarOnMouseClick(QObject* sender, int button, int shift, int x, int y);

    void NewStationSpeedButtonOnClick(QObject* sender);
    void UpdateStationSpeedButtonOnClick(QObject* sender);
    void RenameStationItemOnClick(QObject* sender);
    void DeleteStationSpeedButtonOnClick(QObject* sender);
    void SortNameStationItemOnClick(QObject* sender);
    void SortFreqStationItemOnClick(QObject* sender);

    // Filled by the scan, the configuration and the recording.
    void ScanBitBtnOnClick(QObject* sender);
    void SetupTunerItemOnClick(QObject* sender);
    void RecordTunerItemOnClick(QObject* sender);

    // The scan thread's end handler (main thread): scan state cleared, thread freed, controls enabled.
    void ScanThreadOnTerminate(QObject* sender);

    // Unbound, doing nothing.
    void MemoryBankGroupOnSetupShow(QObject* sender);
    void TunerVolumeControlOnPositionChanged(QObject* sender);

  private:
    // The six controls a scan disables, in this order, and enables again in the same order.
    void EnableScanLockedControls(bool enabled);
    // A scan still running is stopped and waited for (window messages go on), then ended as its end
    // handler would end it: before the window goes.
    void StopScan();
    // The station list rebuilt from the table after the configuration dialog, the current station's
    // line selected without tuning to it.
    void RefillStationList();
    // Restores the list's font from the five font variables (GlobalInit).
    void RestoreListFont();
    // Station editing: the selected line's station, or -1.
    std::int16_t SelectedStation() const;
    void EditSelectedStation(bool storeCurrentFrequency);
    void SortStations(void (*sort)());

    std::int16_t TuneBarSteps = 0;
};

extern TForm1* Form1;

// The text shown when New finds every entry of the station memory occupied, in the current language.
std::string StationMemoryFullText();

// Module start: registers the classes of the stored form and the system's font names.
void InitZVMAIN();
