/*
 * Turns one DosDevIOCtl call into a request message, sends it through the given exchange, decodes
 * the answer, copies its data into the caller's data packet and maps its status word to the return
 * code.
 */
#include "platform/dos/IoctlMessage.h"

#include <algorithm>

#include "platform/dos/TuneWire.h"

namespace dos {

// Error codes below 0x13 follow the usual device error table (ERROR_WRITE_PROTECT 19 + code, so
// 0x03 "unknown command" is ERROR_BAD_COMMAND).
APIRET returnCodeFromStatus(std::uint16_t status) {
    constexpr std::uint16_t kErrorBit = 0x8000;
    constexpr APIRET kFirstDeviceError = 19;
    // A status without bit 15 is success, whatever its low byte holds.
    if ((status & kErrorBit) == 0) {
        return NO_ERROR;
    }
    // For example 0x8103 gives code 3 and 19 + 3 = 22, ERROR_BAD_COMMAND; 0x8113 gives
    // ERROR_INVALID_PARAMETER; a code above 0x13 such as 0x8142 comes back as 0xFF42.
    const std::uint8_t code = status & 0xFF;
    if (code == 0x13) {
        return ERROR_INVALID_PARAMETER;
    }
    if (code < 0x13) {
        return kFirstDeviceError + code;
    }
    return 0xFF00u | code;
}

APIRET exchangeIoctl(const IoctlArguments& call, const MessageExchange& exchange) {
    const ULONG paramLength = call.paramLengthInOut != nullptr ? *call.paramLengthInOut : 0;
    const ULONG dataLength = call.dataLengthInOut != nullptr ? *call.dataLengthInOut : 0;
    // Only up to each packet's maximum is copied, and nothing from a null packet, so these sizes
    // bound every read of the caller's memory.
    const std::size_t paramSupplied = call.paramPacket != nullptr ? call.paramLengthMax : 0;
    const std::size_t dataSupplied = call.dataPacket != nullptr ? call.dataLengthMax : 0;
    if (call.category > 0xFF || call.function > 0xFF || paramLength > 0xFFFF || dataLength > 0xFFFF ||
        paramSupplied > tunewire::kMaxPacketBytes || dataSupplied > tunewire::kMaxPacketBytes) {
        return ERROR_INVALID_PARAMETER;
    }

    tunewire::Request request;
    request.category = static_cast<std::uint8_t>(call.category);
    request.function = static_cast<std::uint8_t>(call.function);
    request.paramLength = static_cast<std::uint16_t>(paramLength);
    request.dataLength = static_cast<std::uint16_t>(dataLength);
    request.paramPresent = call.paramPacket != nullptr;
    request.dataPresent = call.dataPacket != nullptr;
    const auto* paramBytes = static_cast<const std::uint8_t*>(call.paramPacket);
    auto* dataBytes = static_cast<std::uint8_t*>(call.dataPacket);
    request.param.assign(paramBytes, paramBytes + paramSupplied);
    request.data.assign(dataBytes, dataBytes + dataSupplied);

    const std::optional<std::vector<std::uint8_t>> message = exchange(tunewire::encodeRequest(request));
    const std::optional<tunewire::Answer> answer =
        message ? tunewire::decodeAnswer(*message) : std::optional<tunewire::Answer>();
    // The answer must hold exactly as many data bytes as the caller's data packet, so the copy
    // neither falls short nor overruns it.
    if (!answer || answer->data.size() != dataSupplied) {
        return ERROR_INVALID_HANDLE; // the device is gone or answered nonsense
    }
    std::copy(answer->data.begin(), answer->data.end(), dataBytes);
    return returnCodeFromStatus(answer->status);
}

} // namespace dos
