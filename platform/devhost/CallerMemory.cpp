/*
 * Each mapped packet is copied into a map from selector to segment. Map gives out selectors eight
 * apart from the first one, and unmapAll drops every segment and restarts that numbering. The
 * access test, fetch and store all find the segment by the address's selector and bound the offset
 * by that segment's size.
 */
#include "platform/devhost/CallerMemory.h"

namespace devhost {

FarPtr CallerMemory::map(std::span<const std::uint8_t> bytes, bool writable) {
    const std::uint16_t selector = m_nextSelector;
    m_nextSelector = static_cast<std::uint16_t>(m_nextSelector + kSelectorStep);
    m_segments[selector] = Segment{std::vector<std::uint8_t>(bytes.begin(), bytes.end()), writable};
    return makeFar(selector, 0);
}

std::vector<std::uint8_t> CallerMemory::contents(FarPtr address) const {
    const Segment* segment = segmentOf(address);
    return segment != nullptr ? segment->bytes : std::vector<std::uint8_t>{};
}

void CallerMemory::unmapAll() {
    m_segments.clear();
    m_nextSelector = kFirstSelector;
}

const CallerMemory::Segment* CallerMemory::segmentOf(FarPtr address) const {
    const auto it = m_segments.find(selectorOf(address));
    return it != m_segments.end() ? &it->second : nullptr;
}

bool CallerMemory::VerifyAccess(FarPtr address, std::uint16_t length, Access access) const {
    const Segment* segment = segmentOf(address);
    if (address == 0 || segment == nullptr) {
        return false;
    }
    if (access == Access::ReadWrite && !segment->writable) {
        return false;
    }
    // Example: a 16-byte segment passes offset 4 with length 12 (16 <= 16) but fails length 13.
    return static_cast<std::size_t>(offsetOf(address)) + length <= segment->bytes.size();
}

std::uint8_t CallerMemory::fetchByte(FarPtr address) const {
    const Segment* segment = segmentOf(address);
    // Unmapped or out-of-range bytes read as 0, and such stores are silently dropped, so only
    // VerifyAccess reports a bad address.
    if (segment == nullptr || offsetOf(address) >= segment->bytes.size()) {
        return 0;
    }
    return segment->bytes[offsetOf(address)];
}

void CallerMemory::storeByte(FarPtr address, std::uint8_t value) {
    const auto it = m_segments.find(selectorOf(address));
    if (it == m_segments.end() || !it->second.writable || offsetOf(address) >= it->second.bytes.size()) {
        return;
    }
    it->second.bytes[offsetOf(address)] = value;
}

} // namespace devhost
