// The program-wide state shared by the tuner core and the windows. No operations of its own.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <string>

// Tuning state. CurrentFrequency, TunerMuted and CardType are shared with the scan thread.
extern std::atomic<double> CurrentFrequency; // MHz
extern double LowestFrequency;               // 88.0, or 71.7 for card type 2
extern std::uint8_t CurrentStation;          // index into StationTable; 0xFF = none
extern std::atomic<bool> TunerMuted;
extern bool Scanning;

inline constexpr double HighestFrequency = 108.0;
inline constexpr std::uint8_t NoStation = 0xFF;

// Hardware settings.
extern std::atomic<std::int16_t> CardType; // 0 SF16-FMP/FMI, 1 SF16-FMD2, 2 SF16-FMR, other: no card
extern std::uint16_t TunerPortSetting;
extern std::uint16_t SbPortSetting;
extern bool UseSelectedTunerPort;
extern bool UseSelectedSbPort;

// User settings.
extern std::int16_t VolumeLevel; // percent
extern std::string LanguageName; // "eng" or "rus"

// Text n is in slot n-1 for n = 1-74 and in slot n-15 for n = 89-104.
inline constexpr int LanguageTextSlots = 90;
extern std::array<std::string, LanguageTextSlots> LanguageTexts;
// The slot of text n in LanguageTexts; -1 for a number without a slot (75-88 and outside 1-104).
constexpr int LanguageTextSlot(int n) {
    if (n >= 1 && n <= 74) {
        return n - 1;
    }
    if (n >= 89 && n <= 104) {
        return n - 15;
    }
    return -1;
}

// Font attribute bits of ListFontAttributes.
enum ListFontAttribute : std::uint32_t {
    FontItalic = 1u << 0,
    FontUnderscore = 1u << 1,
    FontOutline = 1u << 2,
    FontStrikeOut = 1u << 3,
    FontBold = 1u << 4,
};
extern std::string ListFontName;
extern std::uint32_t ListFontAttributes;
extern std::int16_t ListFontHeight;
extern std::int16_t ListFontWidth;
extern std::int16_t ListFontSize;

extern std::string LastRecordingFile;
extern std::int16_t RecordSampleBits; // 0 = 8 bits, 1 = 16 bits
extern std::int16_t RecordChannels;   // 0 = mono, 1 = stereo
extern std::int16_t RecordQuality;    // 0 = 8000, 1 = 11025, 2 = 22050, 3 = 44100
extern bool ChangeTempMmos2;

// The scan's step: one atomic read-modify-write of CurrentFrequency; returns the new value.
double AdvanceCurrentFrequency(double stepMHz);

// Every variable back to its value at program start (for tests).
void ResetTunerGlobals();
