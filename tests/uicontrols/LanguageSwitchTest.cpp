// The language switch, checked where its texts end up: the numbered texts the windows read, a
// dialog built after the switch, and the message box's buttons and titles.
#include "tests/support/UiTestSupport.h"

#include "core/TunerGlobals.h"
#include "platform/classlib/Buttons.h"
#include "platform/classlib/TextTables.h"
#include "platform/rtl/ShortString.h"
#include "ui/QostLangRes.h"
#include "ui/UiText.h"
#include "ui/ZVStName.h"
#include "ui/mldialog.h"

#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace {

using classlib::TBitBtn;

// SetUp runs the three Init calls and then sets LanguageTexts, MsgButtonCaptions and the five
// message titles to a marker, so a test can tell which of them a language load wrote; TearDown
// reruns the first two Init calls for the tests that follow.
class LanguageSwitchTest : public testing::Test {
  protected:
    void SetUp() override {
        InitQostLangRes();
        InitMlDialog();
        InitZVStName();
        LanguageTexts.fill("stale");
        MsgButtonCaptions.fill("stale");
        MsgTitleWarning = MsgTitleInformation = MsgTitleConfirm = MsgTitleCriticalError = MsgTitleError =
            "stale";
    }
    void TearDown() override {
        InitQostLangRes();
        InitMlDialog();
    }
};

// What a message box showed: its title and its buttons' captions, left to right.
struct BoxLook {
    QString title;
    std::vector<QString> captions;
};

// Queues a handler for the next modal window that records its title and the TBitBtn captions
// sorted by x (left to right, whatever the child order), saves a screenshot and closes the box,
// which lets MultiLanguageMessageBox return.
BoxLook ShowBox(std::int32_t kind, std::uint32_t buttons, const QString& screenshot) {
    BoxLook look;
    OnNextModal([&](QWidget* box) {
        look.title = box->windowTitle();
        QList<TBitBtn*> shown = box->findChildren<TBitBtn*>();
        std::sort(shown.begin(), shown.end(), [](TBitBtn* a, TBitBtn* b) { return a->x() < b->x(); });
        for (TBitBtn* b : shown) {
            look.captions.push_back(b->Caption());
        }
        SaveScreenshot(box, screenshot);
        box->close();
    });
    MultiLanguageMessageBox("Are you sure ?", kind, buttons, 0);
    return look;
}

TEST_F(LanguageSwitchTest, EveryNumberedTextFollowsTheLanguageAndMissingOnesAreEmpty) {
    // Rows are indexed by Id; any id without a row must read empty after a load.
    std::map<int, const LanguageTextRow*> rows;
    for (const LanguageTextRow& row : LanguageTextRows()) {
        rows[row.Id] = &row;
    }
    for (const char* code : {"eng", "rus"}) {
        SCOPED_TRACE(code);
        const bool russian = std::string_view(code) == "rus";
        ASSERT_TRUE(LoadLanguageTexts(code));
        for (int n = 1; n <= 104; ++n) {
            // Texts 75 to 88 are expected empty even where a row exists, because they go to the
            // message box instead; any other n with a row reads the loaded language's column, e.g.
            // n = 3 under "rus" expects rows[3]->Russian.
            const bool boxText = n >= 75 && n <= 88; // the message box's, not the windows'
            const std::string expected = boxText || !rows.count(n) ? ""
                                         : russian                 ? rows[n]->Russian
                                                                   : rows[n]->English;
            EXPECT_EQ(LangText(n).toStdString(), expected) << "text " << n;
        }
    }
    // Spot checks of single texts; a null Russian value skips the Russian comparison for that id.
    const std::tuple<int, const char*, const char*> samples[] = {
        {1, "~Ok", "~Ok"},
        {3, "~Cancel", "О~тмена"},
        {91, "Are you sure ?", "Вы уверены ?"},
        {96, "Leave radio on the background ?", nullptr},
        {104, "Choose type of your tuner card.", nullptr},
        {11, "", ""},
        {97, "", ""},
    };
    for (const auto& [n, english, russian] : samples) {
        ASSERT_TRUE(LoadLanguageTexts("eng"));
        EXPECT_EQ(LangText(n), english) << n;
        ASSERT_TRUE(LoadLanguageTexts("rus"));
        if (russian) {
            EXPECT_EQ(LangText(n), russian) << n;
        }
    }
}

TEST_F(LanguageSwitchTest, DialogBuiltAfterASwitchShowsThatLanguageAndAnUnknownCodeKeepsIt) {
    struct Case {
        const char* code;
        bool known;
        QString cancel, help;
    };
    // "xyz" is unknown, so the load returns false and the Russian texts from the case before
    // remain. The dialog shows '&' where the text tables use '~', e.g. "О~тмена" becomes
    // "О&тмена".
    const Case cases[] = {
        {"rus", true, "О&тмена", "&Справка"},
        {"xyz", false, "О&тмена", "&Справка"},
        {"eng", true, "&Cancel", "&Help"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(LoadLanguageTexts(c.code), c.known);
        TInputStationNameDialog dialog;
        OnNextModal([&](QWidget* shown) {
            EXPECT_FALSE(LangText(9).isEmpty());
            EXPECT_EQ(shown->windowTitle(), LangText(9));
            EXPECT_EQ(dialog.CancelButton->text(), c.cancel);
            EXPECT_EQ(dialog.HelpButton->text(), c.help);
            SaveScreenshot(shown, QString("language-station-name-") + c.code);
            shown->close();
        });
        dialog.ShowModal();
    }
    // Only exact codes are accepted: different case, a trailing space, an empty code and a
    // two-letter code are all rejected, and the last accepted language (English) stays loaded.
    for (const char* code : {"xyz", "ENG", "Eng", "", "rus ", "en"}) {
        EXPECT_FALSE(LoadLanguageTexts(code)) << code;
    }
    EXPECT_EQ(LangText(3), "~Cancel");
}

TEST_F(LanguageSwitchTest, MessageBoxCaptionsAndTitlesFollowTheLanguage) {
    ASSERT_TRUE(LoadLanguageTexts("rus"));
    const BoxLook russian = ShowBox(mtWarning, mbYes | mbNo | mbIgnore, "language-box-russian");
    EXPECT_EQ(russian.title, "Предупреждение");
    EXPECT_EQ(russian.captions, (std::vector<QString>{"~Да", "~Нет", "~Игнорировать"}));
    EXPECT_EQ(MsgTitleWarning, "Предупреждение");

    // The failed load keeps the Russian captions, so the next box still shows "~Да".
    EXPECT_FALSE(LoadLanguageTexts("xyz"));
    EXPECT_EQ(ShowBox(mtWarning, mbYes, "language-box-kept").captions, (std::vector<QString>{"~Да"}));

    ASSERT_TRUE(LoadLanguageTexts("eng"));
    const BoxLook english = ShowBox(mtCriticalError, mbYes | mbNo, "language-box-english");
    EXPECT_EQ(english.title, "Critical Error");
    EXPECT_EQ(english.captions, (std::vector<QString>{"~Yes", "~No"}));
}

// With no language loaded before, a rejected code writes nothing: every marker stays.
TEST_F(LanguageSwitchTest, UnknownCodeBeforeAnyLanguageChangesNothing) {
    EXPECT_FALSE(LoadLanguageTexts("de"));
    EXPECT_TRUE(
        std::all_of(LanguageTexts.begin(), LanguageTexts.end(), [](auto& t) { return t == "stale"; }));
    EXPECT_EQ(LangText(1), "stale");
    EXPECT_EQ(MsgButtonCaptions[8], "stale");
    EXPECT_EQ(MsgTitleError, "stale");
}

TEST_F(LanguageSwitchTest, ButtonCaptionsAreCutTo15Characters) {
    // A table whose Yes captions are longer than 15 characters: cut by characters, not bytes.
    classlib::TextTable table{0, 304, {}};
    table.entries[75] = "~Yes, definitely so";
    table.entries[275] = "~Да, безусловно так";
    classlib::RegisterTextTable("QostLangRes", table);

    ASSERT_TRUE(LoadLanguageTexts("eng"));
    // The cut counts characters: "~Yes, definitely so" keeps its first 15, and the Russian one
    // also keeps 15 characters although each Cyrillic letter takes two bytes in UTF-8. The second
    // caption has no entry in this table and comes out empty.
    EXPECT_EQ(MsgButtonCaptions[0], "~Yes, definitel");
    EXPECT_EQ(MsgButtonCaptions[1], "");
    ASSERT_TRUE(LoadLanguageTexts("rus"));
    EXPECT_EQ(MsgButtonCaptions[0], "~Да, безусловно");
    EXPECT_EQ(rtl::CharCount(MsgButtonCaptions[0]), 15u);
    EXPECT_EQ(ShowBox(mtConfirmation, mbYes, "language-box-cut").captions,
              (std::vector<QString>{"~Да, безусловно"}));
}

TEST_F(LanguageSwitchTest, TableIsFoundWithoutCaseAndGivesEmptyOutsideItsEntries) {
    // The table name is matched without regard to case; id 291 gives the Russian form of text 91.
    EXPECT_EQ(classlib::LoadTableText("qostlangres", 1), "~Ok");
    EXPECT_EQ(classlib::LoadTableText("QOSTLANGRES", 291), "Вы уверены ?");
    // Ids outside the table's entries read empty: 0, gaps such as 11 and 92, and ids above 304.
    for (int id : {0, 11, 92, 105, 150, 200, 211, 305, 0xFFFF}) {
        EXPECT_EQ(classlib::LoadTableText("QostLangRes", static_cast<std::uint16_t>(id)), "") << id;
    }
}

TEST_F(LanguageSwitchTest, EveryRowHasRussianWithTheSameMnemonicsAndEnding) {
    int rows = 0;
    for (const LanguageTextRow& row : LanguageTextRows()) {
        const std::string english = row.English;
        const std::string russian = row.Russian;
        SCOPED_TRACE(row.Id);
        ++rows;
        EXPECT_FALSE(russian.empty());
        EXPECT_LE(rtl::CharCount(russian), rtl::ShortStringMax);
        // Each Russian text must have as many '~' mnemonics as the English one and, where the
        // English ends in '.', ':' or '?', the same last character; its length must stay within
        // ShortStringMax characters.
        EXPECT_EQ(std::count(english.begin(), english.end(), '~'),
                  std::count(russian.begin(), russian.end(), '~'));
        if (std::string_view(".:?").find(english.back()) != std::string_view::npos) {
            EXPECT_EQ(russian.back(), english.back());
        }
    }
    // Ids 1-10, 13-91, 96 and 99-104.
    EXPECT_EQ(rows, 10 + 79 + 1 + 6);
}

} // namespace
