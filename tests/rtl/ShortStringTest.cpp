/*
 * Checks how CharCount, CutToChars and ShortString measure and cut UTF-8 text by characters. A
 * well-formed multibyte sequence counts as one character, and every other byte counts as one on
 * its own. A cut therefore never splits a sequence, and ShortString keeps at most 255 characters.
 */
#include <gtest/gtest.h>

#include "platform/rtl/ShortString.h"

using namespace rtl;

TEST(ShortString, CutsByCharactersNeverInsideOne) {
    const std::string cyrillic = "Радио"; // 2 bytes a letter
    EXPECT_EQ(CutToChars(cyrillic, 3), "Рад");
    EXPECT_EQ(CutToChars(cyrillic, 10), cyrillic);
    EXPECT_EQ(CutToChars("abc", 0), "");
    EXPECT_EQ(CharCount(cyrillic), 5u);

    std::string longName;
    for (int i = 0; i < 300; ++i) {
        longName += "ё";
    }
    // 300 two-byte letters: ShortString keeps 255 characters, which is 510 bytes, so the cut never
    // ends halfway through a letter.
    EXPECT_EQ(CharCount(ShortString(longName)), 255u);
    EXPECT_EQ(ShortString(longName).size(), 510u);
}

TEST(ShortString, EachByteOutsideAWellFormedCharacterIsOneCharacter) {
    struct Case {
        std::string text;
        std::size_t chars;
        std::size_t cutAt; // characters kept
        std::string kept;
    };
    const std::vector<Case> cases = {
        {"\xE2\x82\xAC\xF0\x9D\x84\x9E", 2, 1, "\xE2\x82\xAC"}, // € and a 4-byte character
        {"\x80\x80\x80", 3, 2, "\x80\x80"},                     // stray continuation bytes
        {"a\xE2\x82", 3, 2, "a\xE2"},                           // a character cut short
        {"\xE2\x82"
         "b",
         3, 1, "\xE2"},
        {"\xC0\xAF", 2, 1, "\xC0"},         // overlong "/"
        {"\xE0\x80\xAF", 3, 1, "\xE0"},     // overlong, three bytes
        {"\xED\xA0\x80", 3, 1, "\xED"},     // a surrogate half
        {"\xF4\x90\x80\x80", 4, 1, "\xF4"}, // beyond U+10FFFF
        {"\xF5\xFF", 2, 1, "\xF5"},
        {"\x80"
         "ё\xFF",
         3, 2,
         "\x80"
         "ё"},
    };
    // Each case checks the count and the cut on the same text, so a byte counted alone must also
    // be kept or dropped alone.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.text));
        EXPECT_EQ(CharCount(c.text), c.chars);
        EXPECT_EQ(CutToChars(c.text, c.cutAt), c.kept);
    }

    // 1000 stray continuation bytes count as 1000 characters, so ShortString keeps 255 of them,
    // one byte each.
    const std::string bytes(1000, '\x80');
    EXPECT_EQ(ShortString(bytes), std::string(255, '\x80'));
    EXPECT_EQ(CharCount(bytes), 1000u);
}
