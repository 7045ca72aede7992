/*
 * Builds the about box from its stored form and binds its controls by name. On setup it fills in
 * the version, the OK button texts and the title from the current language.
 */
#include "ui/ZVAbout.h"

#include "platform/classlib/ClassRegistry.h"
#include "ui/ProgramInfo.h"
#include "ui/UiResources.h"
#include "ui/UiText.h"

using namespace classlib;

// Set only while TForm1 shows the box.
TAboutBox1* AboutBox1 = nullptr;

TAboutBox1::TAboutBox1(QWidget* owner) : TForm(owner) {
    LoadForm(QStringLiteral(":/forms/AboutBox1.ui"));
    BindField(Panel1, "Panel1");
    BindField(ProgramIcon, "ProgramIcon");
    BindField(OkButton, "OkButton");
    BindField(ProductName, "ProductName");
    BindField(Version, "Version");
    BindField(Copyright, "Copyright");
}

void TAboutBox1::AboutBox1OnSetupShow(QObject*) {
    Version->SetCaption(Version->Caption() + QString::fromLatin1(ProgramVersion));
    OkButton->SetCaption(LangText(1));
    OkButton->setToolTip(LangText(2));
    setWindowTitle(LangText(10));
}

void InitZVAbout() {
    InitUiResources();
    // Registers each class the stored form names, under that name.
    RegisterClass<TAboutBox1>(QStringLiteral("TAboutBox1"));
    RegisterClass<TPanel>(QStringLiteral("TPanel"));
    RegisterClass<TImage>(QStringLiteral("TImage"));
    RegisterClass<TBitBtn>(QStringLiteral("TBitBtn"));
    RegisterClass<TLabel>(QStringLiteral("TLabel"));
}
