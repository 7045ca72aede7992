// The system calls the program uses to reach the device TUNE$ and to sleep, with the other
// system's return codes. The tuner core calls them through DosApi so that tests can count
// calls or replay answers without a running BRENLO.
#pragma once

#include <cstdint>

namespace dos {

using APIRET = std::uint32_t;
using HFILE = std::uint32_t;
using ULONG = std::uint32_t;

inline constexpr APIRET NO_ERROR = 0;
inline constexpr APIRET ERROR_FILE_NOT_FOUND = 2;
inline constexpr APIRET ERROR_PATH_NOT_FOUND = 3;
inline constexpr APIRET ERROR_ACCESS_DENIED = 5;
inline constexpr APIRET ERROR_INVALID_HANDLE = 6;
inline constexpr APIRET ERROR_BAD_COMMAND = 22;       // driver status 0x8103
inline constexpr APIRET ERROR_INVALID_PARAMETER = 87; // driver status 0x8113
inline constexpr APIRET ERROR_OPEN_FAILED = 110;
inline constexpr APIRET ERROR_PROTECTION_VIOLATION = 115; // packet not accessible to the caller

// DosOpen flags the program uses.
inline constexpr ULONG OPEN_ACTION_OPEN_IF_EXISTS = 0x0001;
inline constexpr ULONG OPEN_ACCESS_READWRITE = 0x0002;
inline constexpr ULONG OPEN_SHARE_DENYNONE = 0x0040;
inline constexpr ULONG OPEN_FLAGS_NOINHERIT = 0x0080;

class DosApi {
  public:
    virtual ~DosApi() = default;
    virtual APIRET DosOpen(const char* name, HFILE* handle, ULONG* action, ULONG fileSize, ULONG attribute,
                           ULONG openFlag, ULONG openMode, void* extendedAttributes) = 0;
    virtual APIRET DosDevIOCtl(HFILE handle, ULONG category, ULONG function, void* paramPacket,
                               ULONG paramLengthMax, ULONG* paramLengthInOut, void* dataPacket,
                               ULONG dataLengthMax, ULONG* dataLengthInOut) = 0;
    virtual APIRET DosClose(HFILE handle) = 0;
    virtual APIRET DosSleep(ULONG milliseconds) = 0;
};

// The process-wide implementation: devices are Unix-domain SOCK_SEQPACKET sockets in the device
// directory ($TUNE_DEVICE_DIR, else $XDG_RUNTIME_DIR, else /run/brenlo). A socket served by another
// user than this one or root is no device. A connect or request waits about a second at most; a
// device that stayed silent loses its connection and is tried again after about a second.
DosApi& systemDos();

// The one the program's code uses: systemDos() unless a test installed another.
DosApi& currentDos();
void setCurrentDos(DosApi* api); // nullptr restores systemDos()

} // namespace dos
