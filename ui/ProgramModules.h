// The program's start before the application object exists: the stored forms are registered, then
// every module is initialised in link order (each form module registers its component classes).
#pragma once

void InitProgramModules();
