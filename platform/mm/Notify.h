// Posting notifications to notify targets (inside the layer).
#pragma once

#include <cstdint>

#include "platform/mm/Mci.h"

namespace mm {

// From any thread: hands the message to the poster (or the queue) for delivery to target.
void postNotification(NotifyTarget target, std::uint32_t message, std::uint32_t param1, std::uint32_t param2);
void postNotify(NotifyTarget target, std::uint16_t code, std::uint16_t userWord, std::uint16_t deviceId);

} // namespace mm
