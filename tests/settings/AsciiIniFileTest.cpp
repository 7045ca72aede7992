/*
 * Tests TAsciiIniFile against files built byte for byte with WriteBytes in a FixtureFolder,
 * checking both what reads return and the exact text a rewrite produces. Reads find sections and
 * keys in any letter case and take the first of any duplicates. Writes change the first match in
 * place, append new keys to the end of their section and append new sections to the end of the
 * file. A rewrite happens on Close or on destruction, and only after a write or erase call; it
 * emits CRLF lines with a blank line after each header and after each section, and drops comment
 * lines.
 */
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "platform/rtl/AsciiIniFile.h"
#include "tests/settings/SettingsFixture.h"

namespace fs = std::filesystem;

TEST(AsciiIniFile, IntegerAndBooleanForms) {
    FixtureFolder folder;
    // Each text goes to key Int<i> and must read back as its paired value; -99 marks texts that
    // must give the default. A leading '$' means hexadecimal taken as 32 bits, so "$FFFFFFFF"
    // wraps to -1. A decimal beyond the int32 range ("2147483648") or a hex with nine digits falls
    // back to the default.
    const std::vector<std::pair<std::string, std::int32_t>> integers = {
        {"42", 42},
        {"-7", -7},
        {"+7", 7},
        {"$384", 900},
        {"$ff", 255},
        {"-$10", -16},
        {"$FFFFFFFF", -1},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"007", 7},
        {"2147483648", -99},
        {"$100000000", -99},
        {"12x", -99},
        {"", -99},
        {"$", -99},
        {"-", -99},
        {"0x10", -99},
        {"1 2", -99},
        {"1.0", -99},
        {"$-1", -99},
    };
    // Paired value 1 or 0 is the Boolean the text must read as; -1 marks texts that are neither,
    // for which the default passed to ReadBool comes back. Only "true" and "false" in any letter
    // case count.
    const std::vector<std::pair<std::string, int>> booleans = {
        {"True", 1}, {"false", 0}, {"TRUE", 1}, {"fALSE", 0}, {"yes", -1}, {"1", -1}, {"", -1}, {"Truth", -1},
    };
    // CRLF lines under one [Values] header, with keys numbered by their index in the tables above.
    std::string text = "[Values]\r\n";
    for (std::size_t i = 0; i < integers.size(); ++i) {
        text += "Int" + std::to_string(i) + "=" + integers[i].first + "\r\n";
    }
    for (std::size_t i = 0; i < booleans.size(); ++i) {
        text += "Bool" + std::to_string(i) + "=" + booleans[i].first + "\r\n";
    }
    WriteBytes(folder.File("a.ini"), text);

    TAsciiIniFile ini(folder.File("a.ini"));
    for (std::size_t i = 0; i < integers.size(); ++i) {
        EXPECT_EQ(ini.ReadInteger("Values", "Int" + std::to_string(i), -99), integers[i].second)
            << '"' << integers[i].first << '"';
    }
    for (std::size_t i = 0; i < booleans.size(); ++i) {
        const std::string key = "Bool" + std::to_string(i);
        const int expected = booleans[i].second;
        // Each key is read twice, with default true and with default false, so a text that is
        // neither must return whichever default was given.
        EXPECT_EQ(ini.ReadBool("Values", key, true), expected == -1 ? true : expected == 1)
            << booleans[i].first;
        EXPECT_EQ(ini.ReadBool("Values", key, false), expected == -1 ? false : expected == 1)
            << booleans[i].first;
    }
    // A missing key and a missing section both give the default.
    EXPECT_EQ(ini.ReadInteger("Values", "Missing", 5), 5);
    EXPECT_EQ(ini.ReadInteger("Nowhere", "Int0", 5), 5);
}

TEST(AsciiIniFile, LinesSectionsAndKeysAsRewritten) {
    FixtureFolder folder;
    std::string longValue;
    for (int i = 0; i < 300; ++i) {
        longValue += "ё";
    }
    // The leading UTF-8 byte order mark is stripped before the first key, so that key reads as
    // "top". Line breaks may be LF, CRLF or a lone CR ("bare key\r"). A header without ']' still
    // names a section, text after ']' is ignored, and "[]" goes back to the unnamed top section.
    // The long line is 305 characters of which 300 are two-byte letters.
    WriteBytes(folder.File("a.ini"), "\xEF\xBB\xBF"
                                     "top = 1\n"
                                     "[ Spaced ]\r\n"
                                     "  key   with  blanks  =  a = b  \r\n"
                                     "bare key\r"
                                     "[Open\n"
                                     "x=1\n"
                                     "[Closed]trailing text\n"
                                     "dup=first\n"
                                     "DUP=second\n"
                                     "long=" +
                                         longValue +
                                         "\n"
                                         "[]\n"
                                         "late=unnamed\n"
                                         "[open]\n"
                                         "y=2\n");
    TAsciiIniFile ini(folder.File("a.ini"));
    // Keys match in any case, and keys above the first header live in the section named "".
    EXPECT_EQ(ini.ReadString("", "TOP", "-"), "1");
    // Blanks inside the brackets are part of the section name, so " Spaced " matches only with
    // them. Key and value are trimmed at both ends but keep their inner blanks, and only the first
    // '=' splits them.
    EXPECT_EQ(ini.ReadString(" spaced ", "key   with  blanks", "-"), "a = b");
    EXPECT_EQ(ini.ReadString("Spaced", "key   with  blanks", "-"), "-");
    // A line without '=' is a key with an empty value.
    EXPECT_EQ(ini.ReadString(" Spaced ", "bare key", "-"), "");
    // Of "dup" and "DUP", the first in the file wins.
    EXPECT_EQ(ini.ReadString("Closed", "dup", "-"), "first");
    // 255 characters minus the 5 of "long=" leaves 250 letters, which is 500 bytes.
    EXPECT_EQ(ini.ReadString("Closed", "long", "-"),
              longValue.substr(0, 250 * 2)); // line cut at 255 characters
    EXPECT_EQ(ini.ReadString("", "late", "-"), "unnamed");
    // The later "[open]" merges into the earlier "[Open" section.
    EXPECT_EQ(ini.ReadString("OPEN", "y", "-"), "2");

    // The write changes the first "dup" in place and keeps its spelling; "New" does not exist yet,
    // so it is appended last.
    ini.WriteString("closed", "Dup", "third");
    ini.WriteInteger("New", "n", -5);
    ini.WriteBool("New", "b", true);
    ASSERT_TRUE(ini.Close());
    // The unnamed section comes first with no header, and "late" moves up to join "top". The later
    // "[open]" keys follow "x" under the first spelling "[Open]", and WriteBool writes "True".
    EXPECT_EQ(ReadBytes(folder.File("a.ini")), "top=1\r\n"
                                               "late=unnamed\r\n"
                                               "\r\n"
                                               "[ Spaced ]\r\n\r\n"
                                               "key   with  blanks=a = b\r\n"
                                               "bare key=\r\n"
                                               "\r\n"
                                               "[Open]\r\n\r\n"
                                               "x=1\r\n"
                                               "y=2\r\n"
                                               "\r\n"
                                               "[Closed]\r\n\r\n"
                                               "dup=third\r\n"
                                               "DUP=second\r\n"
                                               "long=" +
                                                   longValue.substr(0, 250 * 2) +
                                                   "\r\n"
                                                   "\r\n"
                                                   "[New]\r\n\r\n"
                                                   "n=-5\r\n"
                                                   "b=True\r\n"
                                                   "\r\n");
}

TEST(AsciiIniFile, UnnamedSectionBelowOthersKeepsItsKeys) {
    FixtureFolder folder;
    // The "[]" section sits below [A]. The rewrite must write its "[]" header back, or "y" would
    // be read as a key of [A] on the next load.
    WriteBytes(folder.File("a.ini"), "[A]\r\nx=1\r\n[]\r\ny=2\r\n");
    {
        TAsciiIniFile ini(folder.File("a.ini"));
        ini.WriteString("A", "x", "3");
    } // closing rewrites
    EXPECT_EQ(ReadBytes(folder.File("a.ini")), "[A]\r\n\r\nx=3\r\n\r\n[]\r\n\r\ny=2\r\n\r\n");
    TAsciiIniFile again(folder.File("a.ini"));
    EXPECT_EQ(again.ReadString("A", "y", "-"), "-");
    EXPECT_EQ(again.ReadString("", "y", "-"), "2");
}

TEST(AsciiIniFile, RewrittenOnlyWhenChanged) {
    FixtureFolder folder;
    // LF lines, a '#' comment and blanks around '=' make any rewrite visible, because a rewrite
    // uses CRLF and trims.
    const std::string handMade = "# note\n[S]\nk = v\n";
    WriteBytes(folder.File("a.ini"), handMade);
    {
        TAsciiIniFile ini(folder.File("a.ini"));
        EXPECT_EQ(ini.ReadString("S", "k", "-"), "v");
        EXPECT_TRUE(ini.Close());
    }
    // Reading and closing without a change leaves the hand-made bytes untouched.
    EXPECT_EQ(ReadBytes(folder.File("a.ini")), handMade);
    {
        TAsciiIniFile ini(folder.File("a.ini"));
        // Erasing a section that does not exist still leads to a rewrite, and the comment line is
        // gone afterwards.
        ini.EraseSection("none");
        EXPECT_TRUE(ini.Close());
    }
    EXPECT_EQ(ReadBytes(folder.File("a.ini")), "[S]\r\n\r\nk=v\r\n\r\n");
}

TEST(AsciiIniFile, MissingFileIsMadeOnlyByAWrite) {
    FixtureFolder folder;
    {
        // Opening a missing file neither fails nor creates it, and reads give their defaults.
        TAsciiIniFile ini(folder.File("new.ini"));
        EXPECT_TRUE(folder.Entries().empty());
        EXPECT_EQ(ini.ReadString("S", "k", "default"), "default");
    }
    EXPECT_TRUE(folder.Entries().empty());
    {
        TAsciiIniFile ini(folder.File("new.ini"));
        ini.WriteString("S", "k", "v");
    }
    // The write alone makes the file, in the usual rewrite layout.
    EXPECT_EQ(ReadBytes(folder.File("new.ini")), "[S]\r\n\r\nk=v\r\n\r\n");
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"new.ini"});
}

TEST(AsciiIniFile, WrittenLineBreaksCannotAddLines) {
    FixtureFolder folder;
    {
        TAsciiIniFile ini(folder.File("a.ini"));
        // Each CR and each LF in a written value becomes one blank, so "\r\n" turns into two
        // blanks; the injected "[Hardware]" stays part of the value.
        ini.WriteString("Record", "Last Recording File", "/tmp/a\r\n[Hardware]\nTuner Port=1\r.wav");
    }
    TAsciiIniFile ini(folder.File("a.ini"));
    EXPECT_EQ(ini.ReadInteger("Hardware", "Tuner Port", 900), 900);
    EXPECT_EQ(ini.ReadString("Record", "Last Recording File", "-"), "/tmp/a  [Hardware] Tuner Port=1 .wav");
}

TEST(AsciiIniFile, RewriteKeepsModeAndSymbolicLink) {
    FixtureFolder folder;
    WriteBytes(folder.File("real.ini"), "[S]\r\nk=old\r\n");
    ::chmod(folder.File("real.ini").c_str(), 0640);
    // The link is relative and points to real.ini in the same folder.
    fs::create_symlink("real.ini", folder.File("link.ini"));
    {
        TAsciiIniFile ini(folder.File("link.ini"));
        EXPECT_EQ(ini.ReadString("S", "k", "-"), "old");
        ini.WriteString("S", "k", "new");
    }
    // The rewrite goes through the link to its target. The link stays a link, the target gets the
    // new text and keeps mode 0640, and no other file is left in the folder.
    EXPECT_TRUE(fs::is_symlink(folder.File("link.ini")));
    EXPECT_EQ(ReadBytes(folder.File("real.ini")), "[S]\r\n\r\nk=new\r\n\r\n");
    EXPECT_EQ(fs::status(folder.File("real.ini")).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"link.ini", "real.ini"}));
}

TEST(AsciiIniFile, OnlyRegularFilesOpen) {
    FixtureFolder folder;
    ASSERT_EQ(::mkfifo(folder.File("pipe.ini").c_str(), 0600), 0);
    // Only regular files are accepted: a FIFO, the character device /dev/null and a path in a
    // missing folder all throw IniFileError, unlike a missing file in an existing folder.
    EXPECT_THROW(TAsciiIniFile(folder.File("pipe.ini")), IniFileError); // never waits for a writer
    EXPECT_THROW(TAsciiIniFile("/dev/null"), IniFileError);
    EXPECT_THROW(TAsciiIniFile(folder.File("no/such/folder.ini")), IniFileError);
}

TEST(AsciiIniFile, KeysLikeHeadersOrCommentsSurviveARewrite) {
    FixtureFolder folder;
    // Comment and header detection looks at the first character of the raw line. These lines start
    // with blanks, so they are keys: "#odd", "[br]" and ";x" with an empty value.
    WriteBytes(folder.File("a.ini"), "[S]\r\n  #odd=1\r\n [br]=2\r\n ;x\r\n");
    {
        TAsciiIniFile ini(folder.File("a.ini"));
        ini.WriteString("S", "k", "v");
    }
    // The rewrite puts one blank before each key that starts with '#', '[' or ';', so a reread
    // still takes them as keys; ";x" gains its '='.
    EXPECT_EQ(ReadBytes(folder.File("a.ini")), "[S]\r\n\r\n #odd=1\r\n [br]=2\r\n ;x=\r\nk=v\r\n\r\n");
    TAsciiIniFile ini(folder.File("a.ini"));
    EXPECT_EQ(ini.ReadString("S", "#odd", "-"), "1");
    EXPECT_EQ(ini.ReadString("S", "[br]", "-"), "2");
    EXPECT_EQ(ini.ReadString("S", ";x", "-"), "");
    EXPECT_EQ(ini.ReadString("S", "k", "-"), "v");
}

TEST(AsciiIniFile, FirstKeyWithByteOrderMarkKeepsIt) {
    FixtureFolder folder;
    const std::string bom = "\xEF\xBB\xBF";
    // Only the first of the two marks is stripped on reading, so the first key is the second mark
    // followed by "k".
    WriteBytes(folder.File("a.ini"), bom + bom + "k=1\r\n");
    {
        TAsciiIniFile ini(folder.File("a.ini"));
        EXPECT_EQ(ini.ReadString("", bom + "k", "-"), "1");
        ini.WriteString("", "n", "2");
    }
    // The rewrite puts a mark before that key's own mark, so a reread strips one and the key keeps
    // the other, as the next read shows.
    EXPECT_EQ(ReadBytes(folder.File("a.ini")), bom + bom + "k=1\r\nn=2\r\n\r\n");
    TAsciiIniFile ini(folder.File("a.ini"));
    EXPECT_EQ(ini.ReadString("", bom + "k", "-"), "1");
}

TEST(AsciiIniFile, ManySectionsAndKeysFoundInAnyCaseAndWrittenInFileOrder) {
    FixtureFolder folder;
    std::string text;
    std::string expected;
    // Builds 300 sections with one key each, except Sec7, which has 100 keys plus a duplicate
    // "KEY5". The string expected holds the rewrite layout of the same data and is edited below.
    for (int s = 0; s < 300; ++s) {
        text += "[Sec" + std::to_string(s) + "]\r\n";
        expected += "[Sec" + std::to_string(s) + "]\r\n\r\n";
        for (int k = 0; k < (s == 7 ? 100 : 1); ++k) {
            text += "Key" + std::to_string(k) + "=" + std::to_string(s * 1000 + k) + "\r\n";
            expected += "Key" + std::to_string(k) + "=" + std::to_string(s * 1000 + k) + "\r\n";
        }
        if (s == 7) {
            text += "KEY5=second\r\n";
            expected += "KEY5=second\r\n";
        }
        expected += "\r\n";
    }
    // A second "[sec7]" block at the end merges into Sec7 under its first spelling.
    text += "[sec7]\r\nLate=1\r\n";
    WriteBytes(folder.File("a.ini"), text);

    TAsciiIniFile ini(folder.File("a.ini"));
    EXPECT_EQ(ini.ReadInteger("SEC299", "key0", -1), 299000);
    EXPECT_EQ(ini.ReadInteger("sec7", "kEy99", -1), 7099);
    EXPECT_EQ(ini.ReadString("Sec7", "key5", "-"), "7005"); // the first of two
    // "Late" from the later "[sec7]" block is found in Sec7.
    EXPECT_EQ(ini.ReadInteger("Sec7", "late", -1), 1);
    EXPECT_EQ(ini.ReadInteger("Sec300", "Key0", -1), -1);
    EXPECT_EQ(ini.ReadInteger("Sec7", "Key100", -1), -1);

    // Erasing SEC3 removes Sec3 with its key. The writes below change the first Key5 match in any
    // case, append Key100 after Late at the end of Sec7, replace a value in the last section, and
    // append a new Sec300 after it.
    ini.EraseSection("SEC3");
    ini.WriteString("sec7", "KEY5", "changed");
    ini.WriteString("Sec7", "Key100", "new");
    ini.WriteString("sec299", "key0", "last");
    ini.WriteString("Sec300", "k", "v");
    EXPECT_EQ(ini.ReadString("Sec4", "Key0", "-"), "4000");
    EXPECT_EQ(ini.ReadString("Sec3", "Key0", "-"), "-");

    // Edits the first occurrence of a string in the expected text; each pattern passed below
    // occurs there once.
    const auto replace = [&](const std::string& from, const std::string& to) {
        expected.replace(expected.find(from), from.size(), to);
    };
    replace("[Sec3]\r\n\r\nKey0=3000\r\n\r\n", "");
    replace("Key5=7005\r\n", "Key5=changed\r\n");
    replace("KEY5=second\r\n", "KEY5=second\r\nLate=1\r\nKey100=new\r\n");
    replace("Key0=299000\r\n", "Key0=last\r\n");
    expected += "[Sec300]\r\n\r\nk=v\r\n\r\n";
    // Text returns the full text a rewrite would write, checked here without closing.
    EXPECT_EQ(ini.Text(), expected);
}
