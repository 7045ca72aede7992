// The multimedia system's own settings: a small "key=value" file under the user's config folder
// ($XDG_CONFIG_HOME, else ~/.config)/korvane/multimedia.conf, read at every use.
//   workpath=/home/me/.cache/korvane    folder of the working files of recordings
//   capture=hw:1,0                      ALSA capture device; "linein" = the emulated PC's line-in;
//                                       unset: the line-in when BRENLO serves one, else "default"
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace mm {

std::string configFilePath();

// Every key of the file (empty when there is none; unreadable lines are skipped).
std::map<std::string, std::string> readConfig();
// Writes one key, keeping the others; false when the file cannot be written.
bool writeConfigValue(const std::string& key, const std::string& value);

// Why a folder cannot be the work path (nullptr when it can): it must be a full path without a line
// break or NUL byte, naming an existing folder that can be written.
const char* workPathProblem(const std::string& path);
// The configured work path, else ($XDG_CACHE_HOME, else ~/.cache)/korvane. A configured value that
// cannot be the work path is reported once on standard error and the default is used instead.
std::string workPath();
// The configured capture device ("" when unset).
std::string configuredCaptureDevice();

} // namespace mm
