/*
 * Runs the program's start in a fixed order: the resource collections are made available first,
 * then each module's Init is called in turn. main calls it before creating the application.
 */
#include "ui/ProgramModules.h"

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

void InitProgramModules() {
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
}
