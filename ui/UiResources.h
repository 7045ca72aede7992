// The stored forms and pictures of the windows (ui.qrc) linked into the program; idempotent.
#pragma once

void InitUiResources();
