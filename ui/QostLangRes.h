// The language text table "QostLangRes" (English ids 1-104, Russian ids 201-304) and the
// language switch that copies one language into the program's text slots.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

struct LanguageTextRow {
    std::uint16_t Id;    // English id; the Russian text is stored under Id + RussianIdOffset
    const char* English; // UTF-8
    const char* Russian; // UTF-8
};

inline constexpr std::uint16_t RussianIdOffset = 200;
inline constexpr std::uint16_t LanguageTableLowestId = 0;
inline constexpr std::uint16_t LanguageTableHighestId = 304;
inline constexpr char LanguageTableName[] = "QostLangRes";

// Every row of the table in ascending id order.
std::span<const LanguageTextRow> LanguageTextRows();

// Module start: registers the table with the run time's table store.
void InitQostLangRes();

// "eng" or "rus" (exactly): copies that language into LanguageTexts, MsgButtonCaptions and the
// message box titles and returns true. Any other code changes nothing and returns false.
bool LoadLanguageTexts(std::string_view Code);
