// The program's entry: register the stored forms, start the modules, create the application and
// the main window, run the message loop.
#include "core/TunerSettings.h"
#include "platform/classlib/Application.h"
#include "platform/classlib/Help.h"
#include "ui/ProgramModules.h"
#include "ui/ZVMAIN.h"

#include <QPointer>

int main(int argc, char** argv) {
    InitProgramModules();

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
