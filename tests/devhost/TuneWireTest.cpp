// The TUNE$ wire format: what one side encodes the other decodes, and malformed messages are refused.
#include <gtest/gtest.h>

#include "platform/dos/TuneWire.h"

namespace {

// `dataLength` 0x1234 differs from the three data bytes supplied, so the round trip shows that the
// declared length travels apart from the bytes.
TEST(TuneWire, RequestAndAnswerRoundTrip) {
    tunewire::Request request;
    request.category = 0x92;
    request.function = 0x06;
    request.paramLength = 4;
    request.dataLength = 0x1234;
    request.paramPresent = true;
    request.dataPresent = true;
    request.param = {0x2E, 0x00, 0xAA, 0x00};
    request.data = {1, 2, 3};
    const auto decoded = tunewire::decodeRequest(tunewire::encodeRequest(request));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->category, 0x92);
    EXPECT_EQ(decoded->function, 0x06);
    EXPECT_EQ(decoded->paramLength, 4);
    EXPECT_EQ(decoded->dataLength, 0x1234);
    EXPECT_TRUE(decoded->paramPresent && decoded->dataPresent);
    EXPECT_EQ(decoded->param, request.param);
    EXPECT_EQ(decoded->data, request.data);

    // An answer is a status word plus data bytes, and both must come back unchanged.
    const tunewire::Answer answer{0x8113, {0xF8, 0x00, 0x5A, 0x5A}};
    const auto back = tunewire::decodeAnswer(tunewire::encodeAnswer(answer));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->status, 0x8113);
    EXPECT_EQ(back->data, answer.data);
}

// Each case below changes one thing in an otherwise good message, and each must decode to nothing.
TEST(TuneWire, MalformedRequestsAreRefused) {
    tunewire::Request good;
    good.category = 0x92;
    good.function = 0x04;
    good.paramLength = good.dataLength = 4;
    good.paramPresent = good.dataPresent = true;
    good.param = {0xC8, 0, 0, 0};
    good.data = {0, 0, 0, 0};
    const std::vector<std::uint8_t> message = tunewire::encodeRequest(good);

    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", {}});
    // Eleven bytes is shorter than the header, so a header is at least 12 bytes.
    cases.push_back({"shorter than the header", {message.begin(), message.begin() + 11}});
    cases.push_back({"body shorter than the supplied counts", {message.begin(), message.end() - 1}});
    auto longer = message;
    longer.push_back(0);
    cases.push_back({"body longer than the supplied counts", longer});
    auto unknownBits = message;
    // Byte 6 holds the presence bits, and 0x04 is not one the decoder knows.
    unknownBits[6] |= 0x04;
    cases.push_back({"unknown presence bit", unknownBits});
    auto reserved = message;
    // Byte 7 is reserved and must be zero.
    reserved[7] = 1;
    cases.push_back({"reserved byte set", reserved});
    auto absentWithBytes = message;
    // Setting byte 6 to data-present only leaves four parameter bytes in the body with no
    // parameter packet to hold them.
    absentWithBytes[6] = tunewire::kDataPresent; // parameter bytes supplied for an absent packet
    cases.push_back({"bytes behind an absent packet", absentWithBytes});
    auto huge = message;
    // Bytes 8 and 9 give the parameter count. 0x01, 0x01 claims 257 bytes, which exceeds the
    // limit.
    huge[8] = 0x01;
    huge[9] = 0x01; // 257 parameter bytes claimed
    cases.push_back({"supplied count over the limit", huge});
    // One byte over `kMaxRequestBytes` is refused whatever its contents.
    cases.push_back({"oversized", std::vector<std::uint8_t>(tunewire::kMaxRequestBytes + 1, 0)});

    for (const Case& c : cases) {
        EXPECT_FALSE(tunewire::decodeRequest(c.bytes)) << c.what;
    }
    // One byte is too short for an answer's status word; the second answer is one byte over
    // `kMaxAnswerBytes`.
    EXPECT_FALSE(tunewire::decodeAnswer(std::vector<std::uint8_t>{0x00}));
    EXPECT_FALSE(tunewire::decodeAnswer(std::vector<std::uint8_t>(tunewire::kMaxAnswerBytes + 1, 0)));
}

} // namespace
