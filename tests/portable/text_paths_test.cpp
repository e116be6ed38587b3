// Tests of the text and path operations on fixed 260-byte buffers.
#include <string.h>

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "config/paths.h"
#include "config/text.h"

namespace {

// Exactly kMaxPath bytes on the heap, so that the sanitizers catch a write past the end.
class PathBuffer {
public:
    // Allocates exactly kMaxPath bytes and fills them with 'x', so no operation can lean on stray
    // zero bytes after the terminator. The text and its terminator are then copied in, so the
    // caller must keep the text at most kMaxPath - 1 characters; k259 is the longest input any
    // test passes.
    explicit PathBuffer(const std::string &text) : data_(new char[kMaxPath])
    {
        memset(data_.get(), 'x', kMaxPath);
        // The + 1 copies the terminator; the 'x' filler after it stays in place for operations
        // that write beyond the current end.
        memcpy(data_.get(), text.c_str(), text.size() + 1);
    }
    char *get() { return data_.get(); }

private:
    // std::unique_ptr<char[]> releases the buffer with delete[], matching the new char[] above.
    std::unique_ptr<char[]> data_;
};

std::string Repeat(char c, size_t count)
{
    return std::string(count, c);
}

// Three characters of "C:\" plus 256 letters make 259 characters, the longest text that fits a
// kMaxPath buffer with its terminator. Tests use it and its prefixes to probe the limit.
const std::string k259 = "C:\\" + Repeat('a', 256);

struct InPlaceCase {
    const char *input;
    const char *expected;
};

// Runs each case in a fresh PathBuffer and checks two things: that the operation returns its own
// argument, and that the buffer then holds the expected text.
void ExpectInPlace(char *(*operation)(char *), const InPlaceCase *cases, size_t count)
{
    for (size_t i = 0; i < count; i++) {
        PathBuffer buffer(cases[i].input);
        EXPECT_EQ(buffer.get(), operation(buffer.get())) << "input [" << cases[i].input << "]";
        EXPECT_STREQ(cases[i].expected, buffer.get()) << "input [" << cases[i].input << "]";
    }
}

struct PathCase {
    const char *path;
    const char *expected;
};

// These operations take a const path and return text that the caller does not own. Only the
// returned text is compared, and each case is checked before the next call.
void ExpectPathResults(char *(*operation)(const char *), const PathCase *cases, size_t count)
{
    for (size_t i = 0; i < count; i++)
        EXPECT_STREQ(cases[i].expected, operation(cases[i].path)) << "path [" << cases[i].path << "]";
}

// size counts the whole buffer, terminator included, so the text ends at most size - 1 characters
// long. For example, 250 letters plus the 13-character tail in 260 bytes keep 9 tail characters,
// 259 in all. A text already longer than that ("abcdef" with size 4) is left as it is. Sizes 0 and
// 1 add nothing.
TEST(AppendBounded, KeepsTheTextWithinSizeMinusOneCharacters)
{
    struct {
        size_t size;
        std::string text, tail, expected;
    } cases[] = {
        {260, Repeat('a', 259), "tail", Repeat('a', 259)},
        {260, Repeat('a', 250), "0123456789ABC", Repeat('a', 250) + "012345678"},
        {260, Repeat('a', 258), "", Repeat('a', 258)},
        {10, "abc", "def", "abcdef"},
        {10, "abc", "defghijklmn", "abcdefghi"},
        {4, "abcdef", "x", "abcdef"},
        {1, "", "x", ""},
        {0, "", "x", ""},
    };
    for (auto &c : cases) {
        PathBuffer buffer(c.text);
        EXPECT_EQ(buffer.get(), AppendBounded(c.size, buffer.get(), c.tail.c_str()));
        EXPECT_EQ(c.expected, buffer.get()) << "size " << c.size << ", text of " << c.text.size();
    }
}

// A null tail is ignored. The buffer passed as its own tail appends a copy of the original three
// characters, giving "abcabc".
TEST(AppendBounded, AcceptsAnAbsentTailAndItsOwnText)
{
    PathBuffer buffer("abc");
    AppendBounded(kMaxPath, buffer.get(), nullptr);
    EXPECT_STREQ("abc", buffer.get());
    AppendBounded(kMaxPath, buffer.get(), buffer.get());
    EXPECT_STREQ("abcabc", buffer.get());
}

// null and "" count as blank (1). Only spaces and tabs are blank, so a newline or carriage return
// makes the text non-blank.
TEST(IsBlank, CountsOnlySpacesAndTabsAsBlank)
{
    EXPECT_EQ(1, IsBlank(nullptr));
    EXPECT_EQ(1, IsBlank(""));
    EXPECT_EQ(1, IsBlank(" \t  \t"));
    EXPECT_EQ(0, IsBlank("  x "));
    EXPECT_EQ(0, IsBlank("\n"));
    EXPECT_EQ(0, IsBlank(" \r "));
}

// Only spaces and tabs are removed, so a newline or carriage return stops the trim at its end. For
// example, Trim on "\t\n a \r\t" drops one tab at each end and leaves "\n a \r".
TEST(Trim, RemovesSpacesAndTabsButNoOtherWhiteSpace)
{
    const InPlaceCase left[] = {{" \t a b \t ", "a b \t "}, {"\n a", "\n a"}, {"   ", ""}, {"", ""}};
    const InPlaceCase right[] = {{" \t a b \t ", " \t a b"}, {"a \n", "a \n"}, {"   ", ""}, {"", ""}};
    const InPlaceCase both[] = {{" \t a b \t ", "a b"}, {"\t\n a \r\t", "\n a \r"}, {" \t ", ""}, {"x", "x"}};
    ExpectInPlace(TrimLeft, left, 4);
    ExpectInPlace(TrimRight, right, 4);
    ExpectInPlace(Trim, both, 4);
}

TEST(StripBackslashes, RemovesBlanksThenEveryBackslashAtThatEnd)
{
    const InPlaceCase leading[] = {
        {" \\\\dir\\file\\ ", "dir\\file\\ "}, {"\\ \\x", " \\x"}, {"\\\\\\", ""}, {"dir", "dir"}};
    const InPlaceCase trailing[] = {
        {" \\dir\\file\\\\ \t", " \\dir\\file"}, {"x\\ \\", "x\\ "}, {"C:\\", "C:"}, {"dir", "dir"}};
    const InPlaceCase both[] = {{" \\\\dir\\file\\\\ ", "dir\\file"}, {"\\", ""}, {"\\ a \\", " a "}};
    ExpectInPlace(StripLeadingBackslashes, leading, 4);
    ExpectInPlace(StripTrailingBackslashes, trailing, 4);
    ExpectInPlace(StripBackslashes, both, 3);
}

// The text is trimmed first, so empty or all-blank input stays "". A backslash already at the end
// is not doubled. The limit cases show a 259-character text left unchanged, since one more
// character would not fit, while a 258-character text grows to 259.
TEST(AddTrailingBackslash, AddsOneBackslashToATrimmedNonEmptyText)
{
    const std::string k258 = k259.substr(0, 258);
    const std::string limitCases[][2] = {{k259, k259}, {k258, k258 + "\\"}};
    const InPlaceCase cases[] = {
        {"", ""}, {" \t", ""}, {"C:", "C:\\"}, {" C:\\dir ", "C:\\dir\\"}, {"C:\\dir\\", "C:\\dir\\"}, {"\\", "\\"}};
    ExpectInPlace(AddTrailingBackslash, cases, 6);
    for (auto &c : limitCases) {
        PathBuffer buffer(c[0]);
        AddTrailingBackslash(buffer.get());
        EXPECT_EQ(c[1], buffer.get()) << "text of " << c[0].size();
    }
}

// At most one backslash is removed, after trimming, so "C:\dir\\" keeps one. Roots keep theirs:
// "C:\", "\" and "\\" come back unchanged, while "\\srv\" loses its final backslash.
TEST(RemoveTrailingBackslash, RemovesOneBackslashButKeepsRoots)
{
    const InPlaceCase cases[] = {
        {"C:\\", "C:\\"},       {"C:\\dir\\", "C:\\dir"}, {"C:\\dir\\\\", "C:\\dir\\"}, {"\\", "\\"},
        {"\\\\", "\\\\"},       {"a\\", "a"},             {" C:\\dir\\ ", "C:\\dir"}, {"C:\\dir", "C:\\dir"},
        {"\\\\srv\\", "\\\\srv"}, {"", ""},               {" \\ ", "\\"},
    };
    // sizeof cases / sizeof *cases counts the array elements, so a case added to the list is run
    // without changing a count by hand.
    ExpectInPlace(RemoveTrailingBackslash, cases, sizeof cases / sizeof *cases);
}

// The text is trimmed, and only the quote missing at each end is added. Empty or blank text
// becomes a pair of quotes.
TEST(QuotePath, AddsOnlyTheMissingQuotes)
{
    const InPlaceCase cases[] = {
        {"", "\"\""},
        {"  ", "\"\""},
        {"C:\\Program Files\\a.exe", "\"C:\\Program Files\\a.exe\""},
        {" \"C:\\a b\" ", "\"C:\\a b\""},
        {"\"C:\\a b", "\"C:\\a b\""},
        {"C:\\a b\"", "\"C:\\a b\""},
    };
    ExpectInPlace(QuotePath, cases, sizeof cases / sizeof *cases);
}

// A quoted result holds at most 257 path characters between its two quotes: 257 + 2 = 259. A
// 258-character path, or one that already carries a single quote, is cut to its first 257
// characters inside the quotes.
TEST(QuotePath, CutsALongPathInsideBothQuotes)
{
    const std::string q = "\"";
    const std::string cases[][2] = {
        {k259.substr(0, 257), q + k259.substr(0, 257) + q},
        {k259.substr(0, 258), q + k259.substr(0, 257) + q},
        {k259, q + k259.substr(0, 257) + q},
        {q + k259.substr(0, 258), q + k259.substr(0, 257) + q},
        {k259.substr(0, 258) + q, q + k259.substr(0, 257) + q},
    };
    for (auto &c : cases) {
        PathBuffer buffer(c[0]);
        QuotePath(buffer.get());
        EXPECT_EQ(c[1], buffer.get()) << "text of " << c[0].size();
    }
}

// A backslash is inserted only right after a drive colon that lacks one. "C", relative names and
// UNC paths stay as they are.
TEST(InsertRootBackslash, MakesTheDriveRootExplicit)
{
    const InPlaceCase cases[] = {
        {"C:foo", "C:\\foo"}, {"C:", "C:\\"}, {"C:\\foo", "C:\\foo"}, {"C", "C"},
        {"", ""},             {"foo", "foo"}, {"\\\\srv", "\\\\srv"},
    };
    ExpectInPlace(InsertRootBackslash, cases, sizeof cases / sizeof *cases);

    // "C:" plus 257 letters is 259 characters. The inserted backslash would make 260, so the last
    // letter is dropped, leaving "C:\" plus 256 letters.
    const std::string longPath = "C:" + Repeat('a', 257);
    PathBuffer buffer(longPath);
    InsertRootBackslash(buffer.get());
    EXPECT_EQ("C:\\" + Repeat('a', 256), buffer.get());
}

// NextField keeps its place between calls: a non-null text starts a new split, and a null text
// continues the previous one. Adjacent commas yield empty fields, and once the text is used up
// every further call yields "". Writing "stale" into out first shows that even an empty field
// overwrites out.
TEST(NextField, YieldsEmptyFieldsForTrailingCommasAndThenForEver)
{
    const char *expected[] = {"Folder", "", "Name", "", "", "", "", ""};
    char out[kMaxPath];
    EXPECT_STREQ("Folder", NextField(out, "Folder,,Name,,,"));
    EXPECT_STREQ("Folder", out);
    for (size_t i = 1; i < sizeof expected / sizeof *expected; i++) {
        strcpy(out, "stale");
        EXPECT_STREQ(expected[i], NextField(out, nullptr)) << "field " << i;
        EXPECT_STREQ(expected[i], out) << "field " << i;
    }
}

// A null out is accepted, and the field is still returned. Fields keep their blanks. A new text,
// even "", replaces whatever the old split had left.
TEST(NextField, RestartsOnANewTextAndKeepsFieldsUntrimmed)
{
    NextField(nullptr, "a,b,c");
    EXPECT_STREQ("b", NextField(nullptr, nullptr));
    EXPECT_STREQ(" x ", NextField(nullptr, " x , y"));
    EXPECT_STREQ(" y", NextField(nullptr, nullptr));
    EXPECT_STREQ("", NextField(nullptr, nullptr));
    EXPECT_STREQ("", NextField(nullptr, ""));
    EXPECT_STREQ("", NextField(nullptr, nullptr));
}

// The copy in out stops at 259 characters, since out is a kMaxPath buffer, while the returned
// field keeps all 300. The separate 1600-character text comes back as 1559 characters, and the
// ",lost" field after it is never returned; the next call yields "".
TEST(NextField, CutsTheCopyAtItsBufferAndTheFieldAtThePathLimit)
{
    const std::string longField = Repeat('f', 300);
    char out[kMaxPath];
    EXPECT_EQ(longField, NextField(out, (longField + ",next").c_str()));
    EXPECT_EQ(longField.substr(0, 259), out);
    EXPECT_STREQ("next", NextField(nullptr, nullptr));

    const std::string hugeText = Repeat('h', 1600) + ",lost";
    EXPECT_EQ(Repeat('h', 1559), NextField(nullptr, hugeText.c_str()));
    EXPECT_STREQ("", NextField(nullptr, nullptr));
}

// A comma goes before each group of three digits, counted from the right. The largest uint32_t,
// 4294967295, gives 13 characters.
TEST(FormatThousands, PutsACommaBeforeEveryGroupOfThreeDigits)
{
    const struct {
        uint32_t n;
        const char *expected;
    } cases[] = {
        {0, "0"},
        {7, "7"},
        {999, "999"},
        {1000, "1,000"},
        {12345, "12,345"},
        {999999, "999,999"},
        {1000000, "1,000,000"},
        {4294967295u, "4,294,967,295"},
    };
    for (auto &c : cases)
        EXPECT_STREQ(c.expected, FormatThousands(c.n)) << c.n;
}

// Leading blanks are skipped. Any text whose second character is a colon counts, as "::" shows,
// and so does any text starting with two backslashes. A single leading backslash, or null, does
// not count.
TEST(IsAbsolutePath, AcceptsDriveAndUncForms)
{
    const struct {
        const char *path;
        int expected;
    } cases[] = {
        {"C:\\dir", 1}, {"C:", 1},      {"c:file", 1}, {" \tD:\\", 1}, {"\\\\srv\\share", 1}, {"\\\\", 1},
        {"\\dir", 0},   {"dir\\f", 0}, {"C", 0},      {"", 0},        {nullptr, 0},         {"::", 1},
    };
    for (auto &c : cases)
        EXPECT_EQ(c.expected, IsAbsolutePath(c.path)) << "path [" << (c.path ? c.path : "(null)") << "]";
}

// Blanks are trimmed before the drive is taken. A UNC path gives server and share without a
// trailing backslash, and gives "" when no share follows the server. In "\\srv\d:dir" the share
// part ends after the colon.
TEST(DrivePart, GivesTheDriveOrTheServerAndShare)
{
    const PathCase cases[] = {
        {"C:\\dir\\file", "C:"},
        {" c:file ", "c:"},
        {"C:", "C:"},
        {"\\\\srv\\share\\dir\\file", "\\\\srv\\share"},
        {"\\\\srv\\share", "\\\\srv\\share"},
        {"\\\\srv\\share\\", "\\\\srv\\share"},
        {"\\\\srv\\d:dir", "\\\\srv\\d:"},
        {"\\\\srv", ""},
        {"\\\\srv\\", ""},
        {"dir\\file", ""},
        {"\\dir\\file", ""},
        {"", ""},
    };
    ExpectPathResults(DrivePart, cases, sizeof cases / sizeof *cases);
}

// A drive-letter path always keeps its root: "C:file" and "C:" both give "C:\". A UNC server or
// share with nothing after it is returned whole. "\file" gives "\", and a name with no backslash
// gives "".
TEST(FolderPart, CutsAtTheLastBackslashKeepingRoots)
{
    const PathCase cases[] = {
        {"C:\\dir\\file.txt", "C:\\dir"},
        {" C:\\dir\\sub\\file ", "C:\\dir\\sub"},
        {"C:\\dir\\", "C:\\dir"},
        {"C:\\file", "C:\\"},
        {"C:file", "C:\\"},
        {"C:", "C:\\"},
        {"C:\\", "C:\\"},
        {"\\\\srv\\share\\dir\\file", "\\\\srv\\share\\dir"},
        {"\\\\srv\\share\\file", "\\\\srv\\share"},
        {"\\\\srv\\share", "\\\\srv\\share"},
        {"\\\\srv", "\\\\srv"},
        {"dir\\file", "dir"},
        {"\\file", "\\"},
        {"file.txt", ""},
        {"", ""},
    };
    ExpectPathResults(FolderPart, cases, sizeof cases / sizeof *cases);
}

// Returns the text after the last backslash, or after the drive colon. Roots, UNC server and share
// paths, and paths ending in a backslash give "".
TEST(FileNamePart, GivesTheTextAfterTheLastBackslash)
{
    const PathCase cases[] = {
        {"C:\\dir\\file.txt", "file.txt"},
        {" C:\\a b.txt ", "a b.txt"},
        {"C:file", "file"},
        {"C:", ""},
        {"C:\\dir\\", ""},
        {"\\\\srv\\share\\file", "file"},
        {"\\\\srv\\share", ""},
        {"\\\\srv", ""},
        {"file.txt", "file.txt"},
        {"dir\\file", "file"},
    };
    ExpectPathResults(FileNamePart, cases, sizeof cases / sizeof *cases);
}

// Only the last dot after the last backslash and the last colon counts, so a dot in a folder name
// or before a colon gives "". A final dot alone gives ".".
TEST(ExtensionPart, GivesTheLastDotOnlyInTheFileName)
{
    const PathCase cases[] = {
        {"archive.tar.gz", ".gz"},   {" C:\\dir\\f.txt ", ".txt"}, {"a.b\\c", ""},  {"C:\\dir.x\\file", ""},
        {"C:.profile", ".profile"},  {"a.b:c", ""},                {"file.", "."}, {"file", ""},
        {"", ""},
    };
    ExpectPathResults(ExtensionPart, cases, sizeof cases / sizeof *cases);
}

// A path with no extension comes back unchanged, and blanks are trimmed. Last case: 255 letters
// plus ".e" is 257 characters. Putting ".12345" in place of ".e" would make 261, so the new
// extension is cut to ".123", giving 259.
TEST(ReplaceExtension, ReplacesOnlyAnExistingExtension)
{
    const struct {
        std::string path, extension, expected;
    } cases[] = {
        {"Setup.exe", ".001", "Setup.001"},
        {"Setup", ".001", "Setup"},
        {"a.b\\c", ".x", "a.b\\c"},
        {" dir\\f.tar.gz ", ".zip", "dir\\f.tar.zip"},
        {"C:\\dir\\KVU1A.tmp", ".inf", "C:\\dir\\KVU1A.inf"},
        {Repeat('a', 255) + ".e", ".12345", Repeat('a', 255) + ".123"},
    };
    for (auto &c : cases) {
        PathBuffer buffer(c.path);
        EXPECT_EQ(buffer.get(), ReplaceExtension(buffer.get(), c.extension.c_str()));
        EXPECT_EQ(c.expected, buffer.get()) << "path [" << c.path << "]";
    }
}

// A null or blank second part returns the first as given. An empty or null first part returns the
// second without its leading backslashes. Otherwise blanks and backslashes at the joint are
// dropped so that exactly one backslash separates the parts.
TEST(JoinPath, PutsExactlyOneBackslashBetweenTheParts)
{
    const struct {
        const char *first, *second, *expected;
    } cases[] = {
        {"C:\\", "\\App", "C:\\App"},
        {"C:", "App", "C:\\App"},
        {"", "\\App", "App"},
        {nullptr, "App", "App"},
        {"C:\\dir ", " \t", "C:\\dir "},
        {"C:\\dir", nullptr, "C:\\dir"},
        {" C:\\dir\\ ", " \\\\sub\\file", "C:\\dir\\sub\\file"},
        {"\\\\srv\\share", "dir", "\\\\srv\\share\\dir"},
        {"dir", "file ", "dir\\file "},
    };
    for (auto &c : cases)
        EXPECT_STREQ(c.expected, JoinPath(c.first, c.second))
            << "[" << (c.first ? c.first : "(null)") << "] + [" << (c.second ? c.second : "(null)") << "]";
}

TEST(JoinPath, CutsAtTheLimit)
{
    // Its 3 + 247 = 250 characters leave room for the backslash and 8 more characters, so only
    // "abcdefgh" of the second part fits.
    const std::string first250 = "C:\\" + Repeat('d', 247);
    EXPECT_EQ(first250 + "\\abcdefgh", JoinPath(first250.c_str(), "abcdefghijkl"));
    // A 259-character first part leaves no room, so not even the backslash is added. At 258
    // characters only the backslash fits.
    EXPECT_EQ(k259, JoinPath(k259.c_str(), "more"));
    EXPECT_EQ(k259.substr(0, 258) + "\\", JoinPath(k259.substr(0, 258).c_str(), "more"));
}

// Either argument may be a pointer to JoinPath's own earlier result; the test expects the right
// join in both positions.
TEST(JoinPath, AcceptsItsOwnEarlierResultAsEitherPart)
{
    EXPECT_STREQ("C:\\a\\b\\c", JoinPath(JoinPath("C:\\a", "b"), "c"));
    EXPECT_STREQ("C:\\x\\a\\b", JoinPath("C:\\x", JoinPath("a", "b")));
}

// After trimming, the input is cut to 259 characters, so "C:\" plus 256 'd' letters remain and no
// second backslash is left. That is why the folder is "C:\" and the name is the 256 letters.
TEST(PathParts, CutLongInputsToTheLimit)
{
    const std::string longPath = " C:\\" + Repeat('d', 300) + "\\" + Repeat('f', 100) + ".ext ";
    char *(*operations[])(const char *) = {DrivePart, FolderPart, FileNamePart, ExtensionPart};
    for (auto operation : operations)
        EXPECT_LE(strlen(operation(longPath.c_str())), 259u);
    EXPECT_STREQ("C:\\", FolderPart(longPath.c_str()));
    EXPECT_EQ(Repeat('d', 256), FileNamePart(longPath.c_str()));
    EXPECT_EQ(1, IsAbsolutePath(longPath.c_str()));
}

// Each of the five operations returns its own storage, so calling one does not overwrite another's
// result. The nested FolderPart call reads the very text it then overwrites.
TEST(PathParts, EachOperationKeepsItsOwnResultUntilCalledAgain)
{
    const char *drive = DrivePart("D:\\dir\\file.txt");
    const char *folder = FolderPart("D:\\dir\\file.txt");
    const char *name = FileNamePart("D:\\dir\\file.txt");
    const char *extension = ExtensionPart("D:\\dir\\file.txt");
    const char *joined = JoinPath("D:\\dir", "file.txt");
    EXPECT_STREQ("D:", drive);
    EXPECT_STREQ("D:\\dir", folder);
    EXPECT_STREQ("file.txt", name);
    EXPECT_STREQ(".txt", extension);
    EXPECT_STREQ("D:\\dir\\file.txt", joined);
    EXPECT_STREQ("D:\\dir", FolderPart(FolderPart("D:\\dir\\sub\\file")));
}

}  // namespace
