// Caller memory as the host lays it out for one request: each packet the caller supplied becomes a
// segment of exactly the bytes it supplied, so the access test passes only for what really exists.
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <vector>

#include "platform/devhost/KernelServices.h"

namespace devhost {

class CallerMemory : public DevHlp {
  public:
    // Maps bytes as a new segment at offset 0; returns its far address.
    FarPtr map(std::span<const std::uint8_t> bytes, bool writable = true);
    // The bytes of the segment at address (empty when unmapped).
    std::vector<std::uint8_t> contents(FarPtr address) const;
    void unmapAll();

    bool VerifyAccess(FarPtr address, std::uint16_t length, Access access) const override;
    std::uint8_t fetchByte(FarPtr address) const override;
    void storeByte(FarPtr address, std::uint8_t value) override;

  private:
    struct Segment {
        std::vector<std::uint8_t> bytes;
        bool writable = true;
    };
    const Segment* segmentOf(FarPtr address) const;

    // Selectors as a protected-mode table gives them: index << 3 with RPL 3.
    static constexpr std::uint16_t kFirstSelector = 0x000F;
    static constexpr std::uint16_t kSelectorStep = 0x0008;

    std::map<std::uint16_t, Segment> m_segments;
    std::uint16_t m_nextSelector = kFirstSelector;
};

} // namespace devhost
