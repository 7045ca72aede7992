// Finds entries by name without regard to the case of A-Z in a time that does not grow with their
// number. The entries (anything with a `name` string, kept in file order) stay the caller's; the
// index holds their positions.
//   NameIndex<std::vector<Key>> index;  index.add(keys, keys.size() - 1);  index.find(keys, "Volume");
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace rtl {

// Equal names without regard to the case of A-Z.
bool sameName(std::string_view a, std::string_view b);
// A hash of the name without regard to the case of A-Z; its start value changes from run to run,
// so that no file can be made to pile its names onto one slot.
std::uint64_t foldedNameHash(std::string_view name);

template <class Entries> class NameIndex {
  public:
    // The position of the first entry so named.
    std::optional<std::size_t> find(const Entries& entries, std::string_view name) const {
        if (m_slots.empty()) {
            return std::nullopt;
        }
        const std::uint64_t hash = foldedNameHash(name);
        for (std::size_t i = hash & mask();; i = (i + 1) & mask()) {
            const Slot& slot = m_slots[i];
            if (slot.position == kEmpty) {
                return std::nullopt;
            }
            if (slot.hash == hash && sameName(entries[slot.position].name, name)) {
                return slot.position;
            }
        }
    }

    // Takes in entries[position] unless an entry of its name is held already.
    void add(const Entries& entries, std::size_t position) {
        if (2 * (m_count + 1) > m_slots.size()) {
            grow();
        }
        const std::string_view name = entries[position].name;
        const std::uint64_t hash = foldedNameHash(name);
        for (std::size_t i = hash & mask();; i = (i + 1) & mask()) {
            Slot& slot = m_slots[i];
            if (slot.position == kEmpty) {
                slot = Slot{hash, position};
                ++m_count;
                return;
            }
            if (slot.hash == hash && sameName(entries[slot.position].name, name)) {
                return;
            }
        }
    }

    void clear() {
        m_slots.clear();
        m_count = 0;
    }

  private:
    static constexpr std::size_t kEmpty = SIZE_MAX;
    struct Slot {
        std::uint64_t hash = 0;
        std::size_t position = kEmpty;
    };

    std::size_t mask() const { return m_slots.size() - 1; }

    void grow() {
        std::vector<Slot> old(m_slots.empty() ? 16 : 2 * m_slots.size());
        old.swap(m_slots);
        for (const Slot& slot : old) {
            if (slot.position != kEmpty) {
                std::size_t i = slot.hash & mask();
                while (m_slots[i].position != kEmpty) {
                    i = (i + 1) & mask();
                }
                m_slots[i] = slot;
            }
        }
    }

    std::vector<Slot> m_slots; // open addressing, at most half full
    std::size_t m_count = 0;
};

} // namespace rtl
