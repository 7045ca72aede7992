#include "QostLangRes.h"

#include "ShortString.h"
#include "TunerGlobals.h"
#include "mldialog.h"
#include "platform/classlib/TextTables.h"

#include <cstddef>

namespace {
constexpr std::size_t MsgButtonCaptionMax = 15;
constexpr std::uint16_t FirstButtonCaptionId = 75; // Yes, No, Ok, Cancel, Abort, Retry, Ignore, All, Help

std::string Text(std::uint16_t offset, std::uint16_t n) {
    return ShortString(classlib::LoadTableText(LanguageTableName, static_cast<std::uint16_t>(offset + n)));
}

// Slot of text n in LanguageTexts: n-1 for 1-74, n-15 for 89-104.
void LoadSlots(std::uint16_t offset) {
    for (std::uint16_t n = 1; n <= 74; ++n) {
        LanguageTexts[n - 1] = Text(offset, n);
    }
    for (std::uint16_t n = 89; n <= 104; ++n) {
        LanguageTexts[n - 15] = Text(offset, n);
    }
}
} // namespace

void InitQostLangRes() {
    classlib::TextTable table{LanguageTableLowestId, LanguageTableHighestId, {}};
    for (const LanguageTextRow& row : LanguageTextRows()) {
        table.entries[row.Id] = row.English;
        table.entries[static_cast<std::uint16_t>(row.Id + RussianIdOffset)] = row.Russian;
    }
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
        MsgButtonCaptions[i] = CutToChars(Text(offset, static_cast<std::uint16_t>(FirstButtonCaptionId + i)),
                                          MsgButtonCaptionMax);
    }
    MsgTitleWarning = Text(offset, 84);
    MsgTitleInformation = Text(offset, 85);
    MsgTitleConfirm = Text(offset, 86);
    MsgTitleCriticalError = Text(offset, 87);
    MsgTitleError = Text(offset, 88);
    return true;
}
