#include "core/TunerDevice.h"

#include <array>
#include <mutex>

#include "core/TunerGlobals.h"
#include "platform/dos/TuneIoctl.h"

dos::HFILE TunerHandle = 0;
std::int16_t TunerOpenCount = 0;

namespace {

// Held from the outermost open to its matching close, so the frames of two threads never interleave.
std::recursive_mutex TunerDeviceLock;
// Levels of TunerDeviceLock this thread holds: a close without its open must not release a lock
// the thread does not own.
thread_local int lockLevelsHeld = 0;

using namespace tuneioctl;

constexpr dos::ULONG kPacketBytes = 4;

// The two 4-byte packets of one request, zero-filled.
struct Packets {
    std::array<std::uint8_t, kPacketBytes> param{};
    std::array<std::uint8_t, kPacketBytes> data{};

    void setParamWord(std::size_t at, std::uint16_t value) {
        param[at] = static_cast<std::uint8_t>(value & 0xFF);
        param[at + 1] = static_cast<std::uint8_t>(value >> 8);
    }
    void setParamLong(std::uint32_t value) {
        setParamWord(0, static_cast<std::uint16_t>(value & 0xFFFF));
        setParamWord(2, static_cast<std::uint16_t>(value >> 16));
    }
    std::uint16_t dataWord() const { return static_cast<std::uint16_t>(data[0] | (data[1] << 8)); }
};

// True when the driver served the request.
bool request(dos::ULONG function, Packets& packets) {
    dos::ULONG paramLength = kPacketBytes;
    dos::ULONG dataLength = kPacketBytes;
    return dos::currentDos().DosDevIOCtl(TunerHandle, TUNER_IOCTL_CATEGORY, function, packets.param.data(),
                                         kPacketBytes, &paramLength, packets.data.data(), kPacketBytes,
                                         &dataLength) == dos::NO_ERROR;
}

// One device sequence: open at the start, exactly one close at the end on every path.
class DeviceSequence {
  public:
    DeviceSequence() { TunerDeviceOpen(); }
    ~DeviceSequence() { TunerDeviceClose(); }
    DeviceSequence(const DeviceSequence&) = delete;
    DeviceSequence& operator=(const DeviceSequence&) = delete;
};

// A request of its own sequence whose answer is not read.
void requestInOwnSequence(dos::ULONG function, Packets packets = {}) {
    const DeviceSequence sequence;
    request(function, packets);
}

} // namespace

bool TunerDeviceOpen() {
    TunerDeviceLock.lock();
    ++lockLevelsHeld;
    if (TunerOpenCount > 0) {
        ++TunerOpenCount;
        return true;
    }
    dos::ULONG action = 0;
    constexpr dos::ULONG kOpenFlag = dos::OPEN_ACTION_OPEN_IF_EXISTS;
    constexpr dos::ULONG kOpenMode =
        dos::OPEN_FLAGS_NOINHERIT | dos::OPEN_SHARE_DENYNONE | dos::OPEN_ACCESS_READWRITE;
    if (dos::currentDos().DosOpen("TUNE$", &TunerHandle, &action, 0, 0, kOpenFlag, kOpenMode, nullptr) ==
        dos::NO_ERROR) {
        TunerOpenCount = 1;
        return true;
    }
    return false;
}

bool TunerDeviceClose() {
    if (lockLevelsHeld == 0) {
        return false; // no open of this thread to match
    }
    bool closed = false;
    if (TunerOpenCount > 1) {
        --TunerOpenCount;
        closed = true;
    } else if (TunerOpenCount == 1) {
        TunerOpenCount = 0;
        closed = dos::currentDos().DosClose(TunerHandle) == dos::NO_ERROR;
    }
    --lockLevelsHeld;
    TunerDeviceLock.unlock();
    return closed;
}

void IoctlTunerWrite(std::uint8_t value) {
    Packets packets;
    packets.setParamWord(0, value);
    request(TUNER_WRITE_PORT, packets);
}

std::uint8_t IoctlTunerStatus(std::uint8_t& status) {
    Packets packets;
    status = request(TUNER_READ_STATUS, packets) ? packets.data[0] : 0;
    return status;
}

std::uint8_t IoctlTunerRead() {
    Packets packets;
    return request(TUNER_READ_PORT, packets) ? packets.data[0] : 0;
}

void IoctlMixerWrite(std::uint8_t reg, std::uint8_t value) {
    Packets packets;
    packets.setParamWord(0, reg);
    packets.setParamWord(2, value);
    request(SB_MIXER_WRITE, packets);
}

void IoctlMixerRead(std::uint8_t reg, std::uint8_t& value) {
    Packets packets;
    packets.setParamWord(0, reg);
    value = request(SB_MIXER_READ, packets) ? packets.data[0] : 0;
}

std::uint8_t MixerRead(std::uint8_t reg) {
    const DeviceSequence sequence;
    std::uint8_t value = 0;
    IoctlMixerRead(reg, value);
    return value;
}

void MixerWrite(std::uint8_t reg, std::uint8_t value) {
    const DeviceSequence sequence;
    IoctlMixerWrite(reg, value);
}

bool IoctlMuteFlag(bool set, bool muted) {
    const DeviceSequence sequence;
    Packets packets;
    packets.setParamLong(!set ? MUTE_FLAG_QUERY : muted ? MUTE_FLAG_SET : MUTE_FLAG_CLEAR);
    // A set leaves the data packet as it was (zeros), so its result is False.
    return request(MUTE_FLAG, packets) && packets.data[0] == 1;
}

void IoctlResetTunerPort() {
    requestInOwnSequence(RESET_TUNER_PORT);
}

void IoctlResetSbPort() {
    requestInOwnSequence(RESET_SB_PORT);
}

void ResetPortsFromDriver() {
    IoctlResetSbPort();
    IoctlResetTunerPort();
}

void IoctlGetSbPort() {
    const DeviceSequence sequence;
    Packets packets;
    if (request(GET_SB_PORT, packets)) {
        SbPortSetting = packets.dataWord();
    }
}

void IoctlGetTunerPort() {
    const DeviceSequence sequence;
    Packets packets;
    if (request(GET_TUNER_PORT, packets)) {
        TunerPortSetting = packets.dataWord();
    }
}

void IoctlSetSbPort() {
    Packets packets;
    packets.setParamLong(SbPortSetting);
    requestInOwnSequence(SET_SB_PORT, packets);
}

void IoctlSetTunerPort() {
    Packets packets;
    packets.setParamLong(TunerPortSetting);
    requestInOwnSequence(SET_TUNER_PORT, packets);
}

void IoctlRecordMic(bool microphoneOff) {
    requestInOwnSequence(microphoneOff ? REC_MIC_OFF : REC_MIC_RESTORE);
}
