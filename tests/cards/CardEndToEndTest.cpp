// The three cards end to end: the tuner core, the program's system calls, the real BRENLO
// executable with the chosen card and a stations file, and what the emulated card decoded.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "core/CardFmd2.h"
#include "core/CardFmr.h"
#include "core/TunerClock.h"
#include "core/TunerControl.h"
#include "core/TunerGlobals.h"
#include "platform/dos/DosCalls.h"
#include "tests/support/BrenloProcess.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kStations = "# test band\n"
                                  "72.5 Low\n"
                                  "95.5 Middle\n"
                                  "100.0 Hundred\n"
                                  "104.3 High\n"
                                  "oops Broken line\n";

// Each test either calls start or makes brenlo_ itself. TearDown copes when neither has run,
// skipping the stop and the removal.
class CardEndToEnd : public ::testing::Test {
  protected:
    void start(const std::string& card, std::int16_t cardType) {
        // mkdtemp fills in the Xs in place, hence the writable buffer. A failed ASSERT returns
        // from start at once and leaves brenlo_ null.
        std::string pattern = (fs::temp_directory_path() / "korvane-cards-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        stationsDir_ = pattern;
        const fs::path stations = stationsDir_ / "stations.txt";
        // The temporary stream is flushed and closed at the end of this statement, before BRENLO
        // is started and reads the file.
        std::ofstream(stations) << kStations;

        brenlo_ = std::make_unique<testsupport::BrenloProcess>(
            std::vector<std::string>{"--card", card, "--stations", stations.string()});
        ASSERT_TRUE(brenlo_->started());
        ::setenv("TUNE_DEVICE_DIR", brenlo_->deviceDir().c_str(), 1);
        // Unlike CardFixture, which installs a counting DOS and a stepping clock, this fixture
        // sets neither, so the core is left with the program's own system calls.
        dos::setCurrentDos(nullptr);
        SetTunerClock(nullptr);
        ResetTunerGlobals();
        // 0 is fmi, 1 is fmd2 and 2 is fmr, as in the CardFixture specializations.
        CardType = cardType;
    }

    void TearDown() override {
        if (brenlo_) {
            // BRENLO must stop with result 0; this is checked only when a process was made.
            EXPECT_EQ(brenlo_->stop(), 0);
        }
        ::unsetenv("TUNE_DEVICE_DIR");
        ResetTunerGlobals();
        if (!stationsDir_.empty()) {
            fs::remove_all(stationsDir_);
        }
    }

    // A missing key reads "(none)", so a failed comparison shows that in its message;
    // driverMuteFlag uses at() and throws instead.
    std::string card(const std::string& key) {
        const auto state = brenlo_->snapshot();
        const auto it = state.find("card." + key);
        return it == state.end() ? "(none)" : it->second;
    }
    std::string driverMuteFlag() { return brenlo_->snapshot().at("driver.MuteFlag"); }

    std::unique_ptr<testsupport::BrenloProcess> brenlo_;
    fs::path stationsDir_;
};

struct TuneCase {
    double megahertz;
    std::int64_t tunedHz; // where the card's divider puts it
    bool station;
};

TEST_F(CardEndToEnd, FmpFmiTunesMutesAndTestsForSignal) {
    start("fmi", 0);
    // The broken sixth line is reported, and the other lines still load, since 95.5 and 104.3
    // answer as stations below.
    EXPECT_NE(brenlo_->errors().find("line 6"), std::string::npos);
    // Fmi truncates to its 50 kHz grid, so 88.05 tunes as 88.00 and 104.30 as 104.25, yet the
    // station at 104.3 is still found; 88.05 and 97.00 have none.
    for (const auto& [megahertz, tunedHz, station] :
         std::initializer_list<TuneCase>{{88.05, 88'000'000, false},
                                         {95.50, 95'500'000, true},
                                         {97.00, 97'000'000, false},
                                         {104.30, 104'250'000, true}}) {
        EXPECT_EQ(TunerSetFrequency(megahertz, false), station) << megahertz;
        EXPECT_EQ(card("frequency_hz"), std::to_string(tunedHz)) << megahertz;
        EXPECT_EQ(card("muted"), "0");
    }
    EXPECT_EQ(driverMuteFlag(), "0000");

    // With TunerMuted set, tuning leaves the card muted and the driver's MuteFlag at 0001.
    TunerMuted = true;
    TunerSetFrequency(100.00, true);
    EXPECT_EQ(card("frequency_hz"), "100000000");
    EXPECT_EQ(card("muted"), "1");
    EXPECT_EQ(driverMuteFlag(), "0001");
}

TEST_F(CardEndToEnd, Fmd2TunesMutesThroughTheMixerAndSeeks) {
    start("fmd2", 1);
    // Fmd2 rounds to the nearest step, so both frequencies land where asked; its TunerSetFrequency
    // answers false even on the 104.3 station.
    for (const auto& [megahertz, tunedHz, station] :
         std::initializer_list<TuneCase>{{88.05, 88'050'000, false}, {104.30, 104'300'000, true}}) {
        EXPECT_FALSE(TunerSetFrequency(megahertz, false)) << megahertz;
        EXPECT_EQ(card("frequency_hz"), std::to_string(tunedHz)) << megahertz;
        EXPECT_EQ(card("muted"), "0");
    }
    TunerMuted = true;
    TunerSetMute(true);
    EXPECT_EQ(card("muted"), "1");
    // Muting clears the mixer bits 0x60 that the card needs for sound, and unmuting sets them
    // back.
    EXPECT_EQ(brenlo_->snapshot().at("mixer.48"), "00");
    EXPECT_EQ(driverMuteFlag(), "0001");
    TunerMuted = false;
    TunerSetMute(false);
    EXPECT_EQ(card("muted"), "0");
    EXPECT_EQ(brenlo_->snapshot().at("mixer.48"), "60");

    double frequency = 88.00;
    EXPECT_TRUE(Fmd2SeekUp(frequency));
    EXPECT_DOUBLE_EQ(frequency, 95.5);
    EXPECT_EQ(card("frequency_hz"), "95500000");

    // No station lies above, so the frequency ends one 50 kHz step up and the card is left
    // searching.
    frequency = 104.30; // the last station
    EXPECT_FALSE(Fmd2SeekUp(frequency));
    EXPECT_DOUBLE_EQ(frequency, 104.35);
    EXPECT_EQ(card("searching"), "1");
}

TEST_F(CardEndToEnd, FmrTunesTestsForStationsAndSetsTheVolume) {
    start("fmr", 2);
    // Fmr truncates to its 10 kHz grid, so 88.05 and 104.30 tune 10 kHz low; presence is asked
    // separately through FmrStationPresent.
    for (const auto& [megahertz, tunedHz, station] :
         std::initializer_list<TuneCase>{{72.50, 72'500'000, true},
                                         {88.05, 88'040'000, false},
                                         {97.00, 97'000'000, false},
                                         {104.30, 104'290'000, true}}) {
        EXPECT_FALSE(TunerSetFrequency(megahertz, false)) << megahertz;
        EXPECT_EQ(card("frequency_hz"), std::to_string(tunedHz)) << megahertz;
        EXPECT_EQ(FmrStationPresent(), station) << megahertz;
        EXPECT_EQ(card("muted"), "0");
    }
    // Each of levels 0, 9 and 15 reads back unchanged from the card.
    for (const std::int16_t level : {0, 9, 15}) {
        FmrSetVolume(level);
        EXPECT_EQ(card("volume_level"), std::to_string(level));
    }
    TunerMuted = true; // the station test leaves the card muted as it found the program
    EXPECT_TRUE(FmrStationPresent());
    EXPECT_EQ(card("muted"), "1");
    EXPECT_EQ(driverMuteFlag(), "0001");
}

// Without --stations, BRENLO uses a band of its own in which 100.0 MHz is a station, and it
// reports no errors. start is skipped, so no directory is made.
TEST_F(CardEndToEnd, BuiltInBandWithoutAStationsFile) {
    brenlo_ = std::make_unique<testsupport::BrenloProcess>(std::vector<std::string>{"--card", "fmr"});
    ASSERT_TRUE(brenlo_->started());
    ::setenv("TUNE_DEVICE_DIR", brenlo_->deviceDir().c_str(), 1);
    ResetTunerGlobals();
    CardType = 2;
    TunerSetFrequency(100.00, false);
    EXPECT_TRUE(FmrStationPresent());
    EXPECT_EQ(card("model"), "fmr");
    EXPECT_TRUE(brenlo_->errors().empty());
}

} // namespace
