// SF16-FMR: frames, the settle wait, the station test with the IF counter, and the volume chip,
// through the real driver.
#include "tests/cards/CardFixture.h"

#include "core/CardFmr.h"
#include "core/TunerControl.h"
#include "core/TunerDevice.h"

namespace {

using namespace cardtest;
using machine::FmrCard;

using FmrTrace = CardFixture<FmrCard>;

using Writes = std::vector<std::uint8_t>;

Writes slice(const Writes& writes, std::size_t from, std::size_t count) {
    return Writes(writes.begin() + static_cast<std::ptrdiff_t>(from),
                  writes.begin() + static_cast<std::ptrdiff_t>(std::min(from + count, writes.size())));
}

TEST_F(FmrTrace, TuneFrameStartsWithAddressD0AndSettlesWithinTheWait) {
    TunerSetFrequency(100.00, false);
    const Writes writes = tunerWrites();
    EXPECT_EQ(slice(writes, 0, 18), (Writes{0x07, 0x03, 0x00, 0x02, 0x00, 0x02, 0x04, 0x06, 0x04, 0x06, 0x05,
                                            0x07, 0x04, 0x06, 0x05, 0x07, 0x05, 0x07}));
    EXPECT_EQ(writes[2 + 16 + 32 + 16], 0x03); // frame end after 16 + 8 data bits

    EXPECT_EQ(card->tuneWord(), (0x5Au << 16) | 11070);
    EXPECT_EQ(card->tunedHz(), 100'000'000);
    // The card settles on its second status frame; the wait stops there.
    EXPECT_EQ(card->statusFrames(), FmrCard::kSettleFrames);
    EXPECT_FALSE(card->muted());
    EXPECT_EQ(host->driverState().MuteFlag, 0);
    EXPECT_EQ(host->counts().opens, 1);
}

// Two control frames, third byte 0x02 to unmute and 0x00 to mute, with no frame end between or after.
TEST_F(FmrTrace, MuteAndUnmuteAreTwoControlFramesWithoutFrameEnd) {
    auto controlFrame = [](std::uint8_t byte3) {
        Writes frame{0x07, 0x03, 0x00, 0x02, 0x01, 0x03, 0x04, 0x06, 0x04,
                     0x06, 0x05, 0x07, 0x04, 0x06, 0x05, 0x07, 0x05, 0x07}; // address 0xD2
        for (int bit = 0; bit < 16; ++bit) {
            frame.insert(frame.end(), {0x04, 0x06});
        }
        for (int bit = 0; bit < 8; ++bit) {
            const std::uint8_t d = (byte3 >> bit) & 1;
            frame.insert(frame.end(), {std::uint8_t(d + 4), std::uint8_t(d + 6)});
        }
        return frame;
    };
    for (const bool mute : {false, true}) {
        clearTrace();
        TunerSetMute(mute);
        Writes expected = controlFrame(mute ? 0x00 : 0x02);
        const Writes second = expected;
        expected.insert(expected.end(), second.begin(), second.end());
        EXPECT_EQ(tunerWrites(), expected) << mute;
        EXPECT_EQ(tunerWrites().back(), 0x06);
        EXPECT_EQ(card->muted(), mute);
        EXPECT_EQ(host->driverState().MuteFlag, mute ? 1 : 0);
    }
}

TEST_F(FmrTrace, StationTestFindsStationsAndMissesBetweenThem) {
    struct Case {
        double megahertz;
        bool present;
    };
    for (const auto& [megahertz, present] : std::initializer_list<Case>{{72.50, true},
                                                                        {72.45, true},
                                                                        {71.71, false},
                                                                        {95.50, true},
                                                                        {95.59, true},
                                                                        {95.61, false},
                                                                        {98.00, false},
                                                                        {100.00, true}}) {
        TunerSetFrequency(megahertz, false);
        EXPECT_EQ(FmrStationPresent(), present) << megahertz;
    }
}

// The station window: the second count lies within 99 kHz of 10700.
TEST_F(FmrTrace, StationWindowIsACountWithin99OfTheReference) {
    struct Case {
        std::int64_t stationAboveTunedHz;
        bool present;
    };
    for (const auto& [above, present] : std::initializer_list<Case>{
             {50'000, true}, {99'000, true}, {100'000, false}, {-99'000, true}, {-100'000, false}}) {
        plugCard(
            std::make_shared<const machine::RadioBand>(machine::RadioBand({{100'000'000 + above, "Edge"}})));
        TunerSetFrequency(100.00, false);
        ASSERT_EQ(card->tunedHz(), 100'000'000);
        EXPECT_EQ(FmrStationPresent(), present) << above;
        EXPECT_EQ(host->snapshot().at("card.count"), std::to_string(10700 - above / 1000)) << above;
    }
}

// The counter-start frame clears the sound bit; the test puts the mute state back at its end.
TEST_F(FmrTrace, StationTestCountsTwiceAndRestoresTheMuteState) {
    TunerSetFrequency(95.50, false);
    const int framesBefore = card->statusFrames();
    clearTrace();
    EXPECT_TRUE(FmrStationPresent());
    EXPECT_EQ(card->counterStarts(), 2);
    // Each count: the ready wait sees the counter ready on its third frame, then the count frame.
    EXPECT_EQ(card->statusFrames() - framesBefore, 2 * (FmrCard::kCounterFrames + 1));
    EXPECT_FALSE(card->muted());
    EXPECT_EQ(tunerWrites().back(), 0x06);
    EXPECT_EQ(host->counts().opens, 2);
}

TEST_F(FmrTrace, VolumeZeroIsTheCodeThenTheTail) {
    FmrSetVolume(0);
    Writes expected{0x07};
    for (int bit = 11; bit >= 0; --bit) {
        const std::uint8_t d = ((0x021 >> bit) & 1) != 0 ? 0x27 : 0x07;
        expected.insert(expected.end(), {d, std::uint8_t(d + 0x10), d});
    }
    expected.insert(expected.end(), FmrVolumeTail.begin(), FmrVolumeTail.end());
    EXPECT_EQ(tunerWrites(), expected);
    EXPECT_EQ(tunerWrites().back(), 0x0F);
    EXPECT_EQ(card->volumeBits(), (0x021u << 6) | 0x18);
    EXPECT_EQ(card->volumeLevel(), 0);
}

TEST_F(FmrTrace, EveryVolumeLevelReachesTheChip) {
    for (std::int16_t level = 0; level <= 15; ++level) {
        FmrSetVolume(level);
        EXPECT_EQ(card->volumeLevel(), level);
    }
    FmrSetVolume(40);
    EXPECT_EQ(card->volumeLevel(), 15);
}

// A card whose data line is stuck high: every status bit reads 1, so the tune counts as settled at
// once and the counter never as ready.
class StuckHighFmrCard : public FmrCard {
  public:
    using FmrCard::FmrCard;
    std::uint8_t read(std::uint16_t port) override { return FmrCard::read(port) | kBusData; }
};

} // namespace

template <> std::int16_t cardtest::CardFixture<StuckHighFmrCard>::cardType() {
    return 2;
}

namespace {

using StuckHighFmr = CardFixture<StuckHighFmrCard>;

TEST_F(StuckHighFmr, WaitsEndAtTheirBoundsAndTheCountIsReadAllTheSame) {
    TunerSetFrequency(95.50, false);
    EXPECT_EQ(card->statusFrames(), 1) << "settled at the first frame";

    const int framesBefore = card->statusFrames();
    TunerDeviceOpen();
    EXPECT_EQ(FmrIfCount(10700), 0xFFFF - 10700);
    TunerDeviceClose();
    EXPECT_EQ(card->statusFrames() - framesBefore, 100 + 1);
    EXPECT_FALSE(FmrStationPresent());
}

// Without the driver every read gives 0: the settle wait runs all ten frames, the counter is
// ready at its first status frame with a count of 0, and no station is found.
TEST_F(FmrTrace, WithoutTheDriverTheStationTestFindsNothing) {
    host->setDriverMissing(true);
    TunerSetFrequency(95.50, false);
    constexpr int kWriteFrame = 2 + 16 + 48 + 1; // start, address, 24 data bits, end
    constexpr int kMuteFrames = 2 * (2 + 16 + 48);
    EXPECT_EQ(dos.requests, kWriteFrame + 10 * (kWriteFrame + 1) + 1 + kMuteFrames + 1);

    dos.requests = 0;
    EXPECT_FALSE(FmrStationPresent());
    constexpr int kReadFrame = kWriteFrame + 24;
    EXPECT_EQ(dos.requests, 2 * (kWriteFrame + 2 * kReadFrame) + 1 + kMuteFrames + 1);
    EXPECT_TRUE(host->pc().trace().empty());
}

} // namespace
