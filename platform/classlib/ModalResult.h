// Modal results of forms and message boxes: the command codes of the windowing system.
// A form closed by a button carries the button's code; closing the window gives cmCancel.
#pragma once

namespace classlib {

inline constexpr int cmNull = 0; // still open / no result
inline constexpr int cmOK = 0x8032;
inline constexpr int cmCancel = 0x8033;
inline constexpr int cmYes = 0x8035;
inline constexpr int cmNo = 0x8036;
inline constexpr int cmAbort = 0x8038;
inline constexpr int cmRetry = 0x8039;
inline constexpr int cmIgnore = 0x803A;
inline constexpr int cmAll = 0x803B;

} // namespace classlib
