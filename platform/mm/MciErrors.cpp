/*
 * Maps error codes to fixed English texts and returns a shared text for any code not listed, 0
 * included. The save-failed text is built at call time from a stored file name that
 * setKeptRecording replaces. It therefore names the working file of the most recent failed save.
 * Both sides take the same mutex.
 */
#include "platform/mm/MciErrors.h"

#include <mutex>

namespace mm {
namespace {

// Guards keptRecording, which setKeptRecording writes and saveFailedText reads.
std::mutex keptMutex;
std::string keptRecording;

std::string saveFailedText() {
    std::string text = "Cannot save the file; the recording is kept in the work path";
    const std::lock_guard lock(keptMutex);
    // Before any failed save the name is empty, and the text ends without a colon.
    if (!keptRecording.empty()) {
        text += ": " + keptRecording;
    }
    return text;
}

} // namespace

void setKeptRecording(const std::string& fullName) {
    const std::lock_guard lock(keptMutex);
    keptRecording = fullName;
}

std::string errorText(std::uint32_t code) {
    switch (code) {
    case kErrUnrecognizedCommand:
        return "The command is not known";
    case kErrUnrecognizedKeyword:
        return "The command has a keyword the device does not know";
    case kErrMissingParameter:
        return "A value the command needs is missing";
    case kErrBadNumber:
        return "The value is not a valid number";
    case kErrOutOfRange:
        return "The device does not support that value";
    case kErrUnknownDevice:
        return "The device type is not known";
    case kErrNotOpen:
        return "No device is open under that name";
    case kErrDuplicateAlias:
        return "The alias is already in use";
    case kErrWrongState:
        return "The command cannot be carried out in the device's present state";
    case kErrNoFileName:
        return "No file is loaded";
    case kErrNothingRecorded:
        return "Nothing has been recorded";
    case kErrCaptureUnavailable:
        return "The capture device cannot be opened";
    case kErrCaptureLost:
        return "The capture device stopped delivering sound";
    case kErrWorkPathWrite:
        return "Cannot write to the work path";
    case kErrDiskFull:
        return "The disk is full";
    case kErrSaveFailed:
        // The only text that changes; it reflects whatever name setKeptRecording stored last.
        return saveFailedText();
    case kErrUnknownSystemValue:
        return "The system value is not known";
    case kErrInvalidWorkPath:
        return "The work path must be the full path of an existing folder that can be written";
    case kErrNoNotifyTarget:
        return "The command needs a window to notify";
    case kErrUnsupported:
        return "The device does not support that command";
    case kErrConfigWrite:
        return "Cannot write the multimedia settings";
    default:
        // Also reached for kNoError, which has no text of its own.
        return kUnknownErrorText;
    }
}

} // namespace mm
