// One DosDevIOCtl call as a TUNE$ message exchange: the caller's arguments become a request message,
// the answer message is copied back into the caller's data packet and its status word becomes the
// return code. Shared by every DosApi that reaches a device host.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "platform/dos/DosCalls.h"

namespace dos {

struct IoctlArguments {
    ULONG category = 0;
    ULONG function = 0;
    void* paramPacket = nullptr;
    ULONG paramLengthMax = 0;
    ULONG* paramLengthInOut = nullptr;
    void* dataPacket = nullptr;
    ULONG dataLengthMax = 0;
    ULONG* dataLengthInOut = nullptr;
};

// Sends one request message and gives back the answer message; empty when the device is gone.
using MessageExchange =
    std::function<std::optional<std::vector<std::uint8_t>>(const std::vector<std::uint8_t>&)>;

APIRET exchangeIoctl(const IoctlArguments& call, const MessageExchange& exchange);

// Device-driver status word -> the return code of DosDevIOCtl.
APIRET returnCodeFromStatus(std::uint16_t status);

} // namespace dos
