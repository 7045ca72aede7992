// The stored forms and pictures of the main window and the set-frequency dialog (mainwindow.qrc)
// linked into the program; idempotent.
#pragma once

void InitMainWindowResources();
