/*
 * Provides the set-frequency dialog: the constructor loads its stored form, binds the controls by
 * name and filters the edit's key presses so only number characters reach it. Each showing focuses
 * the edit and puts the language texts on the title, label and buttons.
 */
#include "ui/zvsetfrq.h"

#include "platform/classlib/ClassRegistry.h"
#include "ui/MainWindowResources.h"
#include "ui/UiText.h"

using namespace classlib;

TSetFrequencyDialog* SetFrequencyDialog = nullptr;

namespace {
// The edit takes numbers only: digits, signs and the decimal point.
bool IsNumberKey(QChar key) {
    // A digit counts only if its code is at most '9', which leaves just '0' to '9'; other scripts'
    // digits fail.
    return key.isDigit() ? key.unicode() <= u'9' : (key == u'+' || key == u'-' || key == u'.');
}
} // namespace

TSetFrequencyDialog::TSetFrequencyDialog(QWidget* owner) : TForm(owner) {
    LoadForm(QStringLiteral(":/forms/SetFrequencyDialog.ui"));
    BindField(OkButton, "OkButton");
    BindField(CancelButton, "CancelButton");
    BindField(HelpButton, "HelpButton");
    BindField(LabFrequency, "LabFrequency");
    BindField(FrequencyEdit, "FrequencyEdit");
    // A rejected key is replaced by a null character in place, since the handler gets it by
    // reference.
    connect(FrequencyEdit, &TEdit::OnKeyPress, this, [](QObject*, QChar& key) {
        if (!IsNumberKey(key))
            key = QChar();
    });
}

void TSetFrequencyDialog::SetFrequencyDialogOnSetupShow(QObject*) {
    // The edit gets the focus on each showing, so typing can start at once.
    FrequencyEdit->setFocus();
    SetDialogButtonTexts(OkButton, CancelButton, HelpButton);
    setWindowTitle(LangText(7));
    LabFrequency->SetCaption(LangText(8));
}

void InitZvSetFrq() {
    // The main window's resources are initialised before the dialog classes are registered.
    InitMainWindowResources();
    RegisterClass<TSetFrequencyDialog>(QStringLiteral("TSetFrequencyDialog"));
    RegisterClass<TBitBtn>(QStringLiteral("TBitBtn"));
    RegisterClass<TLabel>(QStringLiteral("TLabel"));
    RegisterClass<TEdit>(QStringLiteral("TEdit"));
}
