/*
 * Checks the language switch against the row table it is built from. Each test starts from a
 * freshly registered table, with every slot, caption and title set to "stale", so any value a load
 * fails to overwrite shows up. ExpectLanguageInSlots rebuilds the expected text per id from
 * LanguageTextRows and compares the slots, the captions from id 75 and the titles at ids 84-88.
 * Other tests cover unknown codes, caption cutting, table lookup without case, and whether the
 * Russian rows match the English ones.
 */
#include "core/TunerGlobals.h"
#include "platform/classlib/TextTables.h"
#include "platform/rtl/ShortString.h"
#include "ui/QostLangRes.h"
#include "ui/mldialog.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <string_view>

namespace {
// Slot of text n in LanguageTexts, or -1 for texts that live elsewhere.
int SlotOf(int n) {
    // Ids 75-88 are captions and titles, so the slots skip them: text 74 is slot 73, text 89
    // follows as slot 74, and text 104 lands in slot 89.
    if (n >= 1 && n <= 74) {
        return n - 1;
    }
    if (n >= 89 && n <= 104) {
        return n - 15;
    }
    return -1;
}

class LanguageTextsTest : public testing::Test {
  protected:
    void SetUp() override {
        // Re-registering replaces any table a previous test put under the same name.
        InitQostLangRes();
        LanguageTexts.fill("stale");
        MsgButtonCaptions.fill("stale");
        MsgTitleWarning = MsgTitleInformation = MsgTitleConfirm = MsgTitleCriticalError = MsgTitleError =
            "stale";
    }
    void TearDown() override { InitQostLangRes(); }

    // Every slot, caption and title as the table gives it for one language.
    static void ExpectLanguageInSlots(bool russian) {
        std::map<int, std::string> texts;
        for (const LanguageTextRow& row : LanguageTextRows()) {
            texts[row.Id] = russian ? row.Russian : row.English;
        }
        for (int n = 1; n <= 104; ++n) {
            if (SlotOf(n) >= 0) {
                // count is checked first so that an id with no row, such as 11, expects an empty
                // slot and does not insert into the map.
                EXPECT_EQ(LanguageTexts[SlotOf(n)], texts.count(n) ? texts[n] : "") << "text " << n;
            }
        }
        for (int i = 0; i < MsgButtonCount; ++i) {
            // Here operator[] inserts an empty string for an id with no row, so a missing caption
            // row expects an empty caption.
            EXPECT_EQ(MsgButtonCaptions[i], texts[75 + i]) << "caption " << i;
        }
        EXPECT_EQ(MsgTitleWarning, texts[84]);
        EXPECT_EQ(MsgTitleInformation, texts[85]);
        EXPECT_EQ(MsgTitleConfirm, texts[86]);
        EXPECT_EQ(MsgTitleCriticalError, texts[87]);
        EXPECT_EQ(MsgTitleError, texts[88]);
    }
};

TEST_F(LanguageTextsTest, EnglishFillsEverySlotEmptyWhereNoEntry) {
    ASSERT_TRUE(LoadLanguageTexts("eng"));
    ExpectLanguageInSlots(false);
    EXPECT_EQ(LanguageTexts[0], "~Ok");
    EXPECT_EQ(LanguageTexts[10], ""); // text 11 has no entry
    EXPECT_EQ(LanguageTexts[91 - 15], "Are you sure ?");
    EXPECT_EQ(LanguageTexts[96 - 15], "Leave radio on the background ?");
    EXPECT_EQ(LanguageTexts[97 - 15], ""); // text 97 has no entry
    EXPECT_EQ(LanguageTexts[104 - 15], "Choose type of your tuner card.");
    EXPECT_EQ(MsgButtonCaptions[0], "~Yes");
    EXPECT_EQ(MsgTitleCriticalError, "Critical Error");
}

TEST_F(LanguageTextsTest, RussianFillsEverySlotAndAnUnknownCodeKeepsIt) {
    // Loading English first shows that Russian overwrites every slot.
    ASSERT_TRUE(LoadLanguageTexts("eng"));
    ASSERT_TRUE(LoadLanguageTexts("rus"));
    ExpectLanguageInSlots(true);
    EXPECT_EQ(LanguageTexts[0], "~Ok");
    EXPECT_EQ(LanguageTexts[2], "О~тмена");
    EXPECT_EQ(LanguageTexts[91 - 15], "Вы уверены ?");
    EXPECT_EQ(MsgButtonCaptions[0], "~Да");
    EXPECT_EQ(MsgButtonCaptions[6], "~Игнорировать");
    EXPECT_EQ(MsgTitleWarning, "Предупреждение");

    // Codes match exactly, so case, a trailing space, an empty code and a prefix all fail, and the
    // Russian texts must survive each failure.
    for (const char* code : {"xyz", "ENG", "Eng", "", "rus ", "en"}) {
        EXPECT_FALSE(LoadLanguageTexts(code)) << code;
    }
    ExpectLanguageInSlots(true);
}

TEST_F(LanguageTextsTest, UnknownCodeBeforeAnyLanguageChangesNothing) {
    EXPECT_FALSE(LoadLanguageTexts("de"));
    EXPECT_TRUE(
        std::all_of(LanguageTexts.begin(), LanguageTexts.end(), [](auto& t) { return t == "stale"; }));
    EXPECT_EQ(MsgButtonCaptions[8], "stale");
    EXPECT_EQ(MsgTitleError, "stale");
}

TEST_F(LanguageTextsTest, ButtonCaptionsAreCutTo15Characters) {
    // A table whose Yes captions are longer than 15 characters: cut by characters, not bytes.
    classlib::TextTable table{0, 304, {}};
    // Only Yes exists in this table, in English at 75 and in Russian at 75 + 200; every other
    // caption loads as empty.
    table.entries[75] = "~Yes, definitely so";
    table.entries[275] = "~Да, безусловно так";
    classlib::RegisterTextTable("QostLangRes", table);

    ASSERT_TRUE(LoadLanguageTexts("eng"));
    EXPECT_EQ(MsgButtonCaptions[0], "~Yes, definitel");
    EXPECT_EQ(MsgButtonCaptions[1], "");
    ASSERT_TRUE(LoadLanguageTexts("rus"));
    // Fifteen characters, though it takes more bytes than that in UTF-8.
    EXPECT_EQ(MsgButtonCaptions[0], "~Да, безусловно");
    EXPECT_EQ(rtl::CharCount(MsgButtonCaptions[0]), 15u);
}

TEST_F(LanguageTextsTest, TableIsFoundWithoutCaseAndGivesEmptyOutsideItsEntries) {
    // The table was registered as "QOSTLANGRES", so these lookups pass only if names are matched
    // without case.
    EXPECT_EQ(classlib::LoadTableText("qostlangres", 1), "~Ok");
    EXPECT_EQ(classlib::LoadTableText("QOSTLANGRES", 291), "Вы уверены ?");
    // Ids with no row (0, 11, 92, 211), ids between the languages (105, 150, 200) and ids above
    // 304 all give an empty string.
    for (int id : {0, 11, 92, 105, 150, 200, 211, 305, 0xFFFF}) {
        EXPECT_EQ(classlib::LoadTableText("QostLangRes", static_cast<std::uint16_t>(id)), "") << id;
    }
}

TEST_F(LanguageTextsTest, EveryRowHasRussianWithTheSameMnemonicsAndEnding) {
    int rows = 0;
    for (const LanguageTextRow& row : LanguageTextRows()) {
        const std::string english = row.English;
        const std::string russian = row.Russian;
        SCOPED_TRACE(row.Id);
        ++rows;
        EXPECT_FALSE(russian.empty());
        EXPECT_LE(rtl::CharCount(russian), rtl::ShortStringMax);
        EXPECT_EQ(std::count(english.begin(), english.end(), '~'),
                  std::count(russian.begin(), russian.end(), '~'));
        // A final '.', ':' or '?' in English must end the Russian text too; other endings are not
        // compared.
        if (std::string_view(".:?").find(english.back()) != std::string_view::npos) {
            EXPECT_EQ(russian.back(), english.back());
        }
    }
    // Ids 1-10, 13-91, 96 and 99-104.
    EXPECT_EQ(rows, 10 + 79 + 1 + 6);
}
} // namespace
