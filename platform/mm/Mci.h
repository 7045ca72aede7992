// The multimedia system: MCI command strings for the waveaudio device, their error texts, the
// notifications of running commands, and the system values. Qt-free; call it from the main thread.
//
//   std::string answer;
//   std::uint32_t rc = mm::sendString("open waveaudio alias A shareable wait", answer, target, 0);
//   mm::sendString("status A length wait", answer, 0, 0);      // answer "880"
//   std::string text = mm::errorString(rc);                   // "Unknown MCI error" for unknown codes
//   std::string path; mm::querySysValue(mm::kSysValueWorkPath, path);
//
// Notifications go to a notify target as window messages would: the layer hands each to the poster
// (the class library installs one that queues it on the Qt main thread); without a poster they wait
// until deliverPendingNotifications() runs them. A target that has gone is skipped.
//
// How a running "record ... notify" ends, and what its notify target then gets:
//   stop, save, close of the device   MM_MCINOTIFY, notify code kNotifyAborted
//   a new record command               MM_MCINOTIFY, notify code kNotifySuperseded
//   a fault (capture source gone, disk full, work path not writable)
//                                      MM_MCINOTIFY, notify code = the error code
// Other commands with "notify" get kNotifySuccessful once done.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/mm/MciErrors.h"

namespace mm {

// Window messages of notifications and their parameters:
//   kMciNotify:          param1 = notify code | user word << 16, param2 = device id
//   kMciPositionChange:  param1 = user word | device id << 16,   param2 = position (time format)
//   kMciCuePoint:        as kMciPositionChange
inline constexpr std::uint32_t kMciNotify = 0x0500;
inline constexpr std::uint32_t kMciPositionChange = 0x0502;
inline constexpr std::uint32_t kMciCuePoint = 0x0503;

inline constexpr std::uint16_t kNotifySuccessful = 0;
inline constexpr std::uint16_t kNotifySuperseded = 1;
inline constexpr std::uint16_t kNotifyAborted = 2;

inline constexpr int kSysValueWorkPath = 4;

using NotifyTarget = std::uint32_t; // 0: none
using NotifyReceiver = std::function<void(std::uint32_t message, std::uint32_t param1, std::uint32_t param2)>;
using MainThreadPoster = std::function<void(std::function<void()> work)>;

// Sends one command string; answer receives the return text (empty when there is none).
std::uint32_t sendString(std::string_view command, std::string& answer, NotifyTarget target,
                         std::uint16_t userWord);
std::string errorString(std::uint32_t code);

// System values: only kSysValueWorkPath. Setting it needs an existing folder; the query makes the
// folder it reports when it is missing.
std::uint32_t querySysValue(int index, std::string& value);
std::uint32_t setSysValue(int index, const std::string& value);

NotifyTarget registerNotifyTarget(NotifyReceiver receiver);
void unregisterNotifyTarget(NotifyTarget target);
// Installs the poster (an empty one restores queueing).
void setMainThreadPoster(MainThreadPoster poster);
// Runs the queued notifications (only without a poster); returns how many ran.
std::size_t deliverPendingNotifications();

// Closes every open device (tests, program end): no notifications are sent.
void closeAllDevices();

} // namespace mm
