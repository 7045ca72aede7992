/*
 * Serves the driver's generic IOCtl requests for the tuner category. A table gives the parameter
 * and data bytes each function needs, and packetUsable checks each caller buffer through DevHlp
 * before any byte is read or written. A switch then acts on the ports or the state words: the
 * tuner functions use the tuner port and port+1, and the mixer functions use the sound card port
 * +4 as index and +5 as data. Results go back to the caller as little-endian words through
 * storeWord. micOff and micRestore share SavedInputLeft and SavedInputRight: micOff fills them and
 * micRestore reads only their microphone bit.
 */
#include "driver/BrenloDriver.h"
#include "driver/MixerRegisters.h"
#include "platform/devhost/RequestPacket.h"
#include "platform/dos/TuneIoctl.h"

namespace brenlo {

using namespace tuneioctl;

namespace packet = devhost::packet;
using Access = devhost::DevHlp::Access;

namespace {

// Bytes of each packet a function needs (0: not used), for functions 0x04-0x11.
struct PacketNeeds {
    // The least number of bytes the parameter buffer must hold; the data field is the same for the
    // data buffer.
    std::uint8_t param;
    std::uint8_t data;
};
constexpr PacketNeeds kNeeds[] = {
    {1, 2}, // TUNER_WRITE_PORT
    {0, 2}, // TUNER_READ_STATUS
    {3, 2}, // SB_MIXER_WRITE
    {1, 2}, // SB_MIXER_READ
    {0, 2}, // GET_SB_PORT
    {0, 2}, // GET_TUNER_PORT
    {2, 0}, // SET_SB_PORT
    {2, 0}, // SET_TUNER_PORT
    {0, 2}, // RESET_SB_PORT
    {0, 2}, // RESET_TUNER_PORT
    {1, 0}, // MUTE_FLAG (data only for the query)
    {0, 0}, // REC_MIC_OFF
    {0, 0}, // REC_MIC_RESTORE
    {0, 2}, // TUNER_READ_PORT
};
// The table has one entry per function in order, so kNeeds[function - TUNER_WRITE_PORT] stays
// inside it for every function the range check lets through.
static_assert(std::size(kNeeds) == TUNER_READ_PORT - TUNER_WRITE_PORT + 1);

} // namespace

// All four must hold: a non-null address, a declared length of at least the bytes needed, a DevHlp
// entry recorded by INIT, and DevHlp's access check. Before INIT the entry is zero, so every
// function that needs a buffer is refused.
bool BrenloDriver::packetUsable(devhost::FarPtr address, std::uint16_t length, std::uint16_t needed,
                                Access access) const {
    return address != 0 && length >= needed && m_devHlpEntry != 0 &&
           m_devHlp.VerifyAccess(address, needed, access);
}

// Low byte at the address and high byte at address+1; for example, 0x0384 is stored as 84 03.
void BrenloDriver::storeWord(devhost::FarPtr address, std::uint16_t value) {
    m_devHlp.storeByte(address, static_cast<std::uint8_t>(value & 0xFF));
    m_devHlp.storeByte(devhost::farAdd(address, 1), static_cast<std::uint8_t>(value >> 8));
}

std::uint16_t BrenloDriver::CmdGenericIoctl(std::span<std::uint8_t> packet) {
    const std::uint8_t category = packet[packet::kIoctlCategory];
    const std::uint8_t function = packet[packet::kIoctlFunction];
    // A request in another category, or with a function outside the range, is done with status
    // done and nothing is touched.
    if (category != TUNER_IOCTL_CATEGORY || function < TUNER_WRITE_PORT || function > TUNER_READ_PORT) {
        return packet::kStatusDone;
    }
    const devhost::FarPtr param = packet::getFar(packet, packet::kIoctlParam);
    const devhost::FarPtr data = packet::getFar(packet, packet::kIoctlData);
    // A copy, so the MUTE_FLAG query can raise its data need without changing the shared table.
    PacketNeeds needs = kNeeds[function - TUNER_WRITE_PORT];

    if (needs.param != 0 &&
        !packetUsable(param, packet::getWord(packet, packet::kIoctlParamLength), needs.param, Access::Read)) {
        return packet::kStatusInvalidParameter;
    }
    // byte0 is read only after the parameter buffer passed its check; functions with no parameter
    // see 0.
    const std::uint8_t byte0 = needs.param != 0 ? m_devHlp.fetchByte(param) : 0;
    // Set and clear need no data buffer; only the query writes a word back.
    if (function == MUTE_FLAG && byte0 == MUTE_FLAG_QUERY) {
        needs.data = 2;
    }
    if (needs.data != 0 && !packetUsable(data, packet::getWord(packet, packet::kIoctlDataLength), needs.data,
                                         Access::ReadWrite)) {
        return packet::kStatusInvalidParameter;
    }

    // These are taken from the current SbPort, so after SET_SB_PORT the next requests use the new
    // ports. For example, 0x220 gives index 0x224 and data 0x225.
    const auto mixerIndex = static_cast<std::uint16_t>(m_state.SbPort + 4);
    const auto mixerData = static_cast<std::uint16_t>(m_state.SbPort + 5);
    // Reads the second parameter byte only when called. Only SET_SB_PORT and SET_TUNER_PORT call
    // it, and their need of 2 bytes was checked. Bytes 20 02 give 0x0220.
    auto paramWord = [&] {
        return static_cast<std::uint16_t>(byte0 | (m_devHlp.fetchByte(devhost::farAdd(param, 1)) << 8));
    };

    switch (function) {
    case TUNER_WRITE_PORT:
        m_ports.out(m_state.TunerPort, byte0);
        // Echoes the written byte as a word with a zero high byte.
        storeWord(data, byte0);
        break;
    case TUNER_READ_STATUS:
        // The status comes from the port after the tuner port: 0x384 reads 0x385.
        storeWord(data, m_ports.in(static_cast<std::uint16_t>(m_state.TunerPort + 1)));
        break;
    case SB_MIXER_WRITE: {
        // Parameter byte 0 is the mixer register and byte 2 is the value written.
        const std::uint8_t value = m_devHlp.fetchByte(devhost::farAdd(param, 2));
        m_ports.out(mixerIndex, byte0);
        m_ports.out(mixerData, value);
        storeWord(data, value);
        break;
    }
    case SB_MIXER_READ:
        m_ports.out(mixerIndex, byte0);
        storeWord(data, m_ports.in(mixerData));
        break;
    case GET_SB_PORT:
        storeWord(data, m_state.SbPort);
        break;
    case GET_TUNER_PORT:
        storeWord(data, m_state.TunerPort);
        break;
    case SET_SB_PORT:
        m_state.SbPort = paramWord();
        break;
    case SET_TUNER_PORT:
        m_state.TunerPort = paramWord();
        break;
    case RESET_SB_PORT:
        m_state.SbPort = m_state.DefaultSbPort;
        storeWord(data, m_state.SbPort);
        break;
    case RESET_TUNER_PORT:
        m_state.TunerPort = m_state.DefaultTunerPort;
        storeWord(data, m_state.TunerPort);
        break;
    case MUTE_FLAG:
        // Any other byte0 changes nothing and still returns done.
        if (byte0 == MUTE_FLAG_SET) {
            m_state.MuteFlag = 1;
        } else if (byte0 == MUTE_FLAG_CLEAR) {
            m_state.MuteFlag = 0;
        } else if (byte0 == MUTE_FLAG_QUERY) {
            storeWord(data, m_state.MuteFlag);
        }
        break;
    case REC_MIC_OFF:
        micOff();
        break;
    case REC_MIC_RESTORE:
        micRestore();
        break;
    case TUNER_READ_PORT:
        storeWord(data, m_ports.in(m_state.TunerPort));
        break;
    }
    return packet::kStatusDone;
}

// For each recording input register: save it, then write it back without the microphone bit.
void BrenloDriver::micOff() {
    const auto mixerIndex = static_cast<std::uint16_t>(m_state.SbPort + 4);
    const auto mixerData = static_cast<std::uint16_t>(m_state.SbPort + 5);
    for (auto [reg, saved] : {std::pair{kMixerInputLeft, &m_state.SavedInputLeft},
                              std::pair{kMixerInputRight, &m_state.SavedInputRight}}) {
        m_ports.out(mixerIndex, reg);
        *saved = m_ports.in(mixerData);
        m_ports.out(mixerIndex, reg);
        m_ports.out(mixerData, static_cast<std::uint8_t>(*saved & ~kMixerMicrophoneBit));
    }
}

// Sets the microphone bit again where it was set when saved; never clears a bit.
void BrenloDriver::micRestore() {
    const auto mixerIndex = static_cast<std::uint16_t>(m_state.SbPort + 4);
    const auto mixerData = static_cast<std::uint16_t>(m_state.SbPort + 5);
    for (auto [reg, saved] : {std::pair{kMixerInputLeft, m_state.SavedInputLeft},
                              std::pair{kMixerInputRight, m_state.SavedInputRight}}) {
        m_ports.out(mixerIndex, reg);
        const std::uint8_t current = m_ports.in(mixerData);
        m_ports.out(mixerIndex, reg);
        // Saved 0x15 with current 0x14 writes 0x15; saved 0x14 with current 0x15 leaves 0x15.
        m_ports.out(mixerData, static_cast<std::uint8_t>(current | (saved & kMixerMicrophoneBit)));
    }
}

} // namespace brenlo
