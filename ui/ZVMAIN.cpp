/*
 * Runs the main tuner window: frequency display, tune bar, station list, volume bar, mute button
 * and menus, all working on the shared tuner globals. SetVisFreq is the common end of most
 * handlers: it shows CurrentFrequency, moves the tune bar to it and tunes the card with the
 * current mute flag. GlobalInit reads the settings, fills the bound controls from them and fits
 * the layout to the list font. Station edits go to the station table and are saved at once. A scan
 * runs in TScanTunerThread, which reaches the window through Form1, and locks the controls that
 * could retune until ScanThreadOnTerminate releases them.
 */
#include "ui/ZVMAIN.h"

#include "core/CardFmd2.h"
#include "core/CardFmr.h"
#include "core/FrequencyText.h"
#include "core/StationTable.h"
#include "core/TunerControl.h"
#include "core/TunerDevice.h"
#include "core/TunerGlobals.h"
#include "core/TunerSettings.h"
#include "platform/classlib/Application.h"
#include "platform/classlib/ClassRegistry.h"
#include "platform/classlib/ErrorBox.h"
#include "platform/classlib/Fonts.h"
#include "platform/classlib/Geometry.h"
#include "platform/classlib/Thread.h"
#include "platform/rtl/AsciiIniFile.h"
#include "ui/MainWindowResources.h"
#include "ui/ProgramInfo.h"
#include "ui/QostLangRes.h"
#include "ui/ScanTunerThread.h"
#include "ui/UiResources.h"
#include "ui/UiText.h"
#include "ui/ZVAbout.h"
#include "ui/ZVConfig.h"
#include "ui/ZVStName.h"
#include "ui/mldialog.h"
#include "ui/recording/ZVRECORD.h"
#include "ui/zvsetfrq.h"

#include <QFontMetrics>
#include <QSignalBlocker>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

using namespace classlib;

// Cleared by the destructor before the scan thread is stopped, so SyncSetVisFreq then finds no
// window.
TForm1* Form1 = nullptr;

namespace {

// The station list is sized to show this line: 21 wide letters, a blank and a frequency.
constexpr char kLineTemplate[] = "WWWWWWWWWWWWWWWWWWWWW 000.00";
constexpr char kVolumeTemplate[] = "100%";
constexpr int kTextMargin = 8;

// The CardType values that the scan button tells apart.
constexpr std::int16_t kFmxCard = 0;
constexpr std::int16_t kFmd2Card = 1;
constexpr std::int16_t kFmrCard = 2;

// The running scan; meaningful only while Scanning holds.
std::unique_ptr<TScanTunerThread> ScanThread;

// A settings file that cannot be written is shown in the class library's error box; the stations stay in
// memory, and the handler goes on.
void saveSettingsReported() {
    try {
        SaveSettings();
    } catch (const IniFileError&) {
        HandleException(std::current_exception());
    }
}

// Looks the text up through LanguageTextSlot like LangText, but gives the std::string the message
// box takes.
std::string languageText(int id) {
    return LanguageTexts[static_cast<std::size_t>(LanguageTextSlot(id))];
}

// Only the four attributes that Qt fonts carry are read and written here;
// StationListBoxOnFontChange keeps FontOutline apart.
std::uint32_t attributesOf(const QFont& font) {
    std::uint32_t attributes = 0;
    if (font.italic())
        attributes |= FontItalic;
    if (font.underline())
        attributes |= FontUnderscore;
    if (font.strikeOut())
        attributes |= FontStrikeOut;
    if (font.bold())
        attributes |= FontBold;
    return attributes;
}

void applyAttributes(QFont& font, std::uint32_t attributes) {
    font.setItalic((attributes & FontItalic) != 0);
    font.setUnderline((attributes & FontUnderscore) != 0);
    font.setStrikeOut((attributes & FontStrikeOut) != 0);
    font.setBold((attributes & FontBold) != 0);
}

// Rounds to the nearest integer, halves away from zero, in extended precision.
long roundExtended(long double value) {
    return std::lround(value);
}

} // namespace

TForm1::TForm1(QWidget* owner) : TForm(owner) {
    SetMainWindow();
    LoadForm(QStringLiteral(":/forms/Form1.ui"));
    BindField(GroupBox1, "GroupBox1");
    BindField(StationListBox, "StationListBox");
    BindField(RecordSpeedButton, "RecordSpeedButton");
    BindField(RecordTunerItem, "RecordTunerItem");
    BindField(FreqSevenSegDisplay, "FreqSevenSegDisplay");
    BindField(AboutTunerItem, "AboutTunerItem");
    BindField(MenuItem2, "MenuItem2");
    BindField(ScanBitBtn, "ScanBitBtn");
    BindField(HelpSpeedButton, "HelpSpeedButton");
    BindField(HelpTunerItem, "HelpTunerItem");
    BindField(VolumeProgressBar, "VolumeProgressBar");
    BindField(TuneBar, "TuneBar");
    BindField(MuteGlyphButton, "MuteGlyphButton");
    BindField(UpdateStationSpeedButton, "UpdateStationSpeedButton");
    BindField(NewStationSpeedButton, "NewStationSpeedButton");
    BindField(StationPopupMenu, "StationPopupMenu");
    BindField(RenameStationItem, "RenameStationItem");
    BindField(UpdateStationItem, "UpdateStationItem");
    BindField(MenuItem3, "MenuItem3");
    BindField(SortSubStationItem, "SortSubStationItem");
    BindField(SortNameStationItem, "SortNameStationItem");
    BindField(SortFreqStationItem, "SortFreqStationItem");
    BindField(DeleteStationItem, "DeleteStationItem");
    BindField(TunerPopupMenu, "TunerPopupMenu");
    BindField(SetFrequencyTunerItem, "SetFrequencyTunerItem");
    BindField(MuteTunerItem, "MuteTunerItem");
    BindField(MenuItem1, "MenuItem1");
    BindField(SetupTunerItem, "SetupTunerItem");
}

TForm1::~TForm1() {
    // First, so that a display update the scan has still queued finds no window.
    if (Form1 == this)
        Form1 = nullptr;
    if (ScanThread) {
        ScanThread.reset(); // stops the thread and waits for it; its end handler does not run
        Scanning = false;
    }
}

void TForm1::Form1OnCreate(QObject*) {
    setWindowTitle(windowTitle() + QStringLiteral(" ") + QString::fromLatin1(ProgramVersion));
}

void TForm1::GlobalInit(QObject*) {
    Scanning = false;
    TunerMuted = false;
    // The station table is emptied before LoadSettings fills the settings.
    ClearStations();
    LoadSettings();
    // LowestFrequency comes from the settings just read. Example: 88.0 gives (108 - 88) * 100 =
    // 2000 steps of 0.01 MHz, and 71.7 gives 3630 after rounding.
    TuneBarSteps = static_cast<std::int16_t>(roundExtended((108.0L - LowestFrequency) * 100.0L));
    TuneBar->setMaximum(TuneBarSteps);
    LoadLanguageTexts(LanguageName);
    SetLanguageTexts();
    RestoreListFont();
    // TunerMuted takes the driver's answer, and the mute button is shown down to match.
    TunerMuted = IoctlMuteFlag(false, false);
    MuteGlyphButton->SetDown(TunerMuted);
    SetStationList();
    // The list must be filled first, or the saved station's line could not be selected.
    if (CurrentStation != NoStation)
        StationListBox->SetItemIndex(CurrentStation);
    SetVisFreq();
    VolumeProgressBar->setValue(VolumeLevel);
    // The about box is shown modally once during start-up, before the layout is fitted.
    AboutMenuItemOnClick(this);
    FitLayoutToFonts();
}

void TForm1::RestoreListFont() {
    // Sizing by character height and width needs both above zero; otherwise a point size above
    // zero is used.
    const bool bySize = ListFontHeight > 0 && ListFontWidth > 0;
    if (ListFontName.empty() || !(bySize || ListFontSize > 0)) {
        // With no usable saved font, the list's current font is written into the settings instead.
        StationListBoxOnFontChange(StationListBox);
        return;
    }
    const QString face = QString::fromStdString(ListFontName);
    QFont font = StationListBox->font();
    // A face that is not installed keeps the list's current font, but the saved attributes are
    // still put on it.
    if (FontFaceExists(face))
        font = bySize ? FontByCharSize(face, ListFontHeight, ListFontWidth) : FontBySize(face, ListFontSize);
    applyAttributes(font, ListFontAttributes);
    // A change of the font runs StationListBoxOnFontChange.
    StationListBox->setFont(font);
}

void TForm1::StationListBoxOnFontChange(QObject*) {
    const QFont font = StationListBox->font();
    ListFontName = font.family().toStdString();
    // The platform's fonts have no outline attribute; the saved one is kept.
    ListFontAttributes = attributesOf(font) | (ListFontAttributes & FontOutline);
    ListFontHeight = static_cast<std::int16_t>(CharHeight(font));
    ListFontWidth = static_cast<std::int16_t>(CharWidth(font));
    // QFont gives -1 here for a pixel-sized font; RestoreListFont then uses only the character
    // size.
    ListFontSize = static_cast<std::int16_t>(font.pointSize());
    FitLayoutToFonts();
}

void TForm1::FitLayoutToFonts() {
    // Example: a template 250 pixels wide, margin 8 and a list 240 wide give d = 18, so the window
    // and list grow by 18 and the volume bar moves 18 to the right. A negative d shrinks them.
    const int d = QFontMetrics(StationListBox->font()).horizontalAdvance(QString::fromLatin1(kLineTemplate)) +
                  kTextMargin - StationListBox->width();
    if (d != 0) {
        ResizeClient(this, width() + d, height());
        StationListBox->resize(StationListBox->width() + d, StationListBox->height());
        VolumeProgressBar->move(VolumeProgressBar->x() + d, VolumeProgressBar->y());
    }
    const int w =
        QFontMetrics(VolumeProgressBar->font()).horizontalAdvance(QString::fromLatin1(kVolumeTemplate)) +
        kTextMargin;
    // The volume bar only ever grows, here to fit "100%" plus the margin, and the window grows by
    // the same amount.
    if (w > VolumeProgressBar->width()) {
        ResizeClient(this, width() - VolumeProgressBar->width() + w, height());
        VolumeProgressBar->resize(w, VolumeProgressBar->height());
    }
}

void TForm1::SetLanguageTexts() {
    // Texts 28 to 47, plus text 6, the Help hint shared with the dialogs.
    MuteGlyphButton->setToolTip(LangText(28));
    NewStationSpeedButton->setToolTip(LangText(29));
    UpdateStationSpeedButton->setToolTip(LangText(30));
    HelpSpeedButton->setToolTip(LangText(6));
    RecordSpeedButton->setToolTip(LangText(31));
    ScanBitBtn->SetCaption(LangText(32));
    ScanBitBtn->setToolTip(LangText(33));
    TuneBar->setToolTip(LangText(34));
    VolumeProgressBar->setToolTip(LangText(35));
    SetFrequencyTunerItem->SetCaption(LangText(36));
    MuteTunerItem->SetCaption(LangText(37));
    RecordTunerItem->SetCaption(LangText(38));
    SetupTunerItem->SetCaption(LangText(39));
    HelpTunerItem->SetCaption(LangText(40));
    AboutTunerItem->SetCaption(LangText(41));
    RenameStationItem->SetCaption(LangText(42));
    UpdateStationItem->SetCaption(LangText(43));
    DeleteStationItem->SetCaption(LangText(44));
    SortSubStationItem->SetCaption(LangText(45));
    SortNameStationItem->SetCaption(LangText(46));
    SortFreqStationItem->SetCaption(LangText(47));
}

void TForm1::Form1OnClose(QObject*, int& action) {
    const std::uint32_t answer =
        MultiLanguageMessageBox(languageText(96), mtConfirmation, mbYes | mbNo | mbCancel | mbHelp, 60000);
    // Yes and No both stop the scan, save and free the window, and No also mutes the card first.
    // Any other answer keeps the window open.
    if (answer == cmYes) {
        StopScan();
        action = caFree;
        saveSettingsReported();
    } else if (answer == cmNo) {
        StopScan(); // a step after the mute would unmute the card
        TunerSetMute(true);
        action = caFree;
        saveSettingsReported();
    } else {
        action = caNone;
    }
}

void TForm1::Form1OnPaint(QObject*, const QRect&) {}

void TForm1::AboutMenuItemOnClick(QObject*) {
    // A new box is made each time and is reachable through AboutBox1 only while shown.
    AboutBox1 = new TAboutBox1(this);
    AboutBox1->ShowModal();
    delete AboutBox1;
    AboutBox1 = nullptr;
}

void TForm1::SetVisFreq() {
    const double frequency = CurrentFrequency;
    QString text = QString::fromStdString(
        FixedFrequencyText(frequency, 2, QString(classlib::DecimalSeparator()).toStdString()));
    FreqSevenSegDisplay->setToolTip(text);
    // Padding to six characters keeps a two-digit frequency in the same cells: "88.00" becomes
    // "088.00", five cells with the point after the second 8.
    while (text.size() < 6)
        text.prepend(u'0');
    FreqSevenSegDisplay->SetDigits(text);
    // Example: 100.0 MHz with a start of 88.0 and 2000 steps gives 12 / 20 * 2000 = 1200.
    // Frequencies outside the range are clamped to the bar's ends.
    const long double position =
        (static_cast<long double>(frequency) - LowestFrequency) / (108.0L - LowestFrequency) * TuneBarSteps;
    TuneBar->SetPosition(static_cast<int>(std::clamp<long>(roundExtended(position), 0, TuneBarSteps)));
    // Tuning comes last, with the mute flag of the moment.
    TunerSetFrequency(frequency, TunerMuted);
}

void TForm1::SetStationList() {
    StationListBox->Items().Clear();
    int lines = 0;
    // The table ends at the first slot whose frequency is negative.
    for (std::int16_t i = 0; StationFrequency(i) >= 0.0; ++i, ++lines)
        StationListBox->Items().Add(QString::fromStdString(StationLine(i)));
    // A CurrentStation past the new list's end is dropped.
    if (CurrentStation >= lines)
        CurrentStation = NoStation;
}

void TForm1::StationListBoxOnItemSelect(QObject*, int index) {
    // The line's text is looked up in the table, not its index; a line with no match does nothing.
    const std::int16_t idx = FindStationByLine(StationListBox->Items()[index].toStdString());
    if (idx < 0)
        return;
    CurrentFrequency = StationFrequency(idx);
    CurrentStation = static_cast<std::uint8_t>(idx);
    SetVisFreq();
}

void TForm1::TuneBarOnChange(QObject*) {
    // Example: position 1200 with a start of 88.0 gives 88 + 12 = 100.00 MHz.
    CurrentFrequency =
        static_cast<double>(static_cast<long double>(LowestFrequency) + TuneBar->Position() / 100.0L);
    SetVisFreq();
    SetSelectStation();
}

void TForm1::SetSelectStation() {
    // A frequency with no stored station leaves the selection and CurrentStation as they were.
    const std::int16_t idx = FindStationByFrequency(CurrentFrequency);
    if (idx < 0)
        return;
    CurrentStation = static_cast<std::uint8_t>(idx);
    StationListBox->SetItemIndex(idx);
}

void TForm1::SetFrequencyTunerItemOnClick(QObject*) {
    SetFrequencyDialog = new TSetFrequencyDialog; // centred on the screen
    std::unique_ptr<TSetFrequencyDialog> owned(SetFrequencyDialog);
    // The field starts with the current frequency, two decimals and '.' as separator.
    SetFrequencyDialog->FrequencyEdit->setText(
        QString::fromStdString(FixedFrequencyText(CurrentFrequency, 2, ".")));
    // The dialog is shown again after each rejected entry, until a valid frequency is taken or it
    // is left without OK.
    while (SetFrequencyDialog->ShowModal() == cmOK) {
        try {
            // The separator of the moment and "." both read as the decimal point.
            QString text = SetFrequencyDialog->FrequencyEdit->text();
            // Only the first occurrence of the separator is replaced.
            const qsizetype separator = text.indexOf(classlib::DecimalSeparator());
            if (separator >= 0)
                text[separator] = u'.';
            const std::optional<double> f = ParseDecimalNumber(text.toStdString());
            if (!f) {
                MultiLanguageMessageBox(languageText(90), mtError, mbOk, 0);
                continue;
            }
            // Both ends are inclusive: exactly LowestFrequency or HighestFrequency is accepted.
            if (*f > HighestFrequency || *f < LowestFrequency) {
                MultiLanguageMessageBox(languageText(89), mtError, mbOk, 0);
                continue;
            }
            CurrentFrequency = *f;
            SetVisFreq();
            SetSelectStation();
            break;
        } catch (const std::exception&) {
            MultiLanguageMessageBox(languageText(90), mtError, mbOk, 0);
        }
    }
    owned.reset();
    SetFrequencyDialog = nullptr;
}

void TForm1::MuteGlyphButtonOnClick(QObject*) {
    TunerMuted = MuteGlyphButton->Down();
    // SetVisFreq retunes the card at the same frequency with the new mute flag.
    SetVisFreq();
}

void TForm1::MuteTunerItemOnClick(QObject* sender) {
    // The menu item flips the button and then takes the button's own path.
    MuteGlyphButton->SetDown(!MuteGlyphButton->Down());
    MuteGlyphButtonOnClick(sender);
}

void TForm1::VolumeProgressBarOnMouseClick(QObject*, int, int, int, int y) {
    // Example: y = 85 gives 93.4, rounded to 93; y = 50 gives 55, raised to 75, the least value a
    // click can set.
    long volume = roundExtended(1.0989L * y);
    volume = std::min(volume, 100L);
    volume = std::max(volume, 75L);
    VolumeProgressBar->setValue(static_cast<int>(volume));
    SetMixerVolume(static_cast<std::int16_t>(VolumeProgressBar->value()));
    // The bar then shows the level read back, which can differ from the one set, and VolumeLevel
    // stores that read-back level.
    VolumeProgressBar->setValue(GetMixerVolume());
    VolumeLevel = static_cast<std::int16_t>(VolumeProgressBar->value());
}

void TForm1::Form1OnActivate(QObject*) {
    // Each activation refreshes the bar from the level GetMixerVolume reports.
    VolumeProgressBar->setValue(GetMixerVolume());
}

void TForm1::SetMixerVolume(std::int16_t volume) {
    // Cases 0, 1 and 2 are the FMx, FMD2 and FMR card values used elsewhere in this file.
    switch (CardType) {
    case 0: {
        MixerWrite(0x0E, 0x22);
        // Example: 60 gives 60 * 15 / 100 = 9, written as 0x99, the same level in both nibbles.
        const unsigned level = static_cast<unsigned>(volume * 15 / 100) & 0x0F;
        MixerWrite(0x2E, static_cast<std::uint8_t>((level << 4) | level));
        break;
    }
    case 1: {
        MixerWrite(0x48, MixerRead(0x48) | 0x60);
        MixerWrite(0x49, MixerRead(0x48) | 0x0C);
        // Example: 60 gives 60 * 31 / 100 = 18, written as 18 * 8 = 144 to both registers.
        const auto level = static_cast<std::uint8_t>((volume * 31 / 100) * 8);
        MixerWrite(0x52, level);
        MixerWrite(0x53, level);
        break;
    }
    case 2:
        // Example: 60 gives level 9, as for the first card type.
        FmrSetVolume(static_cast<std::int16_t>((volume * 15 / 100) & 0x0F));
        break;
    default:
        break;
    }
}

std::int16_t TForm1::GetMixerVolume() {
    switch (CardType) {
    case 0: {
        MixerWrite(0x0E, 0x22);
        const unsigned b = MixerRead(0x2E);
        // The two nibbles are averaged and scaled back: 0x99 gives 9 * 100 / 15 = 60, but a set 75
        // is stored as 11 and reads back as 73.
        return static_cast<std::int16_t>((((b >> 4) + (b & 0x0F)) >> 1) * 100 / 15);
    }
    case 1:
        // Example: 144 reads back as (144 >> 3) * 100 / 31 = 58, so a set 60 shows as 58.
        return static_cast<std::int16_t>((static_cast<unsigned>(MixerRead(0x52)) >> 3) * 100 / 31);
    default:
        // The SF16-FMR's volume chip cannot be read back; other types have no volume hardware.
        return static_cast<std::int16_t>(VolumeProgressBar->value());
    }
}

void TForm1::ClickMute() {
    // Unlike the mute button, these two only change the mute state and do not retune.
    TunerMuted = !TunerMuted;
    TunerSetMute(TunerMuted);
}

void TForm1::MuteSetup() {
    TunerSetMute(TunerMuted);
}

void TForm1::NewStationSpeedButtonOnClick(QObject*) {
    // The new name starts empty; after OK, AddStation takes the buffer with CurrentFrequency.
    StationNameBuffer.clear();
    InputStationNameDialog = new TInputStationNameDialog(this);
    std::unique_ptr<TInputStationNameDialog> owned(InputStationNameDialog);
    if (InputStationNameDialog->ShowModal() == cmOK) {
        const std::int16_t idx = AddStation(CurrentFrequency, StationNameBuffer);
        // A negative slot means the table is full, and nothing is saved then.
        if (idx >= 0) {
            CurrentStation = static_cast<std::uint8_t>(idx);
            StationListBox->Items().Add(QString::fromStdString(StationLine(idx)));
            saveSettingsReported();
        } else {
            MultiLanguageMessageBox(StationMemoryFullText(), mtInformation, mbOk, 0);
        }
    }
    owned.reset();
    InputStationNameDialog = nullptr;
    // Retunes after the dialog, whether or not a station was added.
    SetVisFreq();
}

std::int16_t TForm1::SelectedStation() const {
    const int line = StationListBox->ItemIndex();
    // Gives -1 for no selected line or for a line whose text matches no station.
    if (line < 0)
        return -1;
    return FindStationByLine(StationListBox->Items()[line].toStdString());
}

void TForm1::EditSelectedStation(bool storeCurrentFrequency) {
    const std::int16_t idx = SelectedStation();
    if (idx < 0)
        return;
    StationNameBuffer = StationName(idx);
    InputStationNameDialog = new TInputStationNameDialog(this);
    std::unique_ptr<TInputStationNameDialog> owned(InputStationNameDialog);
    if (InputStationNameDialog->ShowModal() == cmOK) {
        // True stores the frequency now tuned and makes the station current; false keeps its
        // stored frequency, so only the name changes.
        if (storeCurrentFrequency) {
            CurrentStation = static_cast<std::uint8_t>(idx);
            SetStation(idx, CurrentFrequency, StationNameBuffer);
        } else {
            SetStation(idx, StationFrequency(idx), StationNameBuffer);
        }
        // The line is replaced in its place, without resorting the list.
        StationListBox->Items().Set(StationListBox->ItemIndex(), QString::fromStdString(StationLine(idx)));
        saveSettingsReported();
    }
    owned.reset();
    InputStationNameDialog = nullptr;
    SetVisFreq();
}

void TForm1::UpdateStationSpeedButtonOnClick(QObject*) {
    EditSelectedStation(true);
}

void TForm1::RenameStationItemOnClick(QObject*) {
    EditSelectedStation(false);
}

void TForm1::DeleteStationSpeedButtonOnClick(QObject*) {
    const int line = StationListBox->ItemIndex();
    if (line < 0)
        return;
    if (MultiLanguageMessageBox(languageText(91), mtConfirmation, mbYes | mbNo, 0) != cmYes)
        return;
    const std::int16_t idx = FindStationByLine(StationListBox->Items()[line].toStdString());
    // The list line goes even when no table slot matches its text, and the settings are saved
    // either way.
    StationListBox->Items().Delete(line);
    if (idx >= 0)
        DeleteStation(idx);
    saveSettingsReported();
}

void TForm1::SortStations(void (*sort)()) {
    // The current station is remembered by its line text, since sorting moves slot indices; a line
    // no longer found leaves NoStation.
    std::optional<std::string> line;
    if (CurrentStation != NoStation)
        line = StationLine(CurrentStation);
    sort();
    SetStationList();
    CurrentStation = NoStation;
    if (line) {
        const std::int16_t idx = FindStationByLine(*line);
        if (idx >= 0)
            CurrentStation = static_cast<std::uint8_t>(idx);
    }
    if (CurrentStation != NoStation)
        StationListBox->SetItemIndex(CurrentStation);
    SetVisFreq();
}

void TForm1::SortNameStationItemOnClick(QObject*) {
    SortStations(&SortByName);
}

void TForm1::SortFreqStationItemOnClick(QObject*) {
    SortStations(&SortByFrequency);
}

void TForm1::ScanBitBtnOnClick(QObject*) {
    // FMx and FMR scan in TScanTunerThread; types other than these and FMD2 do nothing.
    switch (CardType.load()) {
    case kFmxCard:
    case kFmrCard:
        // A second click during a scan only asks the thread to stop; the cleanup is left to its
        // end handler.
        if (Scanning) {
            if (ScanThread)
                ScanThread->Terminate();
            return;
        }
        // Scanning and the locked controls are in place before Resume lets the thread run.
        Scanning = true;
        EnableScanLockedControls(false);
        ScanThread = TThread::Create<TScanTunerThread>();
        ScanThread->OnTerminate = [this](TThread*) { ScanThreadOnTerminate(this); };
        ScanThread->Resume();
        break;
    case kFmd2Card: {
        // The card's own search; the window waits for it.
        double frequency = CurrentFrequency;
        Fmd2SeekUp(frequency);
        CurrentFrequency = frequency;
        SetVisFreq();
        break;
    }
    default:
        break;
    }
}

void TForm1::ScanThreadOnTerminate(QObject*) {
    Scanning = false;
    // Resetting the pointer destroys the thread object; Scanning is already false by then.
    ScanThread.reset();
    EnableScanLockedControls(true);
}

void TForm1::EnableScanLockedControls(bool enabled) {
    MuteGlyphButton->setEnabled(enabled);
    NewStationSpeedButton->setEnabled(enabled);
    StationListBox->setEnabled(enabled);
    TuneBar->setEnabled(enabled);
    UpdateStationSpeedButton->setEnabled(enabled);
    RecordSpeedButton->setEnabled(enabled);
}

void TForm1::StopScan() {
    if (!ScanThread)
        return;
    ScanThread->Terminate();
    ScanThread->WaitFor();
    // ScanThread is tested again because the end handler may already have run and cleared it
    // during the wait; otherwise the cleanup runs here.
    if (ScanThread)
        ScanThreadOnTerminate(this);
}

void TForm1::SetupTunerItemOnClick(QObject*) {
    RunTunerConfigDialog(this);
    // LowestFrequency may have changed with the card type, so the step count is recomputed.
    TuneBarSteps = static_cast<std::int16_t>(roundExtended((108.0L - LowestFrequency) * 100.0L));
    {
        // A narrower range may move the bar; that is no tuning by the user.
        const QSignalBlocker quiet(TuneBar);
        TuneBar->setMaximum(TuneBarSteps);
    }
    SetLanguageTexts();
    // The list is rebuilt because the dialog's Clear Memory can have emptied the station table.
    RefillStationList();
    // Tunes to CurrentFrequency with the new card settings.
    SetVisFreq();
}

void TForm1::RefillStationList() {
    SetStationList();
    if (CurrentStation != NoStation)
        StationListBox->SelectQuietly(CurrentStation);
}

// A new dialog for every opening; its modal result is not used.
void TForm1::RecordTunerItemOnClick(QObject*) {
    RecordDialog = new TRecordDialog(this);
    std::unique_ptr<TRecordDialog> dialog(RecordDialog);
    dialog->ShowModal();
    dialog.reset();
    RecordDialog = nullptr;
}

void TForm1::MemoryBankGroupOnSetupShow(QObject*) {}

void TForm1::TunerVolumeControlOnPositionChanged(QObject*) {}

std::string StationMemoryFullText() {
    // This text follows LanguageName directly, not the loaded language texts.
    if (LanguageName == "rus")
        return "Память станций заполнена. Удалите станцию, чтобы добавить новую.";
    return "The station memory is full. Delete a station to add a new one.";
}

void InitZVMAIN() {
    // Registers the classes that the stored main form names, the seven-segment display among them.
    InitMainWindowResources();
    InstallFontSubstitutes();
    RegisterClass<TForm1>(QStringLiteral("TForm1"));
    RegisterClass<TGroupBox>(QStringLiteral("TGroupBox"));
    RegisterClass<TListBox>(QStringLiteral("TListBox"));
    RegisterClass<TProgressBar>(QStringLiteral("TProgressBar"));
    RegisterClass<TScrollBar>(QStringLiteral("TScrollBar"));
    RegisterClass<TGlyphButton>(QStringLiteral("TGlyphButton"));
    RegisterClass<TSpeedButton>(QStringLiteral("TSpeedButton"));
    RegisterClass<TPopupMenu>(QStringLiteral("TPopupMenu"));
    RegisterClass<TMenuItem>(QStringLiteral("TMenuItem"));
    RegisterClass<TBitBtn>(QStringLiteral("TBitBtn"));
    RegisterClass<TSevenSegDisplay>(QStringLiteral("TSevenSegDisplay"));
}
