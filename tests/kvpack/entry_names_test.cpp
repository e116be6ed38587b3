// Which source paths can become entries: names Windows cannot create, names the module
// would misread, and paths too long for the entry name, the uninstaller or the folders.
#include <gtest/gtest.h>

#include "package_inputs.h"
#include "tools/kvpack/entry_names.h"
#include "tools/kvpack/name_encoding.h"

namespace {

namespace fs = std::filesystem;

struct PathCase {
    std::string relative;
    bool folder;
    size_t room;
    const char *problem;   // a part of the refusal, or null when the path is accepted
};

std::vector<PathCase> Cases()
{
    return {
        {"readme.txt", false, 64, nullptr},
        {"bin\\tool.exe", false, 64, nullptr},
        {"data\\empty", true, 64, nullptr},
        {"a b\\c d.txt", false, 64, nullptr},
        {"\\\\server\\share\\x", false, 64, "empty part"},
        {"\\rooted.txt", false, 64, "empty part"},
        {"a\\\\b", false, 64, "empty part"},
        {".", true, 64, "'.' part"},
        {"a\\..\\b", false, 64, "'..' part"},
        {"..\\escape.txt", false, 64, "'..' part"},
        {"c:evil", false, 64, "':'"},
        {"a\\stream.txt:hidden", false, 64, "':'"},
        {"what?.txt", false, 64, "'?'"},
        {"tab\there", false, 64, "0x09"},
        {"a|b", false, 64, "'|'"},
        {"trailing.", false, 64, "ending in a blank or a dot"},
        {"dir \\x.txt", false, 64, "ending in a blank or a dot"},
        {" leading.txt", false, 64, "begins with a blank"},
        {"sub\\ inner.txt", false, 64, nullptr},
        {"CON", false, 64, "device"},
        {"logs\\nul.txt", false, 64, "device"},
        {"lpt1.log", false, 64, "device"},
        {"com10.txt", false, 64, nullptr},
        {"console.txt", false, 64, nullptr},
        // An entry name holds 255 bytes: "Src\" and 251 more (250 for a folder's "\").
        // Reached only with no room for an install folder; the other limits come first.
        {std::string(251, 'f'), false, 0, nullptr},
        {std::string(252, 'f'), false, 0, "entry name holds at most 251"},
        {std::string(251, 'd'), true, 0, "entry name holds at most 250"},
        // The installed path must fit the uninstaller's 254 bytes under the install folder.
        {std::string(189, 'f'), false, 64, nullptr},
        {std::string(190, 'f'), false, 64, "the uninstaller can record"},
        {std::string(190, 'f'), false, 63, nullptr},
        // Folders below the install folder stay under CreateDirectory's 247 characters.
        {std::string(182, 'd') + "\\f", false, 64, nullptr},
        {std::string(183, 'd') + "\\f", false, 64, "Windows allows for a folder path"},
        {std::string(183, 'd'), true, 64, "Windows allows for a folder path"},
    };
}

TEST(KvpackEntryNames, RefusesPathsTheModuleCannotInstallOrUninstall)
{
    for (const PathCase &c : Cases()) {
        SCOPED_TRACE(c.relative.substr(0, 40) + (c.folder ? " (folder)" : "") + " room " + std::to_string(c.room));
        std::string problem = SourcePathProblem(c.relative, c.folder, c.room);
        if (!c.problem) {
            EXPECT_EQ("", problem);
        } else {
            EXPECT_NE(std::string::npos, problem.find(c.problem)) << problem;
        }
    }
}

TEST(KvpackNameEncoding, KeepsAsciiAndConvertsOtherNamesOnlyExactly)
{
    NameEncoder ascii;
    ASSERT_EQ("", ascii.Start(0));
    std::string bytes, problem;
    EXPECT_TRUE(ascii.Encode(fs::u8path("Read Me.txt"), &bytes, &problem));
    EXPECT_EQ("Read Me.txt", bytes);
    // "설명.txt" (Korean) needs a code page.
    fs::path korean = fs::u8path("\xEC\x84\xA4\xEB\xAA\x85.txt");
    EXPECT_FALSE(ascii.Encode(korean, &bytes, &problem));
    EXPECT_NE(std::string::npos, problem.find("--code-page")) << problem;

    NameEncoder cp949;
    ASSERT_EQ("", cp949.Start(949));
    ASSERT_TRUE(cp949.Encode(korean, &bytes, &problem)) << problem;
    EXPECT_EQ("\xBC\xB3\xB8\xED.txt", bytes);
    // "表" is 0x95 0x5C in code page 932: its second byte is a backslash.
    NameEncoder cp932;
    ASSERT_EQ("", cp932.Start(932));
    EXPECT_FALSE(cp932.Encode(fs::u8path("\xE8\xA1\xA8.txt"), &bytes, &problem));
    EXPECT_NE(std::string::npos, problem.find("backslash")) << problem;
    // Hangul has no form in the Western code page.
    NameEncoder cp1252;
    ASSERT_EQ("", cp1252.Start(1252));
    EXPECT_FALSE(cp1252.Encode(korean, &bytes, &problem));

    EXPECT_NE("", NameEncoder().Start(65001));
    EXPECT_NE("", NameEncoder().Start(437));
}

}  // namespace
