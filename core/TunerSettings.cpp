/*
 * Maps the program-wide settings and the station table to an INI file named after the program.
 * LoadSettings reads the Hardware, Other, Fonts, Record and Memory sections, narrows the integers
 * to each variable's width, and then derives LowestFrequency and CurrentFrequency. SaveSettings
 * writes the same keys but only the occupied stations. The program path comes from /proc/self/exe
 * unless a test overrides it.
 */
#include "core/TunerSettings.h"

#include <filesystem>
#include <system_error>
#include <utility>

#include "core/FrequencyText.h"
#include "core/TunerGlobals.h"
#include "platform/rtl/AsciiIniFile.h"
#include "platform/rtl/ShortString.h"

namespace {

std::string programPathOverride;

constexpr char Hardware[] = "Hardware";
constexpr char Other[] = "Other";
constexpr char Fonts[] = "Fonts";
constexpr char Record[] = "Record";
constexpr char Memory[] = "Memory";

constexpr std::int32_t DefaultTunerPort = 0x384;
constexpr std::int32_t DefaultSbPort = 0x220;
constexpr std::int32_t DefaultVolume = 75;
constexpr char DefaultLanguage[] = "eng";
constexpr char EmptyFreqText[] = "-1";
constexpr int FileFreqDecimals = 3;

// "Freq Font Attr": weight 1 italic, 2 underscore, 4 outline, 8 strike-out, 16 bold.
constexpr ListFontAttribute FontAttributeBits[] = {FontItalic, FontUnderscore, FontOutline, FontStrikeOut,
                                                   FontBold};

// Keeps the low 16 bits, read as signed, so 40000 becomes -25536. lowUnsigned16 keeps the same
// bits unsigned for the port numbers.
std::int16_t low16(std::int32_t value) {
    return static_cast<std::int16_t>(value);
}
std::uint16_t lowUnsigned16(std::int32_t value) {
    return static_cast<std::uint16_t>(value);
}

// The file bit is the entry's position in FontAttributeBits, so FontItalic|FontBold is saved as 1
// + 16 = 17.
std::int32_t fontAttributesToFile(std::uint32_t attributes) {
    std::int32_t value = 0;
    for (std::size_t bit = 0; bit < std::size(FontAttributeBits); ++bit) {
        if ((attributes & FontAttributeBits[bit]) != 0) {
            value |= 1 << bit;
        }
    }
    return value;
}

// Bits above 4 in the file value are dropped: 49 (32 + 16 + 1) loads as FontBold|FontItalic.
std::uint32_t fontAttributesFromFile(std::int32_t value) {
    std::uint32_t attributes = 0;
    for (std::size_t bit = 0; bit < std::size(FontAttributeBits); ++bit) {
        if ((value & (1 << bit)) != 0) {
            attributes |= FontAttributeBits[bit];
        }
    }
    return attributes;
}

// Any other card value leaves LowestFrequency as it was.
void setLowestFrequencyByCard(std::int16_t card) {
    if (card == 0 || card == 1) {
        LowestFrequency = 88.0;
    } else if (card == 2) {
        LowestFrequency = 71.7;
    }
}

// A stored frequency: a decimal number up to HighestFrequency; anything else is an empty entry.
double stationFreqFromFile(const std::string& text) {
    // 101.7 is kept, while 110.0 or text that does not parse becomes EmptyStationFreq.
    const auto number = ParseDecimalNumber(text);
    return (number && *number <= HighestFrequency) ? *number : EmptyStationFreq;
}

std::string indexed(const char* key, int index) {
    // indexed("Freq", 12) gives the key "Freq12"; indices are not zero-padded.
    return key + std::to_string(index);
}

} // namespace

std::string ProgramFilePath() {
    if (!programPathOverride.empty()) {
        return programPathOverride;
    }
    std::error_code error;
    const auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    // Without /proc/self/exe, the fixed relative name is used, and it has no folder part.
    return error ? std::string("Korvane") : path.string();
}

void SetProgramFilePath(std::string path) {
    programPathOverride = std::move(path);
}

std::string SettingsFileName() {
    std::error_code error;
    std::string path = ProgramFilePath();
    const auto absolute = std::filesystem::absolute(path, error);
    if (!error) {
        path = absolute.string();
    }
    // A dot before nameStart belongs to a folder: "/a.b/radio" gives "/a.b/radio.INI", and
    // "/a/radio.exe" gives "/a/radio.INI".
    const auto nameStart = path.rfind('/') + 1; // 0 when there is no folder
    const auto dot = path.rfind('.');
    if (dot != std::string::npos && dot >= nameStart) {
        path.erase(dot);
    }
    return path + ".INI";
}

std::string ProgramDirectory() {
    const std::string path = ProgramFilePath();
    const auto slash = path.rfind('/');
    // The path is not made absolute here, so the fallback name yields an empty folder.
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

void LoadSettings() {
    TAsciiIniFile ini(SettingsFileName());

    TunerPortSetting = lowUnsigned16(ini.ReadInteger(Hardware, "Tuner Port", DefaultTunerPort));
    SbPortSetting = lowUnsigned16(ini.ReadInteger(Hardware, "SB Port", DefaultSbPort));
    UseSelectedTunerPort = ini.ReadBool(Hardware, "Use Selected Tuner Port", false);
    UseSelectedSbPort = ini.ReadBool(Hardware, "Use Selected SB Port", false);
    CardType = low16(ini.ReadInteger(Hardware, "Type of Tuner", 0));
    // This must follow the read of CardType, since the lowest frequency is derived from it.
    setLowestFrequencyByCard(CardType);

    LanguageName = rtl::ShortString(ini.ReadString(Other, "Language", DefaultLanguage));
    VolumeLevel = low16(ini.ReadInteger(Other, "Volume", DefaultVolume));
    ChangeTempMmos2 = ini.ReadBool(Other, "Change TEMP MMOS2", false);

    ListFontAttributes = fontAttributesFromFile(ini.ReadInteger(Fonts, "Freq Font Attr", 0));
    ListFontName = rtl::ShortString(ini.ReadString(Fonts, "Freq Font Name", ""));
    ListFontHeight = low16(ini.ReadInteger(Fonts, "Freq Font Height", 0));
    ListFontWidth = low16(ini.ReadInteger(Fonts, "Freq Font Width", 0));
    ListFontSize = low16(ini.ReadInteger(Fonts, "Freq Font Size", 0));

    LastRecordingFile = rtl::ShortString(ini.ReadString(Record, "Last Recording File", ""));
    RecordSampleBits = low16(ini.ReadInteger(Record, "Sample bits", 0));
    RecordChannels = low16(ini.ReadInteger(Record, "Channels", 0));
    RecordQuality = low16(ini.ReadInteger(Record, "Quality", 0));

    // The value is narrowed to a byte, so 300 stored in the file becomes 44.
    CurrentStation = static_cast<std::uint8_t>(ini.ReadInteger(Memory, "NowStation", 0));

    // Every station entry is loaded, so a missing key gives an empty name and EmptyStationFreq.
    // The terminator entry is left untouched.
    for (int i = 0; i < StationCapacity; ++i) {
        StationTable[i].Name = rtl::ShortString(ini.ReadString(Memory, indexed("Name", i), ""));
        StationTable[i].Freq = stationFreqFromFile(ini.ReadString(Memory, indexed("Freq", i), EmptyFreqText));
    }
    ini.Close();

    // This needs the table loaded first. NoStation (0xFF) reads the empty terminator, so it falls
    // back to LowestFrequency, just as a saved index with an empty entry does.
    const bool currentInTable = CurrentStation <= StationCapacity && StationTable[CurrentStation].Freq >= 0.0;
    CurrentFrequency = currentInTable ? StationTable[CurrentStation].Freq : LowestFrequency;
}

void SaveSettings() {
    TAsciiIniFile ini(SettingsFileName());
    // Erasing Memory first drops the keys of stations deleted since the last save, which the loop
    // below would not overwrite.
    ini.EraseSection(Memory);

    ini.WriteInteger(Hardware, "Tuner Port", TunerPortSetting);
    ini.WriteInteger(Hardware, "SB Port", SbPortSetting);
    ini.WriteBool(Hardware, "Use Selected Tuner Port", UseSelectedTunerPort);
    ini.WriteBool(Hardware, "Use Selected SB Port", UseSelectedSbPort);
    ini.WriteInteger(Hardware, "Type of Tuner", CardType);

    ini.WriteString(Other, "Language", LanguageName);
    ini.WriteInteger(Other, "Volume", VolumeLevel);
    ini.WriteBool(Other, "Change TEMP MMOS2", ChangeTempMmos2);

    ini.WriteInteger(Fonts, "Freq Font Attr", fontAttributesToFile(ListFontAttributes));
    ini.WriteString(Fonts, "Freq Font Name", ListFontName);
    ini.WriteInteger(Fonts, "Freq Font Height", ListFontHeight);
    ini.WriteInteger(Fonts, "Freq Font Width", ListFontWidth);
    ini.WriteInteger(Fonts, "Freq Font Size", ListFontSize);

    ini.WriteString(Record, "Last Recording File", LastRecordingFile);
    ini.WriteInteger(Record, "Sample bits", RecordSampleBits);
    ini.WriteInteger(Record, "Channels", RecordChannels);
    ini.WriteInteger(Record, "Quality", RecordQuality);

    ini.WriteInteger(Memory, "NowStation", CurrentStation);

    // Each station keeps its index in the key name, so a gap stays a gap on reload. 101.1 is
    // written with three decimals.
    for (int i = 0; i < StationCapacity; ++i) {
        if (StationTable[i].Freq >= 0.0) {
            ini.WriteString(Memory, indexed("Name", i), StationTable[i].Name);
            ini.WriteString(Memory, indexed("Freq", i),
                            FixedFrequencyText(StationTable[i].Freq, FileFreqDecimals));
        }
    }
    if (!ini.Close()) {
        throw IniFileError(IniFileError::Failure::Save);
    }
}
