// The message box and the save dialog whose texts follow the program's language.
#pragma once

#include "platform/classlib/FileDialogs.h"
#include "platform/classlib/Form.h"

namespace classlib {
class TSpeedButton;
}

#include <array>
#include <cstdint>
#include <string>

// Bits of the Buttons set.
inline constexpr std::uint32_t mbYes = 1u << 0;
inline constexpr std::uint32_t mbNo = 1u << 1;
inline constexpr std::uint32_t mbOk = 1u << 2;
inline constexpr std::uint32_t mbCancel = 1u << 3;
inline constexpr std::uint32_t mbAbort = 1u << 4;
inline constexpr std::uint32_t mbRetry = 1u << 5;
inline constexpr std::uint32_t mbIgnore = 1u << 6;
inline constexpr std::uint32_t mbAll = 1u << 7;
inline constexpr std::uint32_t mbHelp = 1u << 8;
inline constexpr int MsgButtonCount = 9;

// Kinds of message (DlgType).
inline constexpr std::int32_t mtWarning = 0;
inline constexpr std::int32_t mtError = 1;
inline constexpr std::int32_t mtInformation = 2;
inline constexpr std::int32_t mtConfirmation = 3;
inline constexpr std::int32_t mtCustom = 4;
inline constexpr std::int32_t mtCriticalError = 5;

// Captions by Buttons bit (at most 15 characters each, "~" marks the mnemonic) and the titles
// by kind; the language texts overwrite them.
extern std::array<std::string, MsgButtonCount> MsgButtonCaptions;
extern const std::array<int, MsgButtonCount> MsgButtonKinds;
extern std::string MsgTitleWarning;
extern std::string MsgTitleInformation;
extern std::string MsgTitleConfirm;
extern std::string MsgTitleCriticalError;
extern std::string MsgTitleError;

class TMultiLanguageMessageBox : public classlib::TForm {
    Q_OBJECT

  public:
    explicit TMultiLanguageMessageBox(QWidget* owner = nullptr);

    std::string Message; // a short string: cut to 255 characters when the box is shown
    std::uint32_t Buttons = mbOk;
    std::int32_t DlgType = mtInformation;
    std::uint32_t HelpCtx = 0;

    void SetupShow() override;

  private:
    void SetupDefaults();
};

// Shows a box modally and returns cmOK, cmCancel, cmYes, cmNo, cmAbort, cmRetry or cmIgnore;
// every other way of leaving it (All, the window's close) gives cmCancel.
std::uint32_t MultiLanguageMessageBox(const std::string& message, std::int32_t dlgType, std::uint32_t buttons,
                                      std::uint32_t helpCtx);

// The file dialog in which the user chooses the file to record into. Every caption, label and
// hint comes from the fifteen text fields, which the caller fills before each showing (they
// start empty and go on the controls as they are); a small button beside the file-name field
// opens the create-directory dialog in the same texts.
//   dialog->SetFileName(...);  dialog->SetTitle(...);  dialog->SetOkName(...);  dialog->OkHint = ...;
//   if (dialog->ShowModal() == cmOK) use(dialog->FileName());
class TMultiLanguageSaveDialog : public classlib::TOpenDialog {
    Q_OBJECT

  public:
    explicit TMultiLanguageSaveDialog(QWidget* owner = nullptr);

    std::string OkHint;
    std::string CancelCaption;
    std::string CancelHint;
    std::string HelpCaption;
    std::string HelpHint;
    std::string FileNameLabel;
    std::string DriveLabel;
    std::string FileTypeLabel;
    std::string DirectoriesLabel;
    std::string FilesLabel;
    std::string CreateDirHint;
    std::string CreateDirTitle;
    std::string CreateDirOkName;
    std::string CreateDirPrompt;
    std::string ChangeDirCaption;
    classlib::TSpeedButton* CreateDirButton = nullptr;

    void SetupShow() override;

  public slots:
    void CreateDirButtonOnClick(QObject* Sender);

  private:
    void SetupDefaults();
};

// Module start: default captions and titles.
void InitMlDialog();
