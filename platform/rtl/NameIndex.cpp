/*
 * Supplies the case-blind equality and hash that the name index relies on. Both fold only A-Z, so
 * every other byte, UTF-8 bytes included, must match exactly.
 */
#include "platform/rtl/NameIndex.h"

#include <exception>
#include <random>

namespace rtl {

namespace {

char asciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

std::uint64_t randomStart() {
    try {
        return std::random_device{}();
    } catch (const std::exception&) {
        // With no random source the start is the bare constant, the same on every run.
        return 0;
    }
}

} // namespace

bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (asciiLower(a[i]) != asciiLower(b[i])) {
            return false;
        }
    }
    return true;
}

std::uint64_t foldedNameHash(std::string_view name) {
    // A local static, set once on first use, so every hash within one run agrees with the hashes
    // the index has already stored.
    static const std::uint64_t kStart = 0xCBF29CE484222325ull ^ (randomStart() << 16);
    // FNV-1a over the folded bytes, then mixed so that the low bits depend on every byte.
    std::uint64_t hash = kStart;
    for (char c : name) {
        hash = (hash ^ static_cast<unsigned char>(asciiLower(c))) * 0x100000001B3ull;
    }
    hash ^= hash >> 33;
    hash *= 0xFF51AFD7ED558CCDull;
    hash ^= hash >> 33;
    hash *= 0xC4CEB9FE1A85EC53ull;
    hash ^= hash >> 33;
    return hash;
}

} // namespace rtl
