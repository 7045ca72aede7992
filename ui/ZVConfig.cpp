/*
 * Runs the configuration dialog over the shared tuner settings. Setup handlers copy the card type,
 * port flags, port numbers and language into the controls, and the language buttons load other
 * texts at once as a preview. OkButtonOnClick writes the controls back and sends the port choice
 * to the driver. RunTunerConfigDialog creates the dialog, shows it modally, saves the settings
 * after OK and frees it. It then brings LowestFrequency and the loaded texts back in line with the
 * settings whether or not OK was pressed, and PortText and PortFromText convert between port
 * numbers and the hex text of the two fields.
 */
#include "ui/ZVConfig.h"

#include "core/StationTable.h"
#include "core/TunerDevice.h"
#include "core/TunerGlobals.h"
#include "core/TunerSettings.h"
#include "platform/classlib/ClassRegistry.h"
#include "platform/rtl/AsciiIniFile.h"
#include "ui/QostLangRes.h"
#include "ui/UiResources.h"
#include "ui/UiText.h"
#include "ui/mldialog.h"

#include <memory>

using namespace classlib;

TTunerConfigDialog* TunerConfigDialog = nullptr;

namespace {
// The values CardType holds for the three card types.
constexpr std::int16_t FmxCard = 0;
constexpr std::int16_t Fmd2Card = 1;
constexpr std::int16_t FmrCard = 2;

bool IsHexDigit(QChar c) {
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f');
}

void FilterHexKey(QChar& key) {
    // Any key other than a hex digit becomes a null character.
    if (!IsHexDigit(key))
        key = QChar();
}

void ReadPort(const QString& text, std::uint16_t& setting) {
    // Text that does not read as a port leaves the setting unchanged.
    if (const auto port = PortFromText(text))
        setting = *port;
}
} // namespace

QString PortText(std::uint16_t port) {
    // Example: 0x220 gives "220" and 0x3a0 gives "3A0".
    return port == 0 ? QString() : QString::number(port, 16).toUpper();
}

std::optional<std::uint16_t> PortFromText(const QString& text) {
    qsizetype end = text.size();
    // Only trailing blanks are skipped. A leading blank is no hex digit and makes the text
    // unreadable, and so does empty or all-blank text.
    while (end > 0 && text.at(end - 1) == u' ')
        --end;
    if (end == 0)
        return std::nullopt;
    std::uint32_t value = 0;
    for (qsizetype i = 0; i < end; ++i) {
        const QChar c = text.at(i);
        if (!IsHexDigit(c))
            return std::nullopt;
        value = value * 16 + static_cast<std::uint32_t>(QString(c).toUInt(nullptr, 16));
        // Checking after each digit keeps value at most 0xFFFF * 16 + 15, so it cannot overflow.
        // Example: "FFFF" passes, while "10000" fails at its fifth digit.
        if (value > 0xFFFF)
            return std::nullopt;
    }
    return static_cast<std::uint16_t>(value);
}

TTunerConfigDialog::TTunerConfigDialog(QWidget* owner) : TForm(owner) {
    LoadForm(QStringLiteral(":/forms/TunerConfigDialog.ui"));
    BindField(OkButton, "OkButton");
    BindField(CancelButton, "CancelButton");
    BindField(HelpButton, "HelpButton");
    BindField(TunerPortEditLine, "TunerPortEditLine");
    BindField(LabTunerPort, "LabTunerPort");
    BindField(LanguageRadioGroup, "LanguageRadioGroup");
    BindField(EnglishLangRadioButton, "EnglishLangRadioButton");
    BindField(RussianLangRadioButton, "RussianLangRadioButton");
    BindField(LabSBPort, "LabSBPort");
    BindField(FMRRadioButton, "FMRRadioButton");
    BindField(MMDirCheckBox, "MMDirCheckBox");
    BindField(CardRadioGroup, "CardRadioGroup");
    BindField(FMxRadioButton, "FMxRadioButton");
    BindField(FMD2RadioButton, "FMD2RadioButton");
    BindField(OnTunerCheckBox, "OnTunerCheckBox");
    BindField(OnSBCheckBox, "OnSBCheckBox");
    BindField(LoadDefPortBitBtn, "LoadDefPortBitBtn");
    BindField(SBPortEdit, "SBPortEdit");
    BindField(ClearMemoryButton, "ClearMemoryButton");
}

void TTunerConfigDialog::TunerConfigDialogOnSetupShow(QObject*) {
    OnTunerCheckBox->SetChecked(UseSelectedTunerPort);
    OnSBCheckBox->SetChecked(UseSelectedSbPort);
    // Called directly so the two port fields are enabled exactly when their boxes are checked.
    OnTunerCheckBoxOnClick(OnTunerCheckBox);
    OnSBCheckBoxOnClick(OnSBCheckBox);
    MMDirCheckBox->SetChecked(ChangeTempMmos2);
    switch (CardType.load()) {
    case FmxCard:
        FMxRadioButton->SetChecked(true);
        break;
    case Fmd2Card:
        FMD2RadioButton->SetChecked(true);
        break;
    case FmrCard:
        FMRRadioButton->SetChecked(true);
        break;
    // Any other CardType leaves every card button as the form loaded it.
    default:
        break;
    }
    // The dialog starts in the saved language; previews change only LangCode until OK.
    LangCode = LanguageName;
    SetLanguageTexts();
}

void TTunerConfigDialog::SetLanguageTexts() {
    setWindowTitle(LangText(13));
    setToolTip(LangText(14));
    SetDialogButtonTexts(OkButton, CancelButton, HelpButton);
    LabTunerPort->SetCaption(LangText(15));
    LabSBPort->SetCaption(LangText(16));
    LanguageRadioGroup->SetCaption(LangText(17));
    LanguageRadioGroup->setToolTip(LangText(18));
    OnTunerCheckBox->SetCaption(LangText(19));
    OnTunerCheckBox->setToolTip(LangText(20));
    OnSBCheckBox->SetCaption(LangText(19));
    OnSBCheckBox->setToolTip(LangText(21));
    TunerPortEditLine->setToolTip(LangText(22));
    SBPortEdit->setToolTip(LangText(23));
    ClearMemoryButton->SetCaption(LangText(24));
    ClearMemoryButton->setToolTip(LangText(25));
    LoadDefPortBitBtn->SetCaption(LangText(26));
    LoadDefPortBitBtn->setToolTip(LangText(27));
    MMDirCheckBox->SetCaption(LangText(101));
    MMDirCheckBox->setToolTip(LangText(102));
    CardRadioGroup->SetCaption(LangText(103));
    CardRadioGroup->setToolTip(LangText(104));
    if (LangCode == "eng")
        EnglishLangRadioButton->SetChecked(true);
    else if (LangCode == "rus")
        RussianLangRadioButton->SetChecked(true);
}

void TTunerConfigDialog::TinerPortEditLineOnSetupShow(QObject*) {
    TunerPortEditLine->setText(PortText(TunerPortSetting));
}

void TTunerConfigDialog::SBPortEditOnSetupShow(QObject*) {
    SBPortEdit->setText(PortText(SbPortSetting));
}

void TTunerConfigDialog::TinerPortEditLineOnKeyPress(QObject*, QChar& key) {
    FilterHexKey(key);
}

void TTunerConfigDialog::SBPortEditOnKeyPress(QObject*, QChar& key) {
    FilterHexKey(key);
}

void TTunerConfigDialog::OnTunerCheckBoxOnClick(QObject*) {
    TunerPortEditLine->setEnabled(OnTunerCheckBox->Checked());
}

void TTunerConfigDialog::OnSBCheckBoxOnClick(QObject*) {
    SBPortEdit->setEnabled(OnSBCheckBox->Checked());
}

// Every text slot of the program follows at once; the main window renews its own after the dialog.
void TTunerConfigDialog::SwitchLanguage(const std::string& code) {
    // When loading fails, the texts of the language still shown are loaded again, so LanguageTexts
    // and LangCode stay in step.
    if (LoadLanguageTexts(code))
        LangCode = code;
    else
        LoadLanguageTexts(LangCode);
    SetLanguageTexts();
}

void TTunerConfigDialog::EnglishLangRadioButtonOnClick(QObject*) {
    SwitchLanguage("eng");
}

void TTunerConfigDialog::RussianLangRadioButtonOnClick(QObject*) {
    SwitchLanguage("rus");
}

// Takes effect at once, whether the dialog is then confirmed or not.
void TTunerConfigDialog::LoadDefPortBitBtnOnClick(QObject*) {
    // The fields are refilled from TunerPortSetting and SbPortSetting after the three driver
    // calls.
    ResetPortsFromDriver();
    IoctlGetSbPort();
    IoctlGetTunerPort();
    SBPortEditOnSetupShow(SBPortEdit);
    TinerPortEditLineOnSetupShow(TunerPortEditLine);
}

// The memory is emptied at once; the settings file keeps the stations until the next save.
void TTunerConfigDialog::ClearMemoryButtonOnClick(QObject*) {
    // Only a Yes to the question in text 91 empties the station table.
    if (MultiLanguageMessageBox(LangText(91).toStdString(), mtWarning, mbYes | mbNo, 0) == cmYes)
        ClearStations();
}

void TTunerConfigDialog::OkButtonOnClick(QObject*) {
    // Unreadable port text keeps the previous port setting; the check boxes below still decide
    // whether that port is used.
    ReadPort(TunerPortEditLine->text(), TunerPortSetting);
    ReadPort(SBPortEdit->text(), SbPortSetting);
    UseSelectedTunerPort = OnTunerCheckBox->Checked();
    UseSelectedSbPort = OnSBCheckBox->Checked();
    ChangeTempMmos2 = MMDirCheckBox->Checked();
    // When neither FMx nor FMD2 is checked, the card type becomes FMR.
    CardType = FMxRadioButton->Checked() ? FmxCard : FMD2RadioButton->Checked() ? Fmd2Card : FmrCard;
    // Each port goes to the driver by the Set call when its box is checked; otherwise the Reset
    // call is made.
    if (UseSelectedTunerPort)
        IoctlSetTunerPort();
    else
        IoctlResetTunerPort();
    if (UseSelectedSbPort)
        IoctlSetSbPort();
    else
        IoctlResetSbPort();
    // Only here does a previewed language become the saved one.
    LanguageName = LangCode;
}

int RunTunerConfigDialog(QWidget* owner) {
    // The global points at the dialog while it is shown; the unique_ptr owns it.
    TunerConfigDialog = new TTunerConfigDialog(owner);
    std::unique_ptr<TTunerConfigDialog> dialog(TunerConfigDialog);
    const int result = dialog->ShowModal();
    if (result == cmOK) {
        try {
            SaveSettings();
        } catch (const IniFileError& error) {
            // Not opened or not rewritten: the settings stay in memory for the next save.
            MultiLanguageMessageBox(error.what(), mtError, mbOk, 0);
        }
    }
    dialog.reset();
    TunerConfigDialog = nullptr;
    // Example: after choosing FMR the range starts at 71.7 MHz; an unknown type keeps the old
    // start.
    switch (CardType.load()) {
    case FmxCard:
    case Fmd2Card:
        LowestFrequency = 88.0;
        break;
    case FmrCard:
        LowestFrequency = 71.7;
        break;
    default:
        break;
    }
    // After Cancel this puts back the texts of the saved language in place of a preview.
    LoadLanguageTexts(LanguageName);
    return result;
}

void InitZVConfig() {
    InitUiResources();
    RegisterClass<TTunerConfigDialog>(QStringLiteral("TTunerConfigDialog"));
    RegisterClass<TBitBtn>(QStringLiteral("TBitBtn"));
    RegisterClass<TEdit>(QStringLiteral("TEdit"));
    RegisterClass<TLabel>(QStringLiteral("TLabel"));
    RegisterClass<TCheckBox>(QStringLiteral("TCheckBox"));
    RegisterClass<TRadioGroup>(QStringLiteral("TRadioGroup"));
    RegisterClass<TRadioButton>(QStringLiteral("TRadioButton"));
}
