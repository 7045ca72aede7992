/*
 * Registered tables live in one process-wide map behind a mutex, keyed by the lower-cased table
 * name, so names match regardless of case. Each call holds the lock for its whole lookup.
 */
#include "platform/classlib/TextTables.h"

#include <algorithm>
#include <cctype>
#include <mutex>

namespace classlib {

namespace {
// Each byte goes through unsigned char so that bytes above 127 reach tolower as valid values.
std::string FoldCase(std::string_view name) {
    std::string folded(name);
    std::transform(folded.begin(), folded.end(), folded.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return folded;
}

struct Tables {
    std::mutex lock;
    std::map<std::string, TextTable> byName;
};
Tables& AllTables() {
    static Tables tables;
    return tables;
}
} // namespace

void RegisterTextTable(std::string_view name, TextTable table) {
    Tables& t = AllTables();
    std::lock_guard guard(t.lock);
    t.byName[FoldCase(name)] = std::move(table);
}

bool IsTextTableRegistered(std::string_view name) {
    Tables& t = AllTables();
    std::lock_guard guard(t.lock);
    return t.byName.count(FoldCase(name)) != 0;
}

std::string LoadTableText(std::string_view name, std::uint16_t id) {
    Tables& t = AllTables();
    std::lock_guard guard(t.lock);
    const auto table = t.byName.find(FoldCase(name));
    // Example: with lowest 0 and highest 304, id 305 gives "" before entries is searched, even if
    // entries holds 305.
    if (table == t.byName.end() || id < table->second.lowest || id > table->second.highest)
        return {};
    const auto entry = table->second.entries.find(id);
    return entry == table->second.entries.end() ? std::string() : entry->second;
}

} // namespace classlib
