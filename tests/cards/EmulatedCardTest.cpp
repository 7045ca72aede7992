// The emulated cards decode only what their port lines say: partial words, stray edges and
// interrupted frames change nothing, as on the real cards. (The full protocols are driven by the
// tuner core in the trace and end-to-end tests.)
#include <gtest/gtest.h>

#include <initializer_list>

#include "platform/machine/SbMixer.h"
#include "platform/machine/cards/Fmd2Card.h"
#include "platform/machine/cards/FmiCard.h"
#include "platform/machine/cards/FmrCard.h"

namespace {

using namespace machine;

constexpr std::uint16_t kPort = 0x384;

std::shared_ptr<const RadioBand> band() {
    return std::make_shared<const RadioBand>(RadioBand({{95'500'000, "A"}, {100'000'000, "B"}}));
}

void writeAll(IsaDevice& card, std::initializer_list<std::uint8_t> values) {
    for (const std::uint8_t value : values) {
        card.write(kPort, value);
    }
}

// SF16-FMP/FMI bits, least significant first: enable with data, then the clock raised twice.
void fmiBits(FmiCard& card, std::uint32_t word, int bits) {
    for (int bit = 0; bit < bits; ++bit) {
        const auto value = static_cast<std::uint8_t>(((word >> bit) & 1u) != 0 ? 5 : 1);
        writeAll(card,
                 {value, value, static_cast<std::uint8_t>(value + 2), static_cast<std::uint8_t>(value + 2)});
    }
}

TEST(EmulatedCardTest, FmiTakesTheWordWhenEnableDropsAndAnswersOnlyAfterTheSignalRequest) {
    FmiCard card(kPort, band());
    fmiBits(card, 0xC00000 | 2124, 24); // 95.50 MHz
    EXPECT_FALSE(card.tunedHz());
    writeAll(card, {0x00});
    EXPECT_EQ(card.tunedHz(), 95'500'000);
    EXPECT_EQ(card.read(kPort + 1) & FmiCard::kNoSignal, FmiCard::kNoSignal);
    writeAll(card, {0x10});
    EXPECT_EQ(card.read(kPort + 1) & FmiCard::kNoSignal, 0);

    fmiBits(card, 0xC00000 | 2140, 24); // 96.30 MHz: nothing on the air
    writeAll(card, {0x00, 0x10});
    EXPECT_EQ(card.tunedHz(), 96'300'000);
    EXPECT_EQ(card.read(kPort + 1) & FmiCard::kNoSignal, FmiCard::kNoSignal);
    EXPECT_TRUE(card.muted());
    writeAll(card, {0xC8});
    EXPECT_FALSE(card.muted());
}

TEST(EmulatedCardTest, Fmd2SoundNeedsBothMixerBitsAndThePortBit) {
    SbMixer mixer(0x220);
    Fmd2Card card(kPort, band());
    card.connectMixer(mixer);
    writeAll(card, {0x04});
    mixer.setReg(0x48, 0x20);
    EXPECT_TRUE(card.muted());
    mixer.setReg(0x48, 0x60);
    EXPECT_FALSE(card.muted());
    writeAll(card, {0x00});
    EXPECT_TRUE(card.muted());
}

// A word cut short by read mode is dropped; the next word starts afresh.
TEST(EmulatedCardTest, Fmd2WordCutShortIsDropped) {
    Fmd2Card card(kPort, band());
    auto send = [&](std::uint32_t word, int bits) {
        for (int bit = bits - 1; bit >= 0; --bit) {
            const auto d = static_cast<std::uint8_t>((word >> bit) & 1u);
            writeAll(card, {d, static_cast<std::uint8_t>(d + 2), d});
        }
    };
    send(0x002 << 16 | 8856, 20);
    writeAll(card, {0x04});
    EXPECT_FALSE(card.divider());
    send(0x002 << 16 | 8496, 25);
    EXPECT_EQ(card.divider(), 8496);
    EXPECT_EQ(card.tunedHz(), 95'500'000);
}

TEST(EmulatedCardTest, FmrFrameInterruptedByANewStartIsDropped) {
    FmrCard card(kPort, band());
    writeAll(card, {0x07, 0x03});                         // frame start
    writeAll(card, {0x00, 0x02, 0x00, 0x02, 0x04, 0x06}); // address bits 0-2 of 0xD0
    writeAll(card, {0x07, 0x03});                         // a new frame start
    writeAll(card, {0x00, 0x02, 0x00, 0x02, 0x04, 0x06, 0x04, 0x06, 0x05, 0x07, 0x04, 0x06, 0x05, 0x07, 0x05,
                    0x07});
    for (int bit = 0; bit < 16; ++bit) {
        writeAll(card, {0x04, 0x06}); // divider 0 ...
    }
    for (int bit = 0; bit < 7; ++bit) {
        writeAll(card, {0x04, 0x06}); // ... and only 7 of the 8 control bits
    }
    writeAll(card, {0x03});
    EXPECT_FALSE(card.divider());
}

TEST(EmulatedCardTest, FmrVolumeChipLatchesEighteenBitsAndKnowsItsCodes) {
    FmrCard card(kPort, band());
    auto load = [&](std::uint32_t bits) {
        writeAll(card, {0x07});
        for (int bit = FmrCard::kVolumeBits - 1; bit >= 0; --bit) {
            const auto d = static_cast<std::uint8_t>(((bits >> bit) & 1u) != 0 ? 0x27 : 0x07);
            writeAll(card, {d, static_cast<std::uint8_t>(d + 0x10), d});
        }
        writeAll(card, {0x0F});
    };
    EXPECT_EQ(card.volumeLevel(), -1);
    load(0x810u << 6 | 0x18);
    EXPECT_EQ(card.volumeLevel(), 15);
    load(0x811u << 6 | 0x18);
    EXPECT_EQ(card.volumeBits(), 0x811u << 6 | 0x18);
    EXPECT_EQ(card.volumeLevel(), -1);
}

} // namespace
