/*
 * Defines the shared tuner, hardware, user and recording state with its starting values, plus an
 * atomic step of the frequency and a reset for tests.
 */
#include "core/TunerGlobals.h"

std::atomic<double> CurrentFrequency{0.0};
double LowestFrequency = 88.0;
std::uint8_t CurrentStation = 0;
std::atomic<bool> TunerMuted{false};
bool Scanning = false;

std::atomic<std::int16_t> CardType{0};
std::uint16_t TunerPortSetting = 0;
std::uint16_t SbPortSetting = 0x220;
bool UseSelectedTunerPort = false;
bool UseSelectedSbPort = false;

std::int16_t VolumeLevel = 0;
std::string LanguageName;
std::array<std::string, LanguageTextSlots> LanguageTexts;

std::string ListFontName;
std::uint32_t ListFontAttributes = 0;
std::int16_t ListFontHeight = 0;
std::int16_t ListFontWidth = 0;
std::int16_t ListFontSize = 0;

std::string LastRecordingFile;
std::int16_t RecordSampleBits = 0;
std::int16_t RecordChannels = 0;
std::int16_t RecordQuality = 0;
bool ChangeTempMmos2 = false;

double AdvanceCurrentFrequency(double stepMHz) {
    // fetch_add returns the previous value, so the step is added once more for the result: 100.0
    // with 0.1 gives 100.1. No other thread can get between the read and the write.
    return CurrentFrequency.fetch_add(stepMHz) + stepMHz;
}

void ResetTunerGlobals() {
    // Every value here must match its initializer above, or tests see a state the program never
    // starts in.
    CurrentFrequency = 0.0;
    LowestFrequency = 88.0;
    CurrentStation = 0;
    TunerMuted = false;
    Scanning = false;
    CardType = 0;
    TunerPortSetting = 0;
    SbPortSetting = 0x220;
    UseSelectedTunerPort = false;
    UseSelectedSbPort = false;
    VolumeLevel = 0;
    LanguageName.clear();
    LanguageTexts.fill(std::string());
    ListFontName.clear();
    ListFontAttributes = 0;
    ListFontHeight = 0;
    ListFontWidth = 0;
    ListFontSize = 0;
    LastRecordingFile.clear();
    RecordSampleBits = 0;
    RecordChannels = 0;
    RecordQuality = 0;
    ChangeTempMmos2 = false;
}
