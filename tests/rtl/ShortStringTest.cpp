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
    EXPECT_EQ(CharCount(ShortString(longName)), 255u);
    EXPECT_EQ(ShortString(longName).size(), 510u);
}
