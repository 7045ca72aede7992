// The request packet the strategy routine receives: a common header, then the fields of each command.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/devhost/KernelServices.h"

namespace devhost::packet {

// Common header.
inline constexpr std::size_t kLength = 0x00;  // byte: packet length
inline constexpr std::size_t kUnit = 0x01;    // byte
inline constexpr std::size_t kCommand = 0x02; // byte: command code
inline constexpr std::size_t kStatus = 0x03;  // word
inline constexpr std::size_t kHeaderBytes = 0x0D;

// INIT (command 0x00).
inline constexpr std::size_t kInitUnits = 0x0D;     // byte
inline constexpr std::size_t kInitDevHlp = 0x0E;    // far: DevHlp entry point on entry
inline constexpr std::size_t kInitCodeEnd = 0x0E;   // word: end of code on return
inline constexpr std::size_t kInitDataEnd = 0x10;   // word: end of data on return
inline constexpr std::size_t kInitArguments = 0x12; // far: argument text, ended by a zero byte
inline constexpr std::size_t kInitBytes = 0x17;

// READ and WRITE (commands 0x04, 0x08).
inline constexpr std::size_t kRwMedia = 0x0D;    // byte
inline constexpr std::size_t kRwTransfer = 0x0E; // far: transfer address
inline constexpr std::size_t kRwCount = 0x12;    // word: byte count
inline constexpr std::size_t kRwBytes = 0x1A;

// GENERIC IOCTL (command 0x10).
inline constexpr std::size_t kIoctlCategory = 0x0D;    // byte
inline constexpr std::size_t kIoctlFunction = 0x0E;    // byte
inline constexpr std::size_t kIoctlParam = 0x0F;       // far: parameter packet
inline constexpr std::size_t kIoctlData = 0x13;        // far: data packet
inline constexpr std::size_t kIoctlSysFile = 0x17;     // word: system file number
inline constexpr std::size_t kIoctlParamLength = 0x19; // word
inline constexpr std::size_t kIoctlDataLength = 0x1B;  // word
inline constexpr std::size_t kIoctlBytes = 0x1D;

// The largest packet of the commands above.
inline constexpr std::size_t kMaxBytes = kIoctlBytes;

// Command codes.
inline constexpr std::uint8_t kCmdInit = 0x00;
inline constexpr std::uint8_t kCmdRead = 0x04;
inline constexpr std::uint8_t kCmdWrite = 0x08;
inline constexpr std::uint8_t kCmdOpen = 0x0D;
inline constexpr std::uint8_t kCmdClose = 0x0E;
inline constexpr std::uint8_t kCmdGenericIoctl = 0x10;
inline constexpr std::uint8_t kCmdDeinstall = 0x14;
inline constexpr std::uint8_t kCmdShutdown = 0x1C;
inline constexpr std::uint8_t kCmdInitComplete = 0x1F;

// Status words.
inline constexpr std::uint16_t kStatusDone = 0x0100;
inline constexpr std::uint16_t kStatusUnknownCommand = 0x8103;
inline constexpr std::uint16_t kStatusInvalidParameter = 0x8113;

// Little-endian fields; the packet must be long enough for the field.
inline std::uint16_t getWord(std::span<const std::uint8_t> p, std::size_t at) {
    return static_cast<std::uint16_t>(p[at] | (p[at + 1] << 8));
}
inline void putWord(std::span<std::uint8_t> p, std::size_t at, std::uint16_t value) {
    p[at] = static_cast<std::uint8_t>(value & 0xFF);
    p[at + 1] = static_cast<std::uint8_t>(value >> 8);
}
// A far address is stored offset first, then selector.
inline FarPtr getFar(std::span<const std::uint8_t> p, std::size_t at) {
    return makeFar(getWord(p, at + 2), getWord(p, at));
}
inline void putFar(std::span<std::uint8_t> p, std::size_t at, FarPtr address) {
    putWord(p, at, offsetOf(address));
    putWord(p, at + 2, selectorOf(address));
}

} // namespace devhost::packet
