// Any file text: the ini class reads it, its rewrite is a fixed point, LoadSettings keeps every
// variable in its range, and a second load and save writes the same bytes as the first.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

#include "core/TunerGlobals.h"
#include "core/TunerSettings.h"
#include "platform/rtl/AsciiIniFile.h"
#include "platform/rtl/ShortString.h"

namespace {

// Aborting makes the fuzzer record the input as a crash.
[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "settings_fuzz: %s\n", what);
    std::abort();
}

void check(bool condition, const char* what) {
    if (!condition) {
        fail(what);
    }
}

std::string makeFolder() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr ? base : "/tmp") + "/settings_fuzz.XXXXXX";
    // Whenever /dev/shm can be opened it replaces the TMPDIR choice.
    if (std::FILE* probe = std::fopen("/dev/shm", "r")) { // memory-backed when there is one
        std::fclose(probe);
        pattern = "/dev/shm/settings_fuzz.XXXXXX";
    }
    // mkdtemp fills in the XXXXXX in place, so pattern becomes the folder's path.
    if (::mkdtemp(pattern.data()) == nullptr) {
        fail("cannot make a folder");
    }
    return pattern;
}

void removeFolder();

const std::string& folder() {
    // Kept alive until exit, when removeFolder still needs it.
    static const std::string* const path = [] {
        auto* made = new std::string(makeFolder());
        std::atexit(removeFolder);
        return made;
    }();
    return *path;
}

void removeFolder() {
    // Only the one file the test writes is removed, because rmdir removes only an empty folder.
    std::remove((folder() + "/Korvane.INI").c_str());
    ::rmdir(folder().c_str());
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

void checkLoadedState() {
    // Exact compares: LoadSettings must leave one of these two band edges.
    check(LowestFrequency == 88.0 || LowestFrequency == 71.7, "band edge");
    bool currentIsStation = CurrentFrequency.load() == LowestFrequency;
    // The loop runs through StationCapacity itself, which is the terminator slot.
    for (int i = 0; i <= StationCapacity; ++i) {
        const double freq = StationTable[i].Freq;
        check(!std::isnan(freq) && freq <= HighestFrequency, "station frequency");
        check(rtl::CharCount(StationTable[i].Name) <= rtl::ShortStringMax, "station name");
        // The current frequency must be the lower band edge or a stored station at zero or above.
        currentIsStation = currentIsStation || (freq >= 0.0 && freq == CurrentFrequency.load());
    }
    check(StationTable[StationCapacity].Freq == -1.0, "terminator");
    check(currentIsStation, "current frequency");
}

std::string loadAndSave(const std::string& ini) {
    // Each load starts from the same cleared globals, so stations from an earlier run cannot make
    // the two saves differ.
    ResetTunerGlobals();
    ClearStations();
    LoadSettings();
    checkLoadedState();
    SaveSettings();
    return readFile(ini);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string ini = folder() + "/Korvane.INI";
    // The settings functions are pointed at the temporary folder through the program path.
    SetProgramFilePath(folder() + "/Korvane");
    const std::string input(reinterpret_cast<const char*>(data), size);

    writeFile(ini, input);
    std::string rewritten;
    {
        // Reading keys that may be missing must leave the file on disk unchanged, which is checked
        // after the file is closed.
        TAsciiIniFile file(ini);
        (void)file.ReadInteger("Hardware", "Tuner Port", 900);
        (void)file.ReadBool("Hardware", "Use Selected SB Port", false);
        (void)file.ReadString("Memory", "Name0", "");
        rewritten = file.Text();
        file.Close();
    }
    check(readFile(ini) == input, "a read rewrote the file");
    // Reading the rewritten text again must give back that text exactly.
    writeFile(ini, rewritten);
    {
        TAsciiIniFile file(ini);
        check(file.Text() == rewritten, "rewrite is not a fixed point");
    }

    writeFile(ini, input);
    // The first save may differ from the input; only the second must match the first.
    const std::string firstSave = loadAndSave(ini);
    const std::string secondSave = loadAndSave(ini);
    check(firstSave == secondSave, "load and save is not a fixed point");
    return 0;
}
