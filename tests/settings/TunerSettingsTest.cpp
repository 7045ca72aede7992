/*
 * Tests LoadSettings and SaveSettings, which move the tuner globals and the station table to and
 * from the settings file beside the program, raising IniFileError when the file cannot be opened
 * or saved. SetUp points the program path into a fresh fixture folder and resets the globals and
 * stations. TearDown clears the path, so SettingsFileName falls back to the running executable.
 * Loading sets every global from the file or its default and never writes. Saving rewrites the
 * file, keeps unknown keys and sections, and must leave the old file whole when it fails,
 * including in-place rewrites in forked children under a file-size limit.
 */
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <string>
#include <string_view>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

#include "core/TunerGlobals.h"
#include "core/TunerSettings.h"
#include "platform/rtl/AsciiIniFile.h"
#include "tests/settings/SettingsFixture.h"

namespace {

class TunerSettingsTest : public testing::Test {
  protected:
    void SetUp() override {
        // The settings file is the program path plus ".INI", which IniPath repeats.
        SetProgramFilePath(folder.File("Korvane"));
        ResetTunerGlobals();
        ClearStations();
    }
    void TearDown() override { SetProgramFilePath(""); }

    std::string IniPath() const { return folder.File("Korvane.INI"); }

    FixtureFolder folder;
};

// The first two sections a save writes when no file existed, with each key in fixed order and its
// default value.
const std::string FreshHead = "[Hardware]\r\n\r\n"
                              "Tuner Port=900\r\n"
                              "SB Port=544\r\n"
                              "Use Selected Tuner Port=False\r\n"
                              "Use Selected SB Port=False\r\n"
                              "Type of Tuner=0\r\n"
                              "\r\n"
                              "[Other]\r\n\r\n"
                              "Language=eng\r\n"
                              "Volume=75\r\n"
                              "Change TEMP MMOS2=False\r\n"
                              "\r\n";

} // namespace

TEST_F(TunerSettingsTest, NoFileGivesDefaultsAndLeavesNoFile) {
    // Non-default values that LoadSettings must overwrite, which shows that a missing file resets
    // each global instead of keeping it.
    TunerPortSetting = 1;
    SbPortSetting = 2;
    CardType = 7;
    LanguageName = "rus";
    VolumeLevel = 3;
    ListFontName = "Helv";
    ListFontAttributes = FontBold;
    ListFontSize = 9;
    LastRecordingFile = "/tmp/x.wav";
    RecordQuality = 3;
    CurrentStation = 9;
    UseSelectedSbPort = true;

    LoadSettings();

    EXPECT_EQ(TunerPortSetting, 900);
    EXPECT_EQ(SbPortSetting, 544);
    EXPECT_FALSE(UseSelectedTunerPort);
    EXPECT_FALSE(UseSelectedSbPort);
    EXPECT_EQ(CardType, 0);
    // With card type 0 the lower band edge is 88.0. With no stations, the current frequency falls
    // back to that edge.
    EXPECT_EQ(LowestFrequency, 88.0);
    EXPECT_EQ(LanguageName, "eng");
    EXPECT_EQ(VolumeLevel, 75);
    EXPECT_FALSE(ChangeTempMmos2);
    EXPECT_EQ(ListFontName, "");
    EXPECT_EQ(ListFontAttributes, 0u);
    EXPECT_EQ(ListFontSize, 0);
    EXPECT_EQ(LastRecordingFile, "");
    EXPECT_EQ(RecordQuality, 0);
    EXPECT_EQ(CurrentStation, 0);
    EXPECT_EQ(CurrentFrequency, 88.0);
    EXPECT_EQ(StationFrequency(0), -1.0);
    // Loading a missing file creates nothing.
    EXPECT_TRUE(folder.Entries().empty());
}

TEST_F(TunerSettingsTest, FreshSaveWritesTheExactFile) {
    LoadSettings();
    SaveSettings();
    // The exact layout of a fresh file: sections Hardware, Other, Fonts, Record and Memory in that
    // order, and no Name or Freq keys because no station is occupied.
    EXPECT_EQ(ReadBytes(IniPath()), FreshHead + "[Fonts]\r\n\r\n"
                                                "Freq Font Attr=0\r\n"
                                                "Freq Font Name=\r\n"
                                                "Freq Font Height=0\r\n"
                                                "Freq Font Width=0\r\n"
                                                "Freq Font Size=0\r\n"
                                                "\r\n"
                                                "[Record]\r\n\r\n"
                                                "Last Recording File=\r\n"
                                                "Sample bits=0\r\n"
                                                "Channels=0\r\n"
                                                "Quality=0\r\n"
                                                "\r\n"
                                                "[Memory]\r\n\r\n"
                                                "NowStation=0\r\n"
                                                "\r\n");
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"Korvane.INI"});
}

TEST_F(TunerSettingsTest, SaveWritesEveryValueAndOccupiedStation) {
    LoadSettings();
    // 0xFFFF is written as unsigned 65535, and a negative card type stays negative.
    TunerPortSetting = 0xFFFF;
    CardType = -2;
    // Bit 7 is not among the saved flags. The file gets 17, the value of FontItalic | FontBold
    // alone.
    ListFontAttributes = FontItalic | FontBold | (1u << 7);
    ListFontName = "Courier";
    ListFontHeight = -12;
    LastRecordingFile = "/home/u/Рок.wav";
    RecordChannels = 1;
    CurrentStation = 1;
    AddStation(101.7, "Radio A");
    AddStation(99.9999, "Б");
    // A negative frequency marks an empty entry, so "gone" at index 2 is not saved.
    AddStation(-1.0, "gone");
    SetStation(3, 0.0, "zero"); // behind a gap: still saved under its own index

    SaveSettings();

    const std::string text = ReadBytes(IniPath());
    EXPECT_NE(text.find("Tuner Port=65535\r\n"), std::string::npos);
    EXPECT_NE(text.find("Type of Tuner=-2\r\n"), std::string::npos);
    EXPECT_NE(
        text.find("[Fonts]\r\n\r\nFreq Font Attr=17\r\nFreq Font Name=Courier\r\nFreq Font Height=-12\r\n"),
        std::string::npos);
    EXPECT_NE(text.find("Last Recording File=/home/u/Рок.wav\r\nSample bits=0\r\nChannels=1\r\n"),
              std::string::npos);
    // Frequencies are saved with three decimals, so 99.9999 becomes "100.000". Each occupied entry
    // is saved under its own index, so index 3 appears behind the gap at 2.
    EXPECT_TRUE(text.ends_with("[Memory]\r\n\r\n"
                               "NowStation=1\r\n"
                               "Name0=Radio A\r\nFreq0=101.700\r\n"
                               "Name1=Б\r\nFreq1=100.000\r\n"
                               "Name3=zero\r\nFreq3=0.000\r\n"
                               "\r\n"))
        << text;
}

TEST_F(TunerSettingsTest, HandEditedFileKeepsUnknownPartsAndDropsComments) {
    // A hand-made file with comments, LF and CRLF lines, hex, duplicate keys, an unknown key and
    // section, an index past the table, and a second "[HARDWARE]" block.
    WriteBytes(IniPath(), "; my radio\r\n"
                          "[hardware]\r\n"
                          "Tuner Port = $20C\r\n"
                          "# tried another\n"
                          "Tuner Port=1\r\n"
                          "Extra=keep me\r\n"
                          "\r\n"
                          "[Colours]\r\n"
                          "Back=blue\r\n"
                          "[Memory]\r\n"
                          "NowStation=1\r\n"
                          "Name0=  Radio One  \r\n"
                          "Freq0=101.7\r\n"
                          "Name1=Two\r\n"
                          "Freq1=88\r\n"
                          "Name300=Ghost\r\n"
                          "Freq300=90\r\n"
                          "[HARDWARE]\r\n"
                          "Type of Tuner=2\r\n"
                          "% the end\r\n");
    LoadSettings();
    // Of the two Tuner Port keys, the first one, hex "$20C", wins. The later "[HARDWARE]" block
    // merges into "[hardware]" and sets card type 2.
    EXPECT_EQ(TunerPortSetting, 0x20C);
    EXPECT_EQ(CardType, 2);
    // Card type 2 sets the lower band edge to 71.7.
    EXPECT_EQ(LowestFrequency, 71.7);
    // Station names are trimmed on loading.
    EXPECT_EQ(StationName(0), "Radio One");
    EXPECT_EQ(CurrentStation, 1);
    // NowStation=1 tunes station 1, which is at 88.
    EXPECT_EQ(CurrentFrequency, 88.0);

    SaveSettings();
    const std::string text = ReadBytes(IniPath());
    // The rewrite keeps "[hardware]" in its first spelling and writes the port in decimal (0x20C
    // is 524). It keeps the duplicate and the unknown key, moves "Type of Tuner" up from the
    // merged block, and appends the missing keys after them. "[Colours]" keeps its place.
    EXPECT_TRUE(text.starts_with("[hardware]\r\n\r\n"
                                 "Tuner Port=524\r\n"
                                 "Tuner Port=1\r\n"
                                 "Extra=keep me\r\n"
                                 "Type of Tuner=2\r\n"
                                 "SB Port=544\r\n"
                                 "Use Selected Tuner Port=False\r\n"
                                 "Use Selected SB Port=False\r\n"
                                 "\r\n"
                                 "[Colours]\r\n\r\n"
                                 "Back=blue\r\n"
                                 "\r\n"
                                 "[Other]\r\n"))
        << text;
    // Memory is written from the table only, so "Ghost" at index 300, past the table, is dropped,
    // and comment lines do not come back.
    EXPECT_TRUE(text.ends_with("[Memory]\r\n\r\n"
                               "NowStation=1\r\n"
                               "Name0=Radio One\r\nFreq0=101.700\r\n"
                               "Name1=Two\r\nFreq1=88.000\r\n"
                               "\r\n"))
        << text;
    EXPECT_EQ(text.find("Ghost"), std::string::npos);
    EXPECT_EQ(text.find('#'), std::string::npos);
}

TEST_F(TunerSettingsTest, ValuesAreReadAsTheirKeysSay) {
    struct ValueCase {
        const char* what;
        std::string ini;
        std::function<void()> check;
        // before runs after the reset and before loading, to set a value that the case then shows
        // to be kept or overwritten.
        std::function<void()> before = [] {};
    };
    // Integers are read as 32 bits and then narrowed. Ports keep the low 16 bits (70000 - 65536 =
    // 4464, and -1 gives 65535). Volume wraps as signed 16 bits (65535 gives -1), and NowStation
    // keeps the low 8 bits (256 gives 0). Malformed integers give the defaults. NowStation on an
    // empty entry tunes the band edge, and on a 0.0 station it tunes 0.0. Font attribute bits
    // outside the known flags are dropped, so 32 gives 0.
    const std::vector<ValueCase> cases = {
        {"port keeps its low 16 bits", "[Hardware]\r\nTuner Port=70000\r\n",
         [] { EXPECT_EQ(TunerPortSetting, 4464); }},
        {"negative port wraps", "[Hardware]\r\nSB Port=-1\r\n", [] { EXPECT_EQ(SbPortSetting, 65535); }},
        {"malformed integers give defaults", "[Hardware]\r\nTuner Port=0x384\r\n[Other]\r\nVolume=12x\r\n",
         [] {
             EXPECT_EQ(TunerPortSetting, 900);
             EXPECT_EQ(VolumeLevel, 75);
         }},
        {"signed 16-bit wrap", "[Other]\r\nVolume=65535\r\n", [] { EXPECT_EQ(VolumeLevel, -1); }},
        {"NowStation keeps its low 8 bits", "[Memory]\r\nNowStation=256\r\n",
         [] { EXPECT_EQ(CurrentStation, 0); }},
        {"NowStation 255 tunes the lower band edge", "[Memory]\r\nNowStation=255\r\nName0=A\r\nFreq0=100\r\n",
         [] {
             // Index 255 is one past the last station slot and reads as empty, so the band edge
             // 88.0 is tuned.
             EXPECT_EQ(CurrentStation, 255);
             EXPECT_EQ(CurrentFrequency, 88.0);
         }},
        {"NowStation on an empty entry",
         "[Hardware]\r\nType of Tuner=2\r\n[Memory]\r\nNowStation=1\r\nFreq0=100\r\n",
         [] { EXPECT_EQ(CurrentFrequency, 71.7); }},
        {"NowStation on a 0.0 station", "[Memory]\r\nNowStation=0\r\nFreq0=0\r\n",
         [] { EXPECT_EQ(CurrentFrequency, 0.0); }},
        {"card type 3 keeps the band edge", "[Hardware]\r\nType of Tuner=3\r\n",
         [] {
             // Type 3 leaves the edge at the 71.7 that before set; type 1 in the next case sets
             // 88.0.
             EXPECT_EQ(CardType, 3);
             EXPECT_EQ(LowestFrequency, 71.7);
         },
         [] { LowestFrequency = 71.7; }},
        {"card type 1", "[Hardware]\r\nType of Tuner=1\r\n", [] { EXPECT_EQ(LowestFrequency, 88.0); },
         [] { LowestFrequency = 71.7; }},
        {"font attributes 17", "[Fonts]\r\nFreq Font Attr=17\r\n",
         [] { EXPECT_EQ(ListFontAttributes, FontItalic | FontBold); }},
        {"font attributes -1", "[Fonts]\r\nFreq Font Attr=-1\r\n",
         [] {
             // -1 has every bit set and gives all five flags.
             EXPECT_EQ(ListFontAttributes,
                       FontItalic | FontUnderscore | FontOutline | FontStrikeOut | FontBold);
         }},
        {"font attributes 32", "[Fonts]\r\nFreq Font Attr=32\r\n", [] { EXPECT_EQ(ListFontAttributes, 0u); },
         [] { ListFontAttributes = FontBold; }},
        {"Boolean spellings",
         "[Hardware]\r\nUse Selected SB Port=TRUE\r\nUse Selected Tuner Port=yes\r\n[Other]\r\nChange TEMP "
         "MMOS2=tRuE\r\n",
         [] {
             // "yes" is not a Boolean, so the default false replaces the true that before set.
             EXPECT_TRUE(UseSelectedSbPort);
             EXPECT_FALSE(UseSelectedTunerPort);
             EXPECT_TRUE(ChangeTempMmos2);
         },
         [] { UseSelectedTunerPort = true; }},
        {"Boolean false", "[Hardware]\r\nUse Selected SB Port=fAlSe\r\n",
         [] { EXPECT_FALSE(UseSelectedSbPort); }},
        {"empty language stays empty", "[Other]\r\nLanguage=\r\n", [] { EXPECT_EQ(LanguageName, ""); }},
        {"missing language is eng", "[Other]\r\nVolume=5\r\n", [] { EXPECT_EQ(LanguageName, "eng"); }},
        {"bytes outside characters count one each in the line cut",
         "[Other]\r\nLanguage=" + std::string(1000, '\x80') + "\r\n",
         [] { EXPECT_EQ(LanguageName, std::string(255 - 9, '\x80')); }},
        {"names match in any case", "[RECORD]\r\nsample BITS=1\r\nQUALITY=$3\r\n",
         [] {
             // Section and key names match in any case, and "$3" is hexadecimal.
             EXPECT_EQ(RecordSampleBits, 1);
             EXPECT_EQ(RecordQuality, 3);
         }},
    };
    // In the language case, "Language=" takes 9 of the 255 characters of the line cut. Each 0x80
    // byte begins no UTF-8 character and counts as one character, which leaves 246.
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(c.what);
        ResetTunerGlobals();
        ClearStations();
        c.before();
        WriteBytes(IniPath(), c.ini);
        LoadSettings();
        c.check();
        EXPECT_EQ(ReadBytes(IniPath()), c.ini); // loading never writes
    }
}

TEST_F(TunerSettingsTest, StationFrequencyTextsAcceptedAndRefused) {
    // Accepted frequencies go up to 108.0 with no lower limit, so -5 and 0 are kept; a refused
    // text leaves -1.0. The whole text must be a plain decimal number, with an optional exponent.
    // A comma, a unit, a trailing '.', a bare 'e', hex, nan, inf, full-width digits and an
    // overflowing exponent are all refused, while an underflowing exponent gives 0.
    const std::vector<std::pair<std::string, double>> cases = {
        {"108.0", 108.0}, {"108.01", -1.0},    {"50", 50.0},    {"1E2", 100.0},  {"", -1.0},
        {"101,7", -1.0},  {"101.7 MHz", -1.0}, {"0", 0.0},      {"-5", -5.0},    {"nan", -1.0},
        {"inf", -1.0},    {"0x10", -1.0},      {"+88.5", 88.5}, {"1e999", -1.0}, {"1e-999", 0.0},
        {"88.", -1.0},    {"1e", -1.0},        {"９０", -1.0},
    };
    std::string ini = "[Memory]\r\n";
    for (std::size_t i = 0; i < cases.size(); ++i) {
        ini += "Name" + std::to_string(i) + "=S" + std::to_string(i) + "\r\n";
        ini += "Freq" + std::to_string(i) + "=" + cases[i].first + "\r\n";
    }
    // A name without a matching Freq key is still loaded, even past the gaps after the cases, and
    // its frequency stays -1.0.
    ini += "Name200=Lost\r\n";
    WriteBytes(IniPath(), ini);

    LoadSettings();

    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(StationFrequency(static_cast<std::int16_t>(i)), cases[i].second)
            << '"' << cases[i].first << '"';
        EXPECT_EQ(StationName(static_cast<std::int16_t>(i)), "S" + std::to_string(i));
    }
    EXPECT_EQ(StationName(200), "Lost");
    EXPECT_EQ(StationFrequency(200), -1.0);
}

TEST_F(TunerSettingsTest, NameBlanksAreLostThroughSaveAndLoad) {
    // Saving writes the name as it is, blanks included, but loading trims it.
    AddStation(95.5, "  Padded  ");
    SaveSettings();
    EXPECT_NE(ReadBytes(IniPath()).find("Name0=  Padded  \r\n"), std::string::npos);
    ClearStations();
    LoadSettings();
    EXPECT_EQ(StationName(0), "Padded");
    EXPECT_EQ(StationFrequency(0), 95.5);
}

TEST_F(TunerSettingsTest, SaveAndLoadRoundTrip) {
    // LF lines, hex, an unknown section and a frequency with five decimals, loaded and saved once
    // to reach the rewritten form.
    WriteBytes(IniPath(),
               "[Hardware]\nTuner Port=$30C\nType of Tuner=2\nUse Selected SB Port=true\n"
               "[Other]\nLanguage=rus\nVolume=40\n[Fonts]\nFreq Font Name=Luxi Mono\nFreq Font Attr=5\n"
               "[Record]\nLast Recording File=/srv/Запись 1.wav\nQuality=3\n[Extra]\nkey=value\n"
               "[Memory]\nNowStation=2\nName0=Юмор FM\nFreq0=88.3\nName1=Jazz\nFreq1=107.99949\n"
               "Name2=Max\nFreq2=101.2\n");
    LoadSettings();
    SaveSettings();
    const std::string first = ReadBytes(IniPath());
    // 107.99949 is saved as "107.999", so the reloaded frequency differs, yet its two-decimal line
    // stays "108.00".
    const std::string firstStation = StationLine(1);

    ResetTunerGlobals();
    ClearStations();
    LoadSettings();
    EXPECT_EQ(TunerPortSetting, 0x30C);
    EXPECT_TRUE(UseSelectedSbPort);
    EXPECT_EQ(LanguageName, "rus");
    // Attribute value 5 maps to FontItalic | FontOutline.
    EXPECT_EQ(ListFontAttributes, FontItalic | FontOutline);
    EXPECT_EQ(LastRecordingFile, "/srv/Запись 1.wav");
    EXPECT_EQ(CurrentStation, 2);
    EXPECT_EQ(CurrentFrequency, 101.2);
    EXPECT_EQ(StationName(0), "Юмор FM");
    EXPECT_EQ(StationFrequency(1), 107.999);
    EXPECT_EQ(StationLine(1), firstStation);
    SaveSettings();
    // A second save of the reloaded values gives the same bytes, so the text no longer changes
    // after one round trip.
    EXPECT_EQ(ReadBytes(IniPath()), first);
    // The unknown section keeps its place before Memory.
    EXPECT_NE(first.find("[Extra]\r\n\r\nkey=value\r\n\r\n[Memory]"), std::string::npos);
}

TEST_F(TunerSettingsTest, FileThatCannotBeOpenedRaisesTheIniError) {
    for (const bool folderMissing : {true, false}) {
        SCOPED_TRACE(folderMissing ? "missing folder" : "the ini name is a folder");
        if (folderMissing) {
            SetProgramFilePath(folder.File("missing/Korvane"));
        } else {
            std::filesystem::create_directory(IniPath());
        }
        // Values set before the load that must survive its failure.
        TunerPortSetting = 1234;
        SetStation(0, 90.0, "Kept");
        try {
            LoadSettings();
            ADD_FAILURE() << "LoadSettings did not throw";
        } catch (const IniFileError& error) {
            EXPECT_STREQ(error.what(), "Cannot open ini-file.");
        }
        EXPECT_EQ(TunerPortSetting, 1234);
        EXPECT_EQ(StationName(0), "Kept");
        // Saving fails with the same error type.
        EXPECT_THROW(SaveSettings(), IniFileError);
    }
    // Nothing else is left behind; the one entry is the directory the second pass made.
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"Korvane.INI"});
}

TEST_F(TunerSettingsTest, FailedSaveKeepsTheOldFile) {
    const std::string old = "; hand-made\r\n[Other]\r\nVolume=33\r\n";
    WriteBytes(IniPath(), old);

    // No file may grow beyond 16 bytes: the new file cannot be written (also as root).
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // With SIGXFSZ ignored, a write past the limit fails with an error instead of killing the
    // process.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 16;
    // Only the soft limit is lowered, so the saved limits can be set back afterwards.
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string error;
    try {
        SaveSettings();
    } catch (const IniFileError& e) {
        error = e.what();
    }
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    // The failed save reports the save error, keeps the old bytes and leaves no temporary file.
    EXPECT_EQ(error, "Cannot save ini-file.");
    EXPECT_EQ(ReadBytes(IniPath()), old);
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"Korvane.INI"});
}

// Where no temporary file can be made beside it (a name at the length limit, a folder that takes no new
// file), the settings file is still rewritten.
TEST_F(TunerSettingsTest, SaveWritesWhereNoTemporaryFileFits) {
    SetProgramFilePath(folder.File(std::string(250, 'k'))); // the ini name has 254 characters
    AddStation(101.7, "Kept");
    // The save must still succeed and leave only the settings file.
    SaveSettings();
    ClearStations();
    LoadSettings();
    EXPECT_EQ(StationName(0), "Kept");
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{std::string(250, 'k') + ".INI"});

    if (::geteuid() == 0) {
        return; // root may make a file in any folder
    }
    // Returns to a short name in a folder made read-only, where only the existing file can be
    // written.
    SetProgramFilePath(folder.File("Korvane"));
    WriteBytes(IniPath(), "[Other]\r\nVolume=33\r\n");
    ::chmod(folder.Path().c_str(), 0555);
    // The folder mode is restored right after the save, so the fixture can clean up.
    SaveSettings();
    ::chmod(folder.Path().c_str(), 0700);
    EXPECT_NE(ReadBytes(IniPath()).find("Name0=Kept\r\n"), std::string::npos);
}

namespace {

// Root ignores file permissions; without these capabilities it is bound by them like any owner.
bool dropPermissionOverrides() {
    // Version 3 uses two data words for 64 capability bits, and capget fills both with the current
    // sets.
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2]{};
    if (::syscall(SYS_capget, &header, data) != 0) {
        return false;
    }
    for (const int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER}) {
        // A capability's word is its number divided by 32 and its bit is the remainder. Clearing
        // the permitted bit as well as the effective one means it cannot be raised again in this
        // process; the call happens only in the death-test child below.
        data[capability / 32].effective &= ~(1u << (capability % 32));
        data[capability / 32].permitted &= ~(1u << (capability % 32));
    }
    return ::syscall(SYS_capset, &header, data) == 0;
}

// Exit code of a child whose save raised the ini error for a failed rewrite.
constexpr int kSaveFailed = 4;

// Runs as a death-test child, and each exit code tells the parent what happened. 2 and 3 mean
// setup failures, kSaveFailed means the expected save error, 5 means another message, and 0 means
// the save succeeded.
[[noreturn]] void saveUnderFileSizeLimit(bool dropOverrides, rlim_t size) {
    if (dropOverrides && !dropPermissionOverrides()) {
        // std::_Exit ends the child at once, without exit handlers or stream flushing.
        std::_Exit(2);
    }
    std::signal(SIGXFSZ, SIG_IGN);
    // Both the soft and the hard limit are set; the child never needs them back.
    const rlimit limit{size, size};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) {
        std::_Exit(3);
    }
    try {
        SaveSettings();
    } catch (const IniFileError& e) {
        std::_Exit(std::string_view(e.what()) == "Cannot save ini-file." ? kSaveFailed : 5);
    }
    std::_Exit(0);
}

} // namespace

// Where no new file can be made beside the settings file, it is rewritten in place; a disk that fills
// up meanwhile (a file-size limit, SIGXFSZ ignored, in a child process) leaves the old file whole and
// raises the ini error.
TEST_F(TunerSettingsTest, FullDiskDuringAnInPlaceSaveKeepsTheOldFile) {
    enum class Refusal { ReadOnlyFolder, NameAtLengthLimit };
    // Kept when the new text is beyond the limit: where it is longer than the old file, its length
    // cannot be reserved; where it is shorter, a write fails and the old bytes go back.
    struct Case {
        const char* what;
        Refusal refusal;
        std::size_t oldSize;
        rlim_t limit;
        bool saved;
    };
    // Each case makes the folder refuse a new file in one of two ways. It then saves the same 100
    // stations, whose text is over 4096 bytes, over an old file of about oldSize bytes. With no
    // limit the save must succeed; with the 4096-byte limit it must end with kSaveFailed and leave
    // the old bytes.
    const std::vector<Case> cases = {
        {"folder takes no file, room enough", Refusal::ReadOnlyFolder, 100, RLIM_INFINITY, true},
        {"folder takes no file, new text beyond the limit", Refusal::ReadOnlyFolder, 100, 4096, false},
        {"folder takes no file, old file beyond the new text", Refusal::ReadOnlyFolder, 12000, 4096, false},
        {"name at the length limit, room enough", Refusal::NameAtLengthLimit, 100, RLIM_INFINITY, true},
        {"name at the length limit, new text beyond the limit", Refusal::NameAtLengthLimit, 100, 4096, false},
        {"name at the length limit, old file beyond the new text", Refusal::NameAtLengthLimit, 12000, 4096,
         false},
    };
    // Added in the parent, so each forked child inherits them.
    for (int i = 0; i < 100; ++i) {
        AddStation(88.0 + i * 0.1, "Station with a long name " + std::to_string(i));
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const bool longName = c.refusal == Refusal::NameAtLengthLimit;
        SetProgramFilePath(folder.File(longName ? std::string(250, 'k') : "Korvane"));
        const std::string ini = SettingsFileName();
        std::string old = "[Hardware]\r\nTuner Port=900\r\n";
        // Each padding comment line is 64 bytes.
        while (old.size() < c.oldSize) {
            old += "; " + std::string(60, 'x') + "\r\n";
        }
        WriteBytes(ini, old);
        if (!longName) {
            ::chmod(folder.Path().c_str(), 0555);
        }
        // Root ignores the 0555 folder mode, so as root the child first drops its permission
        // overrides; the long-name case needs none.
        EXPECT_EXIT(saveUnderFileSizeLimit(!longName && ::geteuid() == 0, c.limit),
                    testing::ExitedWithCode(c.saved ? 0 : kSaveFailed), "");
        ::chmod(folder.Path().c_str(), 0700);

        const std::string now = ReadBytes(ini);
        if (c.saved) {
            EXPECT_GT(now.size(), 4096u);
            EXPECT_NE(now.find("Name99=Station with a long name 99\r\n"), std::string::npos);
        } else {
            EXPECT_EQ(now, old);
        }
        // Only the settings file may remain, with no temporary file in either case.
        EXPECT_EQ(folder.Entries(), std::vector<std::string>{ini.substr(ini.rfind('/') + 1)});
        // Removed so the next case starts without it.
        std::filesystem::remove(ini);
    }
}

TEST_F(TunerSettingsTest, ReadOnlyFileIsNotReplaced) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root may write any file";
    }
    const std::string old = "[Other]\r\nVolume=33\r\n";
    WriteBytes(IniPath(), old);
    ::chmod(IniPath().c_str(), 0444);
    // The folder is writable, but a read-only file must make the save fail instead of being
    // replaced by a new file.
    EXPECT_THROW(SaveSettings(), IniFileError);
    EXPECT_EQ(ReadBytes(IniPath()), old);
}

TEST(SettingsFileName, BesideTheProgramWithItsBaseName) {
    struct Case {
        std::string program, ini, directory;
    };
    const std::string cwd = std::filesystem::current_path().string();
    // An extension is replaced by ".INI" and dots in folder names are left alone. A relative
    // program path gives an absolute settings name against the working directory, while
    // ProgramDirectory stays relative and ends in '/'.
    const std::vector<Case> cases = {
        {"/opt/k/Korvane", "/opt/k/Korvane.INI", "/opt/k/"},
        {"/opt/k/korvane.bin", "/opt/k/korvane.INI", "/opt/k/"},
        {"/opt/k.d/Korvane", "/opt/k.d/Korvane.INI", "/opt/k.d/"},
        {"/Korvane", "/Korvane.INI", "/"},
        {"bin/Korvane", cwd + "/bin/Korvane.INI", "bin/"},
    };
    for (const Case& c : cases) {
        SetProgramFilePath(c.program);
        EXPECT_EQ(SettingsFileName(), c.ini);
        EXPECT_EQ(ProgramDirectory(), c.directory);
    }
    // An empty path means the running executable, read from /proc/self/exe.
    SetProgramFilePath("");
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    EXPECT_EQ(SettingsFileName(), self + ".INI"); // the test program's name has no extension
    EXPECT_EQ(ProgramDirectory(), std::filesystem::path(self).parent_path().string() + "/");
}
