// The settings module: the station table and the settings file beside the program.
#pragma once

#include <string>

#include "core/StationTable.h"

// The program file's real path (/proc/self/exe), or the path set by SetProgramFilePath.
std::string ProgramFilePath();
// Makes the settings use another program path (tests point it into a fixture folder); "" undoes it.
void SetProgramFilePath(std::string path);

// The program's path with its extension replaced by ".INI" (or ".INI" added), absolute.
std::string SettingsFileName();
// The program's folder, ending in "/".
std::string ProgramDirectory();

// Reads every setting and the station memory, then derives LowestFrequency and CurrentFrequency.
// Throws IniFileError when the file can be neither opened nor created; the variables are then unchanged.
void LoadSettings();
// Writes every setting and every occupied station. Throws IniFileError when the file can be neither
// opened nor created, or when the rewrite fails (a full disk, a file that may not be written); the old
// file then stays whole.
void SaveSettings();
