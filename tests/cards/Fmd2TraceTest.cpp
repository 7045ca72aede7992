// SF16-FMD2: the tune word, mute through mixer register 0x48, and the hardware seek against the
// emulated band, through the real driver.
#include "tests/cards/CardFixture.h"

#include "core/CardFmd2.h"
#include "core/TunerControl.h"

namespace {

using namespace cardtest;
using machine::Fmd2Card;

using Fmd2Trace = CardFixture<Fmd2Card>;

// The mixer's index and data ports; each register access writes the index first, as the mute trace
// shows.
constexpr std::uint16_t kMixerIndex = 0x224;
constexpr std::uint16_t kMixerData = 0x225;

TEST_F(Fmd2Trace, TuneWordFor7896Is75WritesThenTheUnmute) {
    TunerSetFrequency(88.00, false);

    std::vector<std::uint8_t> expected;
    // Each bit takes three writes: the data, the data plus 2, then the data again.
    auto bit = [&](std::uint8_t d) { expected.insert(expected.end(), {d, std::uint8_t(d + 2), d}); };
    // The nine leading bits 000000010 form the 2 at the top of the word. Then come 16 divider
    // bits, where 0x1ED8 is 7896, for 25 bits in all.
    for (int i = 0; i < 7; ++i) {
        bit(0);
    }
    bit(1);
    bit(0);
    for (int i = 15; i >= 0; --i) {
        bit((0x1ED8 >> i) & 1);
    }
    ASSERT_EQ(expected.size(), 75u);
    // The closing 0x04 is the unmute that follows tuning.
    expected.push_back(0x04);
    EXPECT_EQ(tunerWrites(), expected);

    EXPECT_EQ(card->word(), (0x002u << 16) | 7896);
    EXPECT_EQ(card->tunedHz(), 88'000'000);
    EXPECT_FALSE(card->muted());
    EXPECT_EQ(host->driverState().MuteFlag, 0);
    // The driver is opened once for the whole tune.
    EXPECT_EQ(host->counts().opens, 1);
}

TEST_F(Fmd2Trace, MuteAndUnmuteKeepTheOtherBitsOfMixerRegister48) {
    // Every bit but those in 0x60 is preset, so an unmute that sets just those gives 0xFF.
    host->pc().setMixerRegister(0x48, 0x9F);
    TunerSetMute(false);
    EXPECT_EQ(host->pc().mixerRegister(0x48), 0xFF);
    EXPECT_FALSE(card->muted());
    EXPECT_EQ(host->driverState().MuteFlag, 0);

    clearTrace();
    TunerSetMute(true);
    using machine::PortAccess;
    // Mute reads the register, selects it again and writes back 0x9F, which clears only 0x60, then
    // writes 0 to the tuner port.
    EXPECT_EQ(host->pc().trace(),
              (std::vector<PortAccess>{out(kMixerIndex, 0x48), in(kMixerData, 0xFF), out(kMixerIndex, 0x48),
                                       out(kMixerData, 0x9F), out(kTunerPort, 0x00)}));
    EXPECT_TRUE(card->muted());
    EXPECT_EQ(host->driverState().MuteFlag, 1);
}

struct SeekCase {
    double from;
    double stop;
    bool found;
};

// The band holds 72.5, 95.5 and 100.0 MHz.
TEST_F(Fmd2Trace, SeekStopsOnTheNextStationOrReportsNoneAboveTheLast) {
    // The seek starts above where it stands, so from 95.50 it stops at 100.00. Above 100.00
    // nothing is found, and it ends one 50 kHz step up.
    for (const auto& [from, stop, found] : std::initializer_list<SeekCase>{
             {88.00, 95.50, true}, {95.45, 95.50, true}, {95.50, 100.00, true}, {100.00, 100.05, false}}) {
        double frequency = from;
        EXPECT_EQ(Fmd2SeekUp(frequency), found) << from;
        EXPECT_DOUBLE_EQ(frequency, stop) << from;
    }
    // One 500 ms sleep per seek.
    EXPECT_EQ(host->counts().sleeps, 4);
    EXPECT_EQ(host->counts().sleptMilliseconds, 4u * 500);
}

TEST_F(Fmd2Trace, SeekWithoutAStopPolls65001Times) {
    double frequency = 101.00;
    EXPECT_FALSE(Fmd2SeekUp(frequency));
    EXPECT_DOUBLE_EQ(frequency, 101.05);
    const auto accesses = cardAccesses();
    // The reads of the card's ports, which are the polling, number exactly 65001 before the seek
    // gives up.
    EXPECT_EQ(std::count_if(accesses.begin(), accesses.end(),
                            [](const machine::PortAccess& a) {
                                return a.direction == machine::PortAccess::Direction::In;
                            }),
              65001);
}

TEST_F(Fmd2Trace, SeekReadsBackTheStopAndClampsAbove108MHz) {
    // A lone station at 110 MHz: the card stops at its divider, (11000 + 1070) * 8 / 10 = 9656,
    // but the reported frequency is held to 108.0.
    plugCard(std::make_shared<const machine::RadioBand>(machine::RadioBand({{110'000'000, "Beyond"}})));

    double frequency = 100.00;
    EXPECT_TRUE(Fmd2SeekUp(frequency));
    EXPECT_EQ(frequency, 108.0);
    EXPECT_EQ(card->divider(), 9656);

    // A stop at divider 8497 reads back as 95.5 MHz: bits 0 and 1 of the divider are dropped.
    plugCard(std::make_shared<const machine::RadioBand>(machine::RadioBand({{95'512'500, "Off grid"}})));
    frequency = 88.00;
    EXPECT_TRUE(Fmd2SeekUp(frequency));
    EXPECT_EQ(card->divider(), 8497);
    // 8496 is what tuning 95.5 MHz gives: (9550 + 1070) * 8 / 10.
    EXPECT_DOUBLE_EQ(frequency, 95.5);
}

// Without the driver every read gives 0: a stop at once, all bits 0, -10.7 MHz, six tries.
TEST_F(Fmd2Trace, SeekWithoutTheDriverGivesMinus10point7AfterSixTries) {
    host->setDriverMissing(true);
    double frequency = 95.00;
    EXPECT_TRUE(Fmd2SeekUp(frequency));
    EXPECT_EQ(frequency, -10.7);
    EXPECT_EQ(host->counts().sleeps, 6);
    // Each try: the idle write, two words, one poll and the 24-bit read-back.
    EXPECT_EQ(dos.requests, 6 * (1 + 2 * 75 + 2 + 24 * 3));
    // No access reached the emulated ports; the 6 * 225 = 1350 requests went to the DOS alone.
    EXPECT_TRUE(host->pc().trace().empty());
}

} // namespace
