// The multimedia system's error codes (our own numbering; 0 is success) and their texts.
#pragma once

#include <cstdint>
#include <string>

namespace mm {

enum MciError : std::uint32_t {
    kNoError = 0,
    kErrUnrecognizedCommand = 5001,
    kErrUnrecognizedKeyword = 5002,
    kErrMissingParameter = 5003,
    kErrBadNumber = 5004,
    kErrOutOfRange = 5005,
    kErrUnknownDevice = 5006,
    kErrNotOpen = 5007,
    kErrDuplicateAlias = 5008,
    kErrWrongState = 5009,
    kErrNoFileName = 5010,
    kErrNothingRecorded = 5011,
    kErrCaptureUnavailable = 5012,
    kErrCaptureLost = 5013,
    kErrWorkPathWrite = 5014,
    kErrDiskFull = 5015,
    kErrSaveFailed = 5016,
    kErrUnknownSystemValue = 5017,
    kErrInvalidWorkPath = 5018,
    kErrNoNotifyTarget = 5019,
    kErrUnsupported = 5020,
    kErrConfigWrite = 5021,
};

inline constexpr const char* kUnknownErrorText = "Unknown MCI error";

// The text of a code; kUnknownErrorText for a code that has none (0 included). The text of
// kErrSaveFailed ends with the full name of the working file that the last failed save kept.
std::string errorText(std::uint32_t code);

// A save failed and its recording stays in this working file (a full name).
void setKeptRecording(const std::string& fullName);

} // namespace mm
