/*
 * Packs TUNE$ request and answer messages and checks them when they are read back. A request
 * carries the category and function bytes, the caller's claimed parameter and data lengths, a
 * presence flag byte, a zero byte, the counts of bytes actually supplied, then the parameter bytes
 * and the data bytes. An answer carries a status word and then the data bytes. Every word is
 * little-endian, low byte first.
 */
#include "platform/dos/TuneWire.h"

namespace tunewire {
namespace {

// For example 0x0102 goes out as 0x02 then 0x01.
void putWord(std::vector<std::uint8_t>& out, std::uint16_t value) {
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

// Needs at + 1 inside the span.
std::uint16_t getWord(std::span<const std::uint8_t> in, std::size_t at) {
    return static_cast<std::uint16_t>(in[at] | (in[at + 1] << 8));
}

} // namespace

std::vector<std::uint8_t> encodeRequest(const Request& request) {
    std::vector<std::uint8_t> out;
    out.reserve(kRequestHeaderBytes + request.param.size() + request.data.size());
    out.push_back(request.category);
    out.push_back(request.function);
    putWord(out, request.paramLength);
    putWord(out, request.dataLength);
    out.push_back(static_cast<std::uint8_t>((request.paramPresent ? kParamPresent : 0) |
                                            (request.dataPresent ? kDataPresent : 0)));
    out.push_back(0);
    // The supplied counts, not the claimed lengths, tell decodeRequest where the parameter bytes
    // end and the data bytes begin.
    putWord(out, static_cast<std::uint16_t>(request.param.size()));
    putWord(out, static_cast<std::uint16_t>(request.data.size()));
    out.insert(out.end(), request.param.begin(), request.param.end());
    out.insert(out.end(), request.data.begin(), request.data.end());
    return out;
}

std::optional<Request> decodeRequest(std::span<const std::uint8_t> message) {
    if (message.size() < kRequestHeaderBytes || message.size() > kMaxRequestBytes) {
        return std::nullopt;
    }
    const std::uint8_t presence = message[6];
    const std::size_t paramSupplied = getWord(message, 8);
    const std::size_t dataSupplied = getWord(message, 10);
    // Rejects unknown presence bits, a nonzero reserved byte, oversized packets and any size
    // mismatch: with 3 parameter and 4 data bytes supplied, the message must be exactly the header
    // plus 7 bytes long.
    if ((presence & ~(kParamPresent | kDataPresent)) != 0 || message[7] != 0 ||
        paramSupplied > kMaxPacketBytes || dataSupplied > kMaxPacketBytes ||
        message.size() != kRequestHeaderBytes + paramSupplied + dataSupplied) {
        return std::nullopt;
    }
    Request request;
    request.category = message[0];
    request.function = message[1];
    request.paramLength = getWord(message, 2);
    request.dataLength = getWord(message, 4);
    request.paramPresent = (presence & kParamPresent) != 0;
    request.dataPresent = (presence & kDataPresent) != 0;
    // An absent packet has no memory behind it.
    if ((!request.paramPresent && paramSupplied != 0) || (!request.dataPresent && dataSupplied != 0)) {
        return std::nullopt;
    }
    const auto body = message.subspan(kRequestHeaderBytes);
    request.param.assign(body.begin(), body.begin() + static_cast<std::ptrdiff_t>(paramSupplied));
    request.data.assign(body.begin() + static_cast<std::ptrdiff_t>(paramSupplied), body.end());
    return request;
}

std::vector<std::uint8_t> encodeAnswer(const Answer& answer) {
    std::vector<std::uint8_t> out;
    out.reserve(kAnswerHeaderBytes + answer.data.size());
    putWord(out, answer.status);
    out.insert(out.end(), answer.data.begin(), answer.data.end());
    return out;
}

std::optional<Answer> decodeAnswer(std::span<const std::uint8_t> message) {
    // Any length from the status word up to kMaxAnswerBytes decodes; the data is whatever follows
    // the status word, and exchangeIoctl checks its size against the caller's packet.
    if (message.size() < kAnswerHeaderBytes || message.size() > kMaxAnswerBytes) {
        return std::nullopt;
    }
    Answer answer;
    answer.status = getWord(message, 0);
    answer.data.assign(message.begin() + kAnswerHeaderBytes, message.end());
    return answer;
}

} // namespace tunewire
