// The program's entry: register the stored forms, start the modules, create the application and
// the main window, run the message loop.
#include "core/TunerSettings.h"
#include "platform/classlib/Application.h"
#include "platform/classlib/Help.h"
#include "ui/GlyphBtn.h"
#include "ui/MainWindowResources.h"
#include "ui/QostLangRes.h"
#include "ui/Seven.h"
#include "ui/UiResources.h"
#include "ui/ZVAbout.h"
#include "ui/ZVConfig.h"
#include "ui/ZVMAIN.h"
#include "ui/ZVStName.h"
#include "ui/mldialog.h"
#include "ui/recording/ZVRECORD.h"
#include "ui/zvsetfrq.h"

#include <QPointer>

int main(int argc, char** argv) {
    InitUiResources();
    InitMainWindowResources();

    InitGlyphBtn();
    InitSeven();
    InitMlDialog();
    InitZVStName();
    InitQostLangRes();
    InitZVConfig();
    InitZvSetFrq();
    InitZVAbout();
    InitZVRECORD();
    InitZVMAIN();

    classlib::TApplication application(argc, argv);
    classlib::SetHelpFile(QString::fromStdString(ProgramDirectory()) + QStringLiteral("Korvane.HLP"));
    classlib::SetHelpTitle(QStringLiteral("Zelvanor Help"));

    Form1 = new TForm1;
    QPointer<TForm1> mainForm = Form1;
    Form1->show();
    const int result = application.Run(Form1);
    delete mainForm.data();
    return result;
}
