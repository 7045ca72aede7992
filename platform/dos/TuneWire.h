// The TUNE$ wire format: one SOCK_SEQPACKET message per DosDevIOCtl request and one per answer.
// Shared by the client side (platform/dos) and the device host (platform/devhost).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace tunewire {

// The largest packet a client may supply; a request claiming more is malformed.
inline constexpr std::size_t kMaxPacketBytes = 256;

inline constexpr std::uint8_t kParamPresent = 0x01;
inline constexpr std::uint8_t kDataPresent = 0x02;

// Request message: a fixed 12-byte header, then the parameter bytes the client really supplied,
// then the data bytes it really supplied. All words little-endian.
//   0 category, 1 function, 2-3 parameter length word, 4-5 data length word,
//   6 presence bits, 7 reserved (0), 8-9 parameter bytes supplied, 10-11 data bytes supplied
// The length words are what the driver sees in the request packet; the supplied counts are how
// much caller memory really exists behind each packet (the access test checks against them).
inline constexpr std::size_t kRequestHeaderBytes = 12;

struct Request {
    std::uint8_t category = 0;
    std::uint8_t function = 0;
    std::uint16_t paramLength = 0;
    std::uint16_t dataLength = 0;
    bool paramPresent = false;
    bool dataPresent = false;
    std::vector<std::uint8_t> param; // bytes the client supplied
    std::vector<std::uint8_t> data;
};

// Answer message: status word (2 bytes, little-endian), then the data packet as the driver left it
// (exactly as many bytes as the client supplied).
inline constexpr std::size_t kAnswerHeaderBytes = 2;

struct Answer {
    std::uint16_t status = 0;
    std::vector<std::uint8_t> data;
};

std::vector<std::uint8_t> encodeRequest(const Request& request);
// Empty when the message is short, oversized or inconsistent.
std::optional<Request> decodeRequest(std::span<const std::uint8_t> message);

std::vector<std::uint8_t> encodeAnswer(const Answer& answer);
std::optional<Answer> decodeAnswer(std::span<const std::uint8_t> message);

inline constexpr std::size_t kMaxRequestBytes = kRequestHeaderBytes + 2 * kMaxPacketBytes;
inline constexpr std::size_t kMaxAnswerBytes = kAnswerHeaderBytes + kMaxPacketBytes;

} // namespace tunewire
