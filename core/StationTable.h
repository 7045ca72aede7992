// The station memory: a fixed table of named frequencies whose occupied entries form a prefix,
// followed by one terminator entry that is always empty and ends every walk.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

struct StationRecord {
    std::string Name;   // at most 255 characters
    double Freq = -1.0; // MHz; -1.0 marks an empty entry
};

inline constexpr double EmptyStationFreq = -1.0;

// 255 stations: the most that the byte `CurrentStation` can name while 0xFF stays "no station"
// (the terminator then sits at index 255, which is never a station).
inline constexpr std::int16_t StationCapacity = 255;

// Entries 0 to StationCapacity - 1 hold stations; entry StationCapacity is the terminator.
extern std::array<StationRecord, StationCapacity + 1> StationTable;

// Indices are signed 16-bit, -1 for no station. An index outside the table reads as an empty entry
// (empty name, -1.0, empty line) and is not written; SetStation never writes the terminator.
void ClearStations();
std::string StationLine(std::int16_t index);
std::int16_t AddStation(double freq, std::string_view name);
void SetStation(std::int16_t index, double freq, std::string_view name);
std::string StationName(std::int16_t index);
double StationFrequency(std::int16_t index);
std::int16_t FindStationByFrequency(double freq);
std::int16_t FindStationByLine(std::string_view line);
void DeleteStation(std::int16_t index);
void SortByFrequency();
void SortByName();
