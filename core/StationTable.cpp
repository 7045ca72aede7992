/*
 * Holds the station memory in one global array and gives index-based reads, writes, lookups,
 * deletion and two sorts. Reads also accept the terminator index, while writes stay below
 * StationCapacity. Delete and the sorts work only on the leading run of entries with a positive
 * frequency. AddStation instead fills the first entry below zero, wherever it lies.
 */
#include "core/StationTable.h"

#include <cmath>
#include <utility>

#include "core/FrequencyText.h"
#include "platform/rtl/DecimalSeparator.h"
#include "platform/rtl/ShortString.h"

std::array<StationRecord, StationCapacity + 1> StationTable;

namespace {

constexpr std::size_t LineNameColumns = 20;
constexpr double FindTolerance = 0.001; // MHz

bool inTable(std::int16_t index) {
    return index >= 0 && index <= StationCapacity;
}
bool isStationIndex(std::int16_t index) {
    return index >= 0 && index < StationCapacity;
}

// Entries from 0 before the first one with Freq <= 0.0: what delete and the sorts work on.
int sortablePrefix() {
    int n = 0;
    while (n < StationCapacity && StationTable[n].Freq > 0.0) {
        ++n;
    }
    return n;
}

// Unsigned byte order over the common part; the shorter name is smaller when that part is equal.
bool nameGreater(const std::string& a, const std::string& b) {
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        const auto ca = static_cast<unsigned char>(a[i]);
        const auto cb = static_cast<unsigned char>(b[i]);
        if (ca != cb) {
            return ca > cb;
        }
    }
    // Example: "AB" against "ABC" has an equal common part, so "AB" sorts first, and byte order
    // puts "Z" before "a".
    return a.size() > b.size();
}

// Exchange sort: every later entry j is compared with entry i and swapped in when smaller. Not stable;
// the order of equal keys follows from exactly this sequence.
template <typename Greater> void exchangeSort(Greater greater) {
    const int n = sortablePrefix();
    for (int i = 0; i + 1 < n; ++i) {
        for (int j = i + 1; j < n; ++j) {
            if (greater(StationTable[i], StationTable[j])) {
                std::swap(StationTable[i], StationTable[j]);
            }
        }
    }
}

} // namespace

void ClearStations() {
    for (StationRecord& entry : StationTable) {
        entry = StationRecord{};
    }
}

std::string StationLine(std::int16_t index) {
    if (!inTable(index)) {
        return {};
    }
    const StationRecord& entry = StationTable[index];
    std::string line = entry.Name;
    const std::size_t chars = rtl::CharCount(line);
    // A name of 5 characters gets 15 spaces. A name of 20 or more gets none, so the frequency
    // follows it directly.
    if (chars < LineNameColumns) {
        line.append(LineNameColumns - chars, ' ');
    }
    line += FixedFrequencyText(entry.Freq, 2, rtl::DecimalSeparator());
    return rtl::ShortString(line);
}

std::int16_t AddStation(double freq, std::string_view name) {
    for (std::int16_t i = 0; i < StationCapacity; ++i) {
        // Only a frequency below zero marks a free entry, so an entry at 0.0 is not reused. A gap
        // before the end of the prefix is filled first.
        if (StationTable[i].Freq < 0.0) {
            StationTable[i] = StationRecord{rtl::ShortString(name), freq};
            return i;
        }
    }
    return -1;
}

void SetStation(std::int16_t index, double freq, std::string_view name) {
    if (isStationIndex(index)) {
        StationTable[index] = StationRecord{rtl::ShortString(name), freq};
    }
}

std::string StationName(std::int16_t index) {
    return inTable(index) ? StationTable[index].Name : std::string();
}

double StationFrequency(std::int16_t index) {
    return inTable(index) ? StationTable[index].Freq : EmptyStationFreq;
}

std::int16_t FindStationByFrequency(double freq) {
    for (std::int16_t i = 0; i < StationCapacity; ++i) {
        // Matches within 0.001 MHz, so 101.1 finds an entry stored as 101.1004, and the lowest
        // index wins.
        if (std::fabs(StationTable[i].Freq - freq) <= FindTolerance) {
            return i;
        }
    }
    return -1;
}

std::int16_t FindStationByLine(std::string_view line) {
    // The walk stops at the first empty entry, at latest the terminator. Each line is rebuilt by
    // StationLine for the comparison.
    for (std::int16_t i = 0; i <= StationCapacity && StationTable[i].Freq >= 0.0; ++i) {
        if (StationLine(i) == line) {
            return i;
        }
    }
    return -1;
}

void DeleteStation(std::int16_t index) {
    if (!isStationIndex(index)) {
        return;
    }
    // Moves each later entry down one place until the first non-positive one has been copied. With
    // entries 0 to 2 occupied, deleting 1 leaves 0, old 2, empty. Reading i + 1 goes no further
    // than the terminator.
    for (int i = index; i < StationCapacity && StationTable[i].Freq > 0.0; ++i) {
        StationTable[i] = StationTable[i + 1];
    }
}

void SortByFrequency() {
    exchangeSort([](const StationRecord& a, const StationRecord& b) { return a.Freq > b.Freq; });
}

void SortByName() {
    exchangeSort([](const StationRecord& a, const StationRecord& b) { return nameGreater(a.Name, b.Name); });
}
