// Settings access under Wine: missing keys, quote protection, integers and booleans, WIN.INI, emptiness.
#include <windows.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "config/settings.h"

namespace {

// A settings file of its own for each test, under C:\ of the disposable prefix.
class SettingsTest : public ::testing::Test {
protected:
    // Builds a file name of the test's own from its gtest name, with every character that is not a
    // letter or digit replaced by '_', so "Key With-Dash" would give
    // C:\kvsettings_Key_With_Dash.ini. The flush runs before the delete, so nothing still held for
    // this path is written out after the file is gone.
    void SetUp() override
    {
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // The cast to unsigned char keeps isalnum defined for bytes above 127, which a plain char
        // can hold as negative values.
        for (char &c : name)
            if (!isalnum((unsigned char)c))
                c = '_';
        path_ = "C:\\kvsettings_" + name + ".ini";
        SettingsFlush(file());
        DeleteFileA(file());
    }

    // The pointer comes from path_ and stays valid only while path_ is not reassigned; SetUp sets
    // it once per test.
    const char *file() const { return path_.c_str(); }

    // Writes with the system's function, so that reading is tested on its own.
    void WriteRaw(const char *section, const char *key, const char *value)
    {
        // An ASSERT inside a void helper returns only from the helper, so the calling test goes on
        // after a failed write; only the failure is recorded.
        ASSERT_TRUE(WritePrivateProfileStringA(section, key, value, file()));
    }

    // The file's bytes after the cache has been written out.
    std::string Bytes()
    {
        // Without this flush, values the settings layer still holds in its cache would be missing
        // from the bytes read here.
        SettingsFlush(file());
        std::string bytes;
        HANDLE h = CreateFileA(file(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL,
                               OPEN_EXISTING, 0, NULL);
        if (h == INVALID_HANDLE_VALUE)
            return bytes;
        char chunk[4096];
        DWORD got;
        // Reads in chunks until ReadFile fails or reports zero bytes, which is how it signals end
        // of file.
        while (ReadFile(h, chunk, sizeof chunk, &got, NULL) && got)
            bytes.append(chunk, got);
        CloseHandle(h);
        return bytes;
    }

    // The text after "key=" on the key's line of the file, or "<none>".
    std::string StoredValue(const std::string &key)
    {
        // The leading "\n" lets a key on the file's first line match the same "\nkey=" pattern as
        // every other line. It also stops "Key=" from matching inside a line such as "OtherKey=".
        std::string bytes = "\n" + Bytes();
        size_t at = bytes.find("\n" + key + "=");
        if (at == std::string::npos)
            return "<none>";
        // Skips the newline, the key and the '='. For key "Key" this is 3 + 2 = 5 characters past
        // the match.
        at += key.size() + 2;
        // If the last line has no line end, find_first_of gives npos, and npos - at is large
        // enough that substr takes the rest of the file.
        return bytes.substr(at, bytes.find_first_of("\r\n", at) - at);
    }

    // Set in SetUp and used by every helper, so each test reads and writes only its own file.
    std::string path_;
};

// Counts a numbered list the way every list reader does: item 1, 2, ... until the first missing.
int CountListItems(const char *section, const char *file)
{
    // Key names are the section name followed by the number, e.g. "MiscFile1", which must fit in
    // 64 bytes.
    char key[64];
    char value[520];
    int n = 0;
    for (;;) {
        wsprintfA(key, "%s%d", section, n + 1);
        // A NULL default makes a missing key return null and end the count. An item with an empty
        // value still returns the buffer, so it counts.
        if (!SettingsReadString(section, key, NULL, value, sizeof value, file))
            return n;
        n++;
    }
}

TEST_F(SettingsTest, KeyWithAnyValueIsPresentAndReadsBackExactly)
{
    // The list mixes dollar-wrapped values, the empty string and a value over forty characters,
    // and each is written over the same key in turn.
    const char *const values[] = {
        "$1234567890$",
        "$ABCDEFGHIJ$",
        "",
        "plain",
        "$1234567890$ and text longer than the forty-byte probe buffer",
    };
    for (const char *value : values) {
        SCOPED_TRACE(value);
        WriteRaw("S", "Key", value);
        EXPECT_EQ(1, SettingsKeyExists("S", "Key", file()));
        char buffer[260];
        // Filling the buffer with 'x' means an unterminated or partly written result fails the
        // string comparison.
        memset(buffer, 'x', sizeof buffer);
        ASSERT_EQ(buffer, SettingsReadString("S", "Key", NULL, buffer, sizeof buffer, file()));
        EXPECT_STREQ(value, buffer);
        // Passing a non-null default must not change the result. An empty stored value is reported
        // as present, not replaced by "default".
        ASSERT_EQ(buffer, SettingsReadString("S", "Key", "default", buffer, sizeof buffer, file()));
        EXPECT_STREQ(value, buffer);
    }
}

TEST_F(SettingsTest, MissingKeyGivesDefaultOrNothing)
{
    // Writing an unrelated key creates the file and section S, so the first case tests a missing
    // key alone. The second tests a missing section, and the third a missing file.
    WriteRaw("S", "Other", "1");
    struct Case {
        const char *section;
        const char *key;
        const char *file;
    } const cases[] = {
        {"S", "Key", file()},
        {"Absent", "Key", file()},
        {"S", "Key", "C:\\kvsettings_no_such_file.ini"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.section) + " " + c.file);
        EXPECT_EQ(0, SettingsKeyExists(c.section, c.key, c.file));

        char buffer[16] = "untouched";
        // With a NULL default, a missing key returns nullptr and must leave the caller's buffer
        // exactly as it was.
        EXPECT_EQ(nullptr, SettingsReadString(c.section, c.key, NULL, buffer, sizeof buffer, c.file));
        EXPECT_STREQ("untouched", buffer);

        // With a default, the default is copied into the buffer and the buffer is returned.
        EXPECT_EQ(buffer, SettingsReadString(c.section, c.key, "fallback", buffer, sizeof buffer, c.file));
        EXPECT_STREQ("fallback", buffer);
        // The integer and boolean readers return their defaults unchanged when the key is missing,
        // including the negative -5 and the non-zero 1.
        EXPECT_EQ(-5, SettingsReadInt(c.section, c.key, -5, c.file));
        EXPECT_EQ(1, SettingsReadBool(c.section, c.key, 1, c.file));
    }
}

TEST_F(SettingsTest, ReadStringCutsValueAndDefaultToBufferSize)
{
    WriteRaw("S", "Key", "abcdefgh");
    char buffer[8];
    memset(buffer, 'x', sizeof buffer);
    // Size 5 allows four characters and the terminator: "abcdefgh" gives "abcd". buffer[5] still
    // holding 'x' shows nothing was written past the given size.
    ASSERT_EQ(buffer, SettingsReadString("S", "Key", NULL, buffer, 5, file()));
    EXPECT_STREQ("abcd", buffer);
    EXPECT_EQ('x', buffer[5]);

    memset(buffer, 'x', sizeof buffer);
    // A default is cut to the same size rule as a stored value, so "123456789" gives "1234".
    ASSERT_EQ(buffer, SettingsReadString("S", "Missing", "123456789", buffer, 5, file()));
    EXPECT_STREQ("1234", buffer);
    EXPECT_EQ('x', buffer[5]);

    // A size of 1 leaves room only for the terminator, so even a short default reads as "".
    ASSERT_EQ(buffer, SettingsReadString("S", "Missing", "123", buffer, 1, file()));
    EXPECT_STREQ("", buffer);
}

TEST_F(SettingsTest, ReadStringWithoutUsableBufferGivesNothing)
{
    WriteRaw("S", "Key", "value");
    char buffer[4] = "abc";
    // A null buffer or a zero size gives nullptr whether or not the key exists, and whether or not
    // a default is given.
    EXPECT_EQ(nullptr, SettingsReadString("S", "Key", "d", NULL, 260, file()));
    EXPECT_EQ(nullptr, SettingsReadString("S", "Key", "d", buffer, 0, file()));
    EXPECT_EQ(nullptr, SettingsReadString("S", "Missing", "d", buffer, 0, file()));
    // None of the zero-size calls may touch the buffer.
    EXPECT_STREQ("abc", buffer);
}

TEST_F(SettingsTest, QuotedValuesSurviveRoundTrip)
{
    struct Case {
        const char *written;
        const char *stored;
        const char *read;
    } const cases[] = {
        {"  \"C:\\Program Files\\Korvane\"\t ", "\"\"C:\\Program Files\\Korvane\"\"",
         "\"C:\\Program Files\\Korvane\""},
        {"'single quoted'", "\"'single quoted'\"", "'single quoted'"},
        {"\"\"", "\"\"\"\"", "\"\""},
        {"\"", "\"", "\""},
        {"\"mixed'", "\"mixed'", "\"mixed'"},
        {"'mixed\"", "'mixed\"", "'mixed\""},
        {"\"a\" and \"b\"", "\"\"a\" and \"b\"\"", "\"a\" and \"b\""},
        {"C:\\Program Files", "C:\\Program Files", "C:\\Program Files"},
        {"say \"hi\"", "say \"hi\"", "say \"hi\""},
    };
    // Each case gets its own key, Key1 to Key9, so a stored value from one case cannot be read by
    // another.
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.written);
        std::string key = "Key" + std::to_string(++n);
        ASSERT_NE(0, SettingsWriteString("S", key.c_str(), c.written, file()));
        // StoredValue checks the raw bytes in the file, so both the on-disk form and the read-back
        // form are pinned down.
        EXPECT_EQ(c.stored, StoredValue(key));
        char buffer[260];
        ASSERT_EQ(buffer, SettingsReadString("S", key.c_str(), NULL, buffer, sizeof buffer, file()));
        EXPECT_STREQ(c.read, buffer);
    }
}

TEST_F(SettingsTest, QuotedValueLongerThanAPathIsWrittenWhole)
{
    // 1500 characters plus two quotes make a 1502-character value. Stored with one more pair it
    // becomes 1504 characters, far longer than MAX_PATH (260).
    std::string inner(1500, 'v');
    std::string value = "\"" + inner + "\"";
    ASSERT_NE(0, SettingsWriteString("S", "Key", value.c_str(), file()));
    EXPECT_EQ("\"" + value + "\"", StoredValue("Key"));
    // 1560 bytes hold the 1502-character value and its terminator with room to spare.
    std::vector<char> buffer(1560);
    ASSERT_NE(nullptr, SettingsReadString("S", "Key", NULL, buffer.data(), (int)buffer.size(), file()));
    EXPECT_EQ(value, buffer.data());
}

TEST_F(SettingsTest, IntegerReadsLeadingNumberOrGivesDefault)
{
    struct Case {
        const char *text;
        long expected;
    } const cases[] = {
        {"  42abc", 42},
        {"-7", -7},
        {"+15", 15},
        {"\t 3 4", 3},
        {"0x1F", 0},
        {"007", 7},
        {"2147483647", 2147483647L},
        {"-2147483648", -2147483647L - 1},
        {"abc", 99},
        {"  ", 99},
        {"", 99},
        {"-", 99},
        {"+x1", 99},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string("\"") + c.text + "\"");
        WriteRaw("S", "Number", c.text);
        EXPECT_EQ(c.expected, SettingsReadInt("S", "Number", 99, file()));
    }
}

TEST_F(SettingsTest, BooleanIsNonZeroNormalisedToOne)
{
    struct Case {
        const char *text;
        int defaultValue;
        int expected;
    } const cases[] = {
        {"2", 0, 1},
        {"-1", 0, 1},
        {"1", 0, 1},
        {"0", 1, 0},
        {" 0 trailing", 1, 0},
        {"yes", 0, 0},
        {"yes", 1, 1},
        {"", 1, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string("\"") + c.text + "\"");
        WriteRaw("S", "Flag", c.text);
        EXPECT_EQ(c.expected, SettingsReadBool("S", "Flag", c.defaultValue, file()));
    }
}

TEST_F(SettingsTest, NumbersAndFlagsAreWrittenAsDecimalText)
{
    // Writing 5 as a boolean must store "1". Every write must report success with a non-zero
    // result.
    ASSERT_NE(0, SettingsWriteBool("S", "Five", 5, file()));
    ASSERT_NE(0, SettingsWriteBool("S", "Zero", 0, file()));
    ASSERT_NE(0, SettingsWriteInt("S", "Negative", -123, file()));
    ASSERT_NE(0, SettingsWriteInt("S", "Lowest", -2147483647L - 1, file()));
    EXPECT_EQ("1", StoredValue("Five"));
    EXPECT_EQ("0", StoredValue("Zero"));
    EXPECT_EQ("-123", StoredValue("Negative"));
    // The lowest 32-bit value is stored in full decimal and reads back unchanged, so neither
    // direction overflows.
    EXPECT_EQ("-2147483648", StoredValue("Lowest"));
    EXPECT_EQ(-2147483647L - 1, SettingsReadInt("S", "Lowest", 0, file()));
}

TEST_F(SettingsTest, BlankFileNameReachesWinIni)
{
    // An empty name, names made only of blanks and tabs, and NULL must all reach WIN.INI.
    const char *const names[] = {"", "   ", " \t ", NULL};
    int n = 0;
    for (const char *name : names) {
        // The trace is taken before n is incremented, so it shows the 0-based index of the name.
        SCOPED_TRACE(n);
        // Each name uses its own key, Key1 to Key4, so a value left by an earlier iteration cannot
        // satisfy a later one.
        std::string key = "Key" + std::to_string(++n);
        ASSERT_NE(0, SettingsWriteString("KorvaneSettingsTest", key.c_str(), "'quoted'", name));

        char direct[260];
        // GetProfileStringA reads WIN.INI directly, so this checks that the write reached that
        // file and not some other one.
        GetProfileStringA("KorvaneSettingsTest", key.c_str(), "<missing>", direct, sizeof direct);
        EXPECT_STREQ("'quoted'", direct);

        char buffer[260];
        EXPECT_EQ(1, SettingsKeyExists("KorvaneSettingsTest", key.c_str(), name));
        ASSERT_EQ(buffer, SettingsReadString("KorvaneSettingsTest", key.c_str(), NULL, buffer,
                                             sizeof buffer, name));
        EXPECT_STREQ("'quoted'", buffer);
        EXPECT_EQ(0, SettingsSectionIsEmpty("KorvaneSettingsTest", name));
        EXPECT_EQ(0, SettingsFileIsEmpty(name));

        // After the delete, both the direct read and SettingsKeyExists must see the key gone, so
        // the delete is not held back in a cache.
        ASSERT_NE(0, SettingsDeleteKey("KorvaneSettingsTest", key.c_str(), name));
        GetProfileStringA("KorvaneSettingsTest", key.c_str(), "<missing>", direct, sizeof direct);
        EXPECT_STREQ("<missing>", direct);
        EXPECT_EQ(0, SettingsKeyExists("KorvaneSettingsTest", key.c_str(), name));
    }

    // WIN.INI's full path lets GetPrivateProfileStringA read the file on disk after the flush.
    // This shows that flushing with an empty name writes the WIN.INI cache out.
    char winIni[MAX_PATH];
    GetWindowsDirectoryA(winIni, MAX_PATH);
    lstrcatA(winIni, "\\win.ini");
    ASSERT_NE(0, SettingsWriteInt("KorvaneSettingsTest", "Flushed", 77, ""));
    SettingsFlush("");
    char fromFile[16];
    GetPrivateProfileStringA("KorvaneSettingsTest", "Flushed", "", fromFile, sizeof fromFile, winIni);
    EXPECT_STREQ("77", fromFile);
}

TEST_F(SettingsTest, EmptinessOfSectionsAndFile)
{
    // A file that does not exist counts as empty, and so does any section in it.
    EXPECT_EQ(1, SettingsFileIsEmpty(file()));
    EXPECT_EQ(1, SettingsSectionIsEmpty("S", file()));

    // A key with an empty value still makes both the section and the file non-empty.
    ASSERT_NE(0, SettingsWriteString("S", "Key", "", file()));
    EXPECT_EQ(0, SettingsFileIsEmpty(file()));
    EXPECT_EQ(0, SettingsSectionIsEmpty("S", file()));
    // Section names match without regard to case, so "s" finds "S". Section "T" has no keys, so it
    // is empty.
    EXPECT_EQ(0, SettingsSectionIsEmpty("s", file()));
    EXPECT_EQ(1, SettingsSectionIsEmpty("T", file()));

    // Deleting the only key leaves the section empty again, even though its header may still be in
    // the file.
    ASSERT_NE(0, SettingsDeleteKey("S", "Key", file()));
    EXPECT_EQ(1, SettingsSectionIsEmpty("S", file()));

    ASSERT_NE(0, SettingsWriteString("T", "Key", "x", file()));
    // The file becomes empty only after both sections are deleted.
    ASSERT_NE(0, SettingsDeleteSection("S", file()));
    ASSERT_NE(0, SettingsDeleteSection("T", file()));
    EXPECT_EQ(1, SettingsFileIsEmpty(file()));
}

TEST_F(SettingsTest, DeletingRemovesOnlyWhatIsNamed)
{
    WriteRaw("S", "A", "1");
    WriteRaw("S", "B", "2");
    WriteRaw("T", "A", "3");

    // Deleting key A in S must leave A in section T and B in S alone.
    ASSERT_NE(0, SettingsDeleteKey("S", "A", file()));
    EXPECT_EQ(0, SettingsKeyExists("S", "A", file()));
    EXPECT_EQ(1, SettingsKeyExists("S", "B", file()));
    EXPECT_EQ(1, SettingsKeyExists("T", "A", file()));

    ASSERT_NE(0, SettingsDeleteSection("S", file()));
    EXPECT_EQ(0, SettingsKeyExists("S", "B", file()));
    EXPECT_EQ(1, SettingsKeyExists("T", "A", file()));

    // Deleting a key or section that was never there still reports success.
    EXPECT_NE(0, SettingsDeleteKey("S", "NeverThere", file()));
    EXPECT_NE(0, SettingsDeleteSection("NeverThere", file()));
}

TEST_F(SettingsTest, ValueWithoutQuotesIsWrittenUntrimmed)
{
    // Trailing blanks only: the profile function itself drops leading ones.
    ASSERT_NE(0, SettingsWriteString("S", "Key", "a b\t", file()));
    // The trailing tab must still be on disk; StoredValue reads the raw file, so no reader's
    // trimming can hide it.
    EXPECT_EQ("a b\t", StoredValue("Key"));
}

TEST_F(SettingsTest, NumberedListEndsAtFirstGap)
{
    struct Case {
        std::vector<int> present;
        int expected;
    } const cases[] = {
        {{}, 0},
        {{2, 3}, 0},
        {{1, 2, 4}, 2},
        {{1, 2, 3}, 3},
    };
    for (const Case &c : cases) {
        // Clearing the section first keeps keys from the previous case out of this one.
        SettingsDeleteSection("MiscFile", file());
        std::string trace;
        for (int number : c.present) {
            std::string key = "MiscFile" + std::to_string(number);
            trace += key + " ";
            // An empty item is still an item: only a missing key ends the list.
            WriteRaw("MiscFile", key.c_str(), number == 1 ? "" : "Misc,C:\\x,0");
        }
        SCOPED_TRACE(trace);
        EXPECT_EQ(c.expected, CountListItems("MiscFile", file()));
    }
}

}  // namespace
