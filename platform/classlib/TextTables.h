// Named text tables: texts keyed by a 16-bit id, table names compared without regard to case.
//   classlib::TextTable t{0, 304, {{1, "~Ok"}, {201, "~Ok"}}};
//   classlib::RegisterTextTable("QOSTLANGRES", std::move(t));
//   std::string s = classlib::LoadTableText("QostLangRes", 1);   // "~Ok"
// LoadTableText gives "" for an unknown table, an id outside lowest..highest or a missing entry.
// Texts are UTF-8.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace classlib {

struct TextTable {
    std::uint16_t lowest = 0;
    std::uint16_t highest = 0;
    std::map<std::uint16_t, std::string> entries;
};

// A later registration under the same name replaces the earlier table.
void RegisterTextTable(std::string_view name, TextTable table);
bool IsTextTableRegistered(std::string_view name);
std::string LoadTableText(std::string_view name, std::uint16_t id);

} // namespace classlib
