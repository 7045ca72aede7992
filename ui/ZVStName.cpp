/*
 * Carries a station name into and out of the name dialog through the global StationNameBuffer.
 * Before the dialog shows, the name line's setup handler shortens the buffer to at most 30
 * characters and puts it in the line. OK writes the edited text back through rtl::ShortString. The
 * dialog's own setup handler focuses the line, sets the button texts and takes its title from
 * language text 9.
 */
#include "ui/ZVStName.h"

#include "platform/classlib/ClassRegistry.h"
#include "platform/rtl/ShortString.h"
#include "ui/UiResources.h"
#include "ui/UiText.h"

using namespace classlib;

TInputStationNameDialog* InputStationNameDialog = nullptr;
std::string StationNameBuffer;

namespace {
constexpr std::size_t ShownNameMax = 30;
}

TInputStationNameDialog::TInputStationNameDialog(QWidget* owner) : TForm(owner) {
    LoadForm(QStringLiteral(":/forms/InputStationNameDialog.ui"));
    BindField(OkButton, "OkButton");
    BindField(CancelButton, "CancelButton");
    BindField(HelpButton, "HelpButton");
    BindField(StationNameLine, "StationNameLine");
}

void TInputStationNameDialog::InputStationNameDialogOnSetupShow(QObject*) {
    StationNameLine->setFocus();
    SetDialogButtonTexts(OkButton, CancelButton, HelpButton);
    setWindowTitle(LangText(9));
}

void TInputStationNameDialog::StatinoNameLineOnSetupShow(QObject*) {
    // The buffer itself is shortened, not only the shown text, so a caller that reads it after
    // Cancel still sees the cut name.
    if (rtl::CharCount(StationNameBuffer) > ShownNameMax)
        StationNameBuffer = rtl::CutToChars(StationNameBuffer, ShownNameMax);
    StationNameLine->setText(QString::fromStdString(StationNameBuffer));
}

void TInputStationNameDialog::OkButtonOnClick(QObject*) {
    StationNameBuffer = rtl::ShortString(StationNameLine->text().toStdString());
}

// Registers the classes named in the stored form.
void InitZVStName() {
    InitUiResources();
    RegisterClass<TInputStationNameDialog>(QStringLiteral("TInputStationNameDialog"));
    RegisterClass<TBitBtn>(QStringLiteral("TBitBtn"));
    RegisterClass<TEdit>(QStringLiteral("TEdit"));
}
