// The emulated PC: an open bus, the mixer's index/data pair and its reset register, the card slot.
#include <gtest/gtest.h>

#include "platform/machine/EmulatedPc.h"
#include "platform/machine/LatchCard.h"
#include "platform/machine/cards/CardFactory.h"

using machine::EmulatedPc;
using machine::PortAccess;

namespace {

// Each port gets a write of 0x12 and then a read. A port with no device must read 0xFF. The card's
// write counter staying at "0" shows that none of these writes reached the card, including those
// to ports close to the card's.
TEST(EmulatedPc, PortsWhereNothingAnswersReadFFAndDropWrites) {
    EmulatedPc pc;
    for (std::uint16_t port : {0x000, 0x220, 0x223, 0x226, 0x383, 0x386, 0xFFFF}) {
        pc.out(port, 0x12);
        EXPECT_EQ(pc.in(port), 0xFF) << std::hex << port;
    }
    EXPECT_EQ(pc.snapshot().at("card.writes"), "0");
}

TEST(EmulatedPc, MixerRegistersAreReachedThroughIndexAndDataAndResetByRegisterZero) {
    EmulatedPc pc;
    EXPECT_EQ(pc.mixerRegister(0x3D), 0x15);
    EXPECT_EQ(pc.mixerRegister(0x3E), 0x0B);
    EXPECT_EQ(pc.mixerRegister(0x30), 0xC0);

    // 0x48 goes to the index port 0x224 and 0x9F to the data port 0x225, so register 0x48 holds
    // 0x9F. Moving the index to 0x3D and writing 0 shows the data port follows the latest index.
    // Selecting 0x48 again then reads 0x9F back.
    pc.out(0x224, 0x48);
    pc.out(0x225, 0x9F);
    pc.out(0x224, 0x3D);
    pc.out(0x225, 0x00);
    EXPECT_EQ(pc.in(0x224), 0x3D); // the index reads back
    EXPECT_EQ(pc.in(0x225), 0x00);
    pc.out(0x224, 0x48);
    EXPECT_EQ(pc.in(0x225), 0x9F);

    // A write to register 0 resets the mixer to its power-on values rather than to zero. Register
    // 0x3D, which was written as 0x00 above, returns to 0x15, and 0x48 drops back to 0x00.
    pc.out(0x224, 0x00);
    pc.out(0x225, 0x00);
    EXPECT_EQ(pc.mixerRegister(0x3D), 0x15);
    EXPECT_EQ(pc.mixerRegister(0x48), 0x00);
    const auto state = pc.snapshot();
    EXPECT_EQ(state.at("mixer.3D"), "15");
    EXPECT_EQ(state.at("mixer.30"), "C0");
    EXPECT_EQ(state.size(), 256u + 1u + 4u); // registers, index, latch card
}

TEST(EmulatedPc, TheCardSlotAnswersItsPortAndStatusPortAndTracesWhenAsked) {
    EmulatedPc pc;
    auto& card = static_cast<machine::LatchCard&>(pc.card());
    card.setStatus(0x37);
    // This write still reaches the latch, since the traced read returns 0xC8, but it must not be
    // in the trace. The snapshot later counts it as one of the 2 writes.
    pc.out(0x384, 0xC8); // not traced
    pc.setTracing(true);
    EXPECT_EQ(pc.in(0x384), 0xC8);
    EXPECT_EQ(pc.in(0x385), 0x37);
    pc.out(0x384, 0x01);
    EXPECT_EQ(pc.trace(), (std::vector<PortAccess>{{0x384, PortAccess::Direction::In, 0xC8},
                                                   {0x385, PortAccess::Direction::In, 0x37},
                                                   {0x384, PortAccess::Direction::Out, 0x01}}));
    EXPECT_EQ(pc.snapshot().at("card.latch"), "01");
    EXPECT_EQ(pc.snapshot().at("card.writes"), "2");
}

// Every name that knownCards() lists must build a card on the port it was given. A name outside
// the list yields nullptr rather than some default card.
TEST(MachineOptions, TheFactoryMakesKnownCardsOnly) {
    for (const std::string& name : machine::knownCards()) {
        machine::MachineOptions options;
        options.card = name;
        const auto card = machine::makeTunerCard(options, EmulatedPc::kTunerPort);
        ASSERT_NE(card, nullptr) << name;
        EXPECT_EQ(card->port(), EmulatedPc::kTunerPort);
    }
    machine::MachineOptions unknown;
    unknown.card = "sf16-xyz";
    EXPECT_EQ(machine::makeTunerCard(unknown, EmulatedPc::kTunerPort), nullptr);
}

} // namespace
