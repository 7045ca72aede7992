/*
 * Tests the global station table: StationTable entries, filled directly by FillTable, and the
 * functions that add, find, delete, sort and format stations. An entry with a negative frequency
 * counts as empty, while 0.0 counts as occupied but ends some walks. Each case compares the first
 * five entries through Describe. The table holds StationCapacity entries plus one more at index
 * StationCapacity, which stays empty and can be read but not written.
 */
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "core/StationTable.h"
#include "platform/rtl/DecimalSeparator.h"

namespace {

struct Entry {
    std::string name;
    double freq;
};
// Name "" with frequency -1.0, as in a cleared entry; used to put a gap in a table.
const Entry Empty{"", -1.0};

void FillTable(const std::vector<Entry>& entries) {
    // Clears first, so entries past the given list are empty.
    ClearStations();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        StationTable[i] = StationRecord{entries[i].name, entries[i].freq};
    }
}

// "A@90 B@100 -@-1 ..." for the first `count` entries.
std::string Describe(std::size_t count = 5) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        const StationRecord& e = StationTable[i];
        // std::to_string prints six decimals, and the first 8 characters are kept: 101.7005 gives
        // "101.7005" and 90 gives "90.00000".
        text +=
            (e.Name.empty() ? std::string("-") : e.Name) + "@" + std::to_string(e.Freq).substr(0, 8) + " ";
    }
    return text;
}

std::string Describe(const std::vector<Entry>& entries) {
    FillTable(entries);
    return Describe();
}

std::string Line(const std::string& name, const std::string& freq) {
    // Pads the name to 20 bytes, the width StationLine uses; callers pass ASCII names, where bytes
    // and characters agree.
    return name + std::string(name.size() < 20 ? 20 - name.size() : 0, ' ') + freq;
}

struct WalkCase {
    const char* what;
    std::vector<Entry> table;
    // Runs against the table filled from table, and its return value is compared with result.
    std::function<std::int16_t()> operation;
    std::int16_t result;
    std::vector<Entry> after; // the table afterwards
};

// AddStation takes the first entry with a negative frequency and returns its index.
// FindStationByLine walks from index 0, stops at the first empty entry, and compares whole lines
// with case. FindStationByFrequency scans the whole table for the first entry within 0.001.
// DeleteStation moves later entries down; a copied 0.0 entry ends the move and is left twice.
// Deleting an empty or negative entry changes nothing. The comma operator gives the void delete
// calls a result of 0.
const std::vector<WalkCase> WalkCases = {
    {"cleared table: no line matches", {}, [] { return FindStationByLine(Line("", "88.00")); }, -1, {}},
    {"cleared table: add goes to 0", {}, [] { return AddStation(88.0, "A"); }, 0, {{"A", 88.0}}},
    {"add fills the first gap",
     {{"A", 90}, Empty, {"C", 100}},
     [] { return AddStation(95, "B"); },
     1,
     {{"A", 90}, {"B", 95}, {"C", 100}}},
    {"add takes a duplicate", {{"A", 90}}, [] { return AddStation(90, "A"); }, 1, {{"A", 90}, {"A", 90}}},
    {"add skips a 0.0 entry", {{"Z", 0.0}}, [] { return AddStation(90, "A"); }, 1, {{"Z", 0.0}, {"A", 90}}},
    {"add reuses a negative entry", {{"N", -5}}, [] { return AddStation(90, "A"); }, 0, {{"A", 90}}},
    {"line finds the first duplicate",
     {{"A", 90}, {"A", 90}},
     [] { return FindStationByLine(Line("A", "90.00")); },
     0,
     {{"A", 90}, {"A", 90}}},
    {"line walk stops at a gap",
     {{"A", 90}, Empty, {"C", 100}},
     [] { return FindStationByLine(Line("C", "100.00")); },
     -1,
     {{"A", 90}, Empty, {"C", 100}}},
    {"line walk takes a 0.0 entry",
     {{"A", 90}, {"Z", 0.0}},
     [] { return FindStationByLine(Line("Z", "0.00")); },
     1,
     {{"A", 90}, {"Z", 0.0}}},
    {"line compares case",
     {{"Radio", 90}},
     [] { return FindStationByLine(Line("radio", "90.00")); },
     -1,
     {{"Radio", 90}}},
    {"line compares length",
     {{"Radio", 90}},
     [] { return FindStationByLine(Line("Radio", "90.00") + " "); },
     -1,
     {{"Radio", 90}}},
    {"frequency finds the lower of two within 0.001",
     {{"X", 90}, {"A", 101.7005}, {"B", 101.70}},
     [] { return FindStationByFrequency(101.7); },
     1,
     {{"X", 90}, {"A", 101.7005}, {"B", 101.70}}},
    {"frequency -1.0 finds the first empty entry",
     {{"A", 90}, {"B", 91}},
     [] { return FindStationByFrequency(-1.0); },
     2,
     {{"A", 90}, {"B", 91}}},
    {"frequency looks past gaps",
     {{"A", 90}, Empty, {"N", -5}},
     [] { return FindStationByFrequency(-5); },
     2,
     {{"A", 90}, Empty, {"N", -5}}},
    {"frequency misses beyond 0.001",
     {{"A", 90}},
     [] { return FindStationByFrequency(90.002); },
     -1,
     {{"A", 90}}},
    {"delete closes the gap",
     {{"A", 90}, {"B", 91}, {"C", 92}},
     [] { return DeleteStation(1), std::int16_t{0}; },
     0,
     {{"A", 90}, {"C", 92}}},
    {"delete of an empty entry does nothing",
     {{"A", 90}, {"B", 91}},
     [] { return DeleteStation(3), std::int16_t{0}; },
     0,
     {{"A", 90}, {"B", 91}}},
    {"delete copies a 0.0 entry down and stops",
     {{"A", 90}, {"Z", 0.0}, {"C", 92}},
     [] { return DeleteStation(0), std::int16_t{0}; },
     0,
     {{"Z", 0.0}, {"Z", 0.0}, {"C", 92}}},
    {"delete of a negative entry does nothing",
     {{"A", 90}, {"N", -5}, {"C", 92}},
     [] { return DeleteStation(1), std::int16_t{0}; },
     0,
     {{"A", 90}, {"N", -5}, {"C", 92}}},
};

} // namespace

// Each case starts from its own table, because FillTable clears first.
TEST(StationTable, WalksFollowTheirOccupancyRules) {
    for (const WalkCase& c : WalkCases) {
        SCOPED_TRACE(c.what);
        FillTable(c.table);
        EXPECT_EQ(c.operation(), c.result);
        const std::string actual = Describe();
        // Describe(c.after) refills the table, so the actual text must be taken before it.
        EXPECT_EQ(actual, Describe(c.after));
    }
}

TEST(StationTable, FullTable) {
    ClearStations();
    // Frequencies 88.00, 88.05 and so on; each add must return its own index.
    for (int i = 0; i < StationCapacity; ++i) {
        ASSERT_EQ(AddStation(88.0 + i * 0.05, "S" + std::to_string(i)), i);
    }
    // With every entry taken, AddStation returns -1. The last index holds "S254", so
    // StationCapacity is 255.
    EXPECT_EQ(AddStation(100.0, "Extra"), -1);
    EXPECT_EQ(StationName(StationCapacity - 1), "S254");
    // Index StationCapacity is the extra entry past the end and reads as empty.
    EXPECT_EQ(StationFrequency(StationCapacity), -1.0);

    EXPECT_EQ(FindStationByLine("no such line"), -1);
    // Even the last entry is found by its line, because the walk meets no gap on the way.
    EXPECT_EQ(FindStationByLine(StationLine(StationCapacity - 1)), StationCapacity - 1);

    // Deleting index 0 shifts every entry down, so the last slot becomes empty and the next add
    // lands there.
    DeleteStation(0);
    EXPECT_EQ(StationName(0), "S1");
    EXPECT_EQ(StationName(StationCapacity - 2), "S254");
    EXPECT_EQ(StationFrequency(StationCapacity - 1), -1.0);
    EXPECT_EQ(StationName(StationCapacity - 1), "");
    EXPECT_EQ(AddStation(100.0, "Extra"), StationCapacity - 1);

    // The sort leaves the extra entry past the end empty.
    SortByName(); // "Extra" first, then S1, S10, S100, ...
    EXPECT_EQ(StationName(0), "Extra");
    EXPECT_EQ(StationName(1), "S1");
    EXPECT_EQ(StationName(2), "S10");
    EXPECT_EQ(StationFrequency(StationCapacity), -1.0);
}

TEST(StationTable, IndicesOutsideTheTableTouchNothing) {
    FillTable({{"A", 90}, {"B", 91}});
    // Covers negative indices, the extra index and values far beyond it; none of them may change
    // anything.
    for (const std::int16_t index : {std::int16_t{-1}, std::int16_t{-32768}, StationCapacity,
                                     std::int16_t{StationCapacity + 1}, std::int16_t{32767}}) {
        SCOPED_TRACE(index);
        SetStation(index, 95.0, "X");
        DeleteStation(index);
        EXPECT_EQ(StationFrequency(index), -1.0);
        EXPECT_EQ(StationName(index), "");
        // Only index StationCapacity has a line, that of the empty extra entry: 20 blanks and
        // "-1.00".
        EXPECT_EQ(StationLine(index), index == StationCapacity ? Line("", "-1.00") : "");
    }
    EXPECT_EQ(Describe(), Describe({{"A", 90}, {"B", 91}}));
    // The extra entry stays empty after SetStation and DeleteStation at its index.
    EXPECT_EQ(StationTable[StationCapacity].Freq, -1.0);
}

TEST(StationTable, SortsFollowTheExchangeSequence) {
    struct SortCase {
        const char* what;
        std::vector<Entry> table;
        void (*sort)();
        std::vector<Entry> after;
    };
    // The sorts are exchange sorts with a fixed sequence, so equal keys can end in swapped order,
    // as the first and fifth cases require. Names compare by byte value: capitals come before
    // lower case, a prefix comes before longer names, and UTF-8 letters order by their encoded
    // bytes. SortByFrequency sorts only the leading run of entries before the first 0.0 or empty
    // entry and leaves the rest where they are.
    const std::vector<SortCase> cases = {
        {"equal names end swapped",
         {{"B", 1}, {"B", 2}, {"A", 3}},
         SortByName,
         {{"A", 3}, {"B", 2}, {"B", 1}}},
        {"capitals first", {{"b", 1}, {"B", 2}, {"a", 3}}, SortByName, {{"B", 2}, {"a", 3}, {"b", 1}}},
        {"shorter name first", {{"AB", 1}, {"A", 2}}, SortByName, {{"A", 2}, {"AB", 1}}},
        {"UTF-8 byte order",
         {{"ёж", 1}, {"яхта", 2}, {"Жук", 3}, {"Ёлка", 4}},
         SortByName,
         {{"Ёлка", 4}, {"Жук", 3}, {"яхта", 2}, {"ёж", 1}}},
        {"equal frequencies end swapped",
         {{"X", 100}, {"Y", 100}, {"Z", 90}},
         SortByFrequency,
         {{"Z", 90}, {"Y", 100}, {"X", 100}}},
        {"a 0.0 entry ends the prefix",
         {{"A", 100}, {"Z", 0.0}, {"B", 90}},
         SortByFrequency,
         {{"A", 100}, {"Z", 0.0}, {"B", 90}}},
        {"a gap ends the prefix",
         {{"C", 100}, {"B", 95}, Empty, {"A", 90}},
         SortByFrequency,
         {{"B", 95}, {"C", 100}, Empty, {"A", 90}}},
        {"empty table", {}, SortByName, {}},
    };
    for (const SortCase& c : cases) {
        SCOPED_TRACE(c.what);
        FillTable(c.table);
        // sort is a plain function pointer to SortByName or SortByFrequency.
        c.sort();
        const std::string actual = Describe();
        EXPECT_EQ(actual, Describe(c.after));
    }
}

TEST(StationTable, StationLineWidthsAndCuts) {
    const std::string name20(20, 'N');
    const std::string name25(25, 'N');
    const std::string name250(250, 'N');
    struct LineCase {
        std::string name;
        double freq;
        const char* separator;
        std::string line;
    };
    // StationLine pads the name with blanks to 20 characters, counting UTF-8 characters, then
    // appends the frequency. The frequency has two decimals, rounded half away from zero, and uses
    // the current decimal separator, which may be several bytes. Longer names get no padding, and
    // the whole line is cut to 255 characters: 250 plus "101.70" is 256, so the last digit goes.
    const std::vector<LineCase> cases = {
        {"Radio", 101.7, ".", "Radio" + std::string(15, ' ') + "101.70"},
        {"", 88.0, ".", std::string(20, ' ') + "88.00"},
        {name20, 88.0, ".", name20 + "88.00"},
        {name25, 88.0, ".", name25 + "88.00"},
        {"Радио", 101.7, ".", "Радио" + std::string(15, ' ') + "101.70"}, // counts characters, not bytes
        {"R", 88.125, ".", "R" + std::string(19, ' ') + "88.13"},         // half away from zero
        {"R", 0.0, ".", "R" + std::string(19, ' ') + "0.00"},
        {"R", -1.0, ".", "R" + std::string(19, ' ') + "-1.00"},
        {"R", 101.7, ",", "R" + std::string(19, ' ') + "101,70"},
        {"R", 101.7, "٫", "R" + std::string(19, ' ') + "101٫70"},
        {name250, 101.7, ".", name250 + "101.7"}, // cut to 255 characters
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.line);
        // The separator is process-wide and each case sets its own.
        rtl::SetDecimalSeparator(c.separator);
        FillTable({{c.name, c.freq}});
        EXPECT_EQ(StationLine(0), c.line);
    }
    // Restored so later tests format with '.'.
    rtl::SetDecimalSeparator(".");

    // 300 two-byte letters.
    std::string longName;
    for (int i = 0; i < 300; ++i) {
        longName += "ё";
    }
    ClearStations();
    // AddStation and SetStation both cut a name to 255 characters, which is 510 bytes here. The
    // line is then the name alone, because the 255-character cut removes the padding and the
    // frequency.
    EXPECT_EQ(AddStation(90.0, longName), 0);
    SetStation(1, 91.0, longName);
    for (const std::int16_t index : {0, 1}) {
        EXPECT_EQ(StationName(index).size(), 255u * 2);
        EXPECT_EQ(StationLine(index), StationName(index));
    }
}
