/*
 * Builds the language table from LanguageTextRows, with English at each row's id and Russian 200
 * higher, and registers it. LoadLanguageTexts reads one language back by adding that offset to
 * every id; Russian text 91, for example, comes from id 291. Every read is shortened to a short
 * string, and button captions are further cut to 15 characters.
 */
#include "ui/QostLangRes.h"

#include "core/TunerGlobals.h"
#include "platform/classlib/TextTables.h"
#include "platform/rtl/ShortString.h"
#include "ui/mldialog.h"

#include <cstddef>

namespace {
constexpr std::size_t MsgButtonCaptionMax = 15;
constexpr std::uint16_t FirstButtonCaptionId = 75; // Yes, No, Ok, Cancel, Abort, Retry, Ignore, All, Help

std::string Text(std::uint16_t offset, std::uint16_t n) {
    return rtl::ShortString(
        classlib::LoadTableText(LanguageTableName, static_cast<std::uint16_t>(offset + n)));
}

void LoadSlots(std::uint16_t offset) {
    for (std::uint16_t n = 1; n <= 104; ++n) {
        const int slot = LanguageTextSlot(n);
        // Ids with a negative slot are skipped; the captions (from 75) and titles (84-88) are read
        // separately below.
        if (slot >= 0) {
            LanguageTexts[static_cast<std::size_t>(slot)] = Text(offset, n);
        }
    }
}
} // namespace

void InitQostLangRes() {
    classlib::TextTable table{LanguageTableLowestId, LanguageTableHighestId, {}};
    for (const LanguageTextRow& row : LanguageTextRows()) {
        table.entries[row.Id] = row.English;
        table.entries[static_cast<std::uint16_t>(row.Id + RussianIdOffset)] = row.Russian;
    }
    // Registered under an upper-case name while reads use LanguageTableName; the table store
    // matches names without case.
    classlib::RegisterTextTable("QOSTLANGRES", std::move(table));
}

bool LoadLanguageTexts(std::string_view Code) {
    std::uint16_t offset = 0;
    if (Code == "eng") {
        offset = 0;
    } else if (Code == "rus") {
        offset = RussianIdOffset;
    } else {
        return false;
    }
    LoadSlots(offset);
    for (int i = 0; i < MsgButtonCount; ++i) {
        MsgButtonCaptions[i] = rtl::CutToChars(
            Text(offset, static_cast<std::uint16_t>(FirstButtonCaptionId + i)), MsgButtonCaptionMax);
    }
    MsgTitleWarning = Text(offset, 84);
    MsgTitleInformation = Text(offset, 85);
    MsgTitleConfirm = Text(offset, 86);
    MsgTitleCriticalError = Text(offset, 87);
    MsgTitleError = Text(offset, 88);
    return true;
}
