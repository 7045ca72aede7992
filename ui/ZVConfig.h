// The configuration dialog: card, driver ports, language (previewed live), the temporary-path
// option and Clear Memory. It reads the shared settings when shown and writes them on OK, when
// it also tells the driver which ports to use.
#pragma once

#include "platform/classlib/Buttons.h"
#include "platform/classlib/ChoiceControls.h"
#include "platform/classlib/Edit.h"
#include "platform/classlib/Form.h"
#include "platform/classlib/StaticControls.h"

#include <QChar>
#include <QString>

#include <cstdint>
#include <optional>
#include <string>

class TTunerConfigDialog : public classlib::TForm {
    Q_OBJECT

  public:
    explicit TTunerConfigDialog(QWidget* owner = nullptr);

    classlib::TBitBtn* OkButton = nullptr;
    classlib::TBitBtn* CancelButton = nullptr;
    classlib::TBitBtn* HelpButton = nullptr;
    classlib::TEdit* TunerPortEditLine = nullptr;
    classlib::TLabel* LabTunerPort = nullptr;
    classlib::TRadioGroup* LanguageRadioGroup = nullptr;
    classlib::TRadioButton* EnglishLangRadioButton = nullptr;
    classlib::TRadioButton* RussianLangRadioButton = nullptr;
    classlib::TLabel* LabSBPort = nullptr;
    classlib::TRadioButton* FMRRadioButton = nullptr;
    classlib::TCheckBox* MMDirCheckBox = nullptr;
    classlib::TRadioGroup* CardRadioGroup = nullptr;
    classlib::TRadioButton* FMxRadioButton = nullptr;
    classlib::TRadioButton* FMD2RadioButton = nullptr;
    classlib::TCheckBox* OnTunerCheckBox = nullptr;
    classlib::TCheckBox* OnSBCheckBox = nullptr;
    classlib::TBitBtn* LoadDefPortBitBtn = nullptr;
    classlib::TEdit* SBPortEdit = nullptr;
    classlib::TBitBtn* ClearMemoryButton = nullptr;

    // Puts the current language texts on the dialog's controls and checks the button of LangCode.
    void SetLanguageTexts();

  public slots:
    void TunerConfigDialogOnSetupShow(QObject* sender);
    void TinerPortEditLineOnSetupShow(QObject* sender);
    void SBPortEditOnSetupShow(QObject* sender);
    void TinerPortEditLineOnKeyPress(QObject* sender, QChar& key);
    void SBPortEditOnKeyPress(QObject* sender, QChar& key);
    void OnTunerCheckBoxOnClick(QObject* sender);
    void OnSBCheckBoxOnClick(QObject* sender);
    void EnglishLangRadioButtonOnClick(QObject* sender);
    void RussianLangRadioButtonOnClick(QObject* sender);
    void LoadDefPortBitBtnOnClick(QObject* sender);
    void ClearMemoryButtonOnClick(QObject* sender);
    void OkButtonOnClick(QObject* sender);

  private:
    void SwitchLanguage(const std::string& code);

    std::string LangCode; // the language the dialog shows
};

extern TTunerConfigDialog* TunerConfigDialog;

// A port as the fields show it: upper-case hex without leading zeros; 0 is the empty text.
QString PortText(std::uint16_t port);
// A field's text read as "$" + text: one or more hex digits, trailing blanks ignored, at most 0xFFFF.
std::optional<std::uint16_t> PortFromText(const QString& text);

// The dialog as the main window's Setup item runs it: built in TunerConfigDialog, shown modally,
// the settings saved after OK, freed; then, after OK and Cancel alike, LowestFrequency follows
// CardType and the texts of LanguageName are loaded again (which drops a preview). Returns the
// modal result. The caller then renews its tune bar, texts, station list and tuning.
int RunTunerConfigDialog(QWidget* owner);

// Module start: registers the classes of the stored form.
void InitZVConfig();
