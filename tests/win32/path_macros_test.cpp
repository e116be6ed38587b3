// Path macros expanded against set values, and the special folders found in the prefix.
#include <windows.h>
#include <shlobj.h>

#include <string>

#include <gtest/gtest.h>

#include "config/file_system.h"
#include "config/path_macros.h"

namespace {

// Copies value into one of the global path buffers, cut to kMaxPath characters including the
// terminator, which lstrcpynA always writes.
void Set(char *macro, const char *value)
{
    lstrcpynA(macro, value, kMaxPath);
}

// Gives every directory global a short known value before each test, so the expected expansions do
// not depend on the machine; the SpecialFolders tests below have no fixture and use the real
// system.
class PathMacros : public ::testing::Test {
protected:
    void SetUp() override
    {
        Set(gWindowsDir, "C:\\WINDOWS");
        Set(gWindowsDrive, "C:");
        Set(gSystemDir, "C:\\WINDOWS\\system");
        Set(gInstallDir, "C:\\");
        Set(gInstallDrive, "C:");
        Set(gTempDir, "C:\\TEMP");
        Set(gDesktopDir, "C:\\Desk");
        Set(gProgramMenuDir, "C:\\Menu\\Programs");
    }
};

// Expands a kMaxPath copy of text in place and returns it; ExpandPathMacros' return value goes to
// result, and the tests read it as whether a folder macro occurred.
std::string Expanded(const char *text, int *result)
{
    char buffer[kMaxPath];
    lstrcpynA(buffer, text, kMaxPath);
    *result = ExpandPathMacros(buffer);
    return buffer;
}

}  // namespace

TEST_F(PathMacros, ExpandToTheirValues)
{
    struct Case {
        const char *text;
        const char *expected;
        int folderMacro;   // whether a folder macro occurred
    } cases[] = {
        {"{WinDir}\\system", "C:\\WINDOWS\\system", 1},
        {"{WinDrive}\\foo", "C:\\foo", 1},
        {"{InstallDir}\\App", "C:\\App", 1},  // a drive root does not double the backslash
        {"{TempDir}|{TempDir}|{TempDir}", "C:\\TEMP|C:\\TEMP|C:\\TEMP", 1},
        {"{{}InstallDir}", "{InstallDir}", 0},
        {"{}}", "}", 0},
        {"{WinIni}", "", 0},
        {"{DeskTop}\\Demo.lnk", "C:\\Desk\\Demo.lnk", 0},
        {"{ProgramMenu}\\Demo", "C:\\Menu\\Programs\\Demo", 0},
        {"{windir}\\x", "{windir}\\x", 0},   // names are case-sensitive
        {"  ", "  ", 0},
        {"plain", "plain", 0},
    };
    // Each case checks the text and the flag separately; streaming c.text names the failing case
    // in the output.
    for (const Case &c : cases) {
        int result;
        EXPECT_EQ(c.expected, Expanded(c.text, &result)) << c.text;
        // Only zero against nonzero is compared, so any nonzero return counts as a folder macro.
        EXPECT_EQ(c.folderMacro, result != 0) << c.text;
    }
}

TEST_F(PathMacros, InstallDateIsTodaysLocalDate)
{
    SYSTEMTIME now;
    GetLocalTime(&now);
    char expected[32];
    // The expected form is the four-digit year, then the two-digit month and day, zero padded and
    // joined by hyphens, after the literal v that precedes the macro.
    wsprintfA(expected, "v%04d-%02d-%02d", now.wYear, now.wMonth, now.wDay);
    int result;
    EXPECT_EQ(expected, Expanded("v{InstallDate}", &result));
    // The date is not a folder macro, so the flag stays 0.
    EXPECT_EQ(0, result);
}

// Worked numbers: 200 characters, a backslash and another 200 make 401, but the result stops at
// 259, so the second value contributes only 58 characters.
TEST_F(PathMacros, ExpansionIsCutAt259Characters)
{
    Set(gInstallDir, std::string(200, 'd').c_str());
    int result;
    std::string expanded = Expanded("{InstallDir}\\{InstallDir}", &result);
    EXPECT_EQ(259u, expanded.size());
    EXPECT_EQ(std::string(200, 'd') + "\\" + std::string(58, 'd'), expanded);
}

TEST(SpecialFolders, ShellFoldersAreTheSystemsOwn)
{
    char folder[kMaxPath];
    // FindShellFolder returns 1 when it found the folder, and its result must equal the shell's
    // own path for the same CSIDL.
    ASSERT_EQ(1, FindShellFolder(CSIDL_DESKTOP, "Desktop", folder));
    EXPECT_EQ(1, FolderExists(folder));
    char expected[MAX_PATH];
    ASSERT_TRUE(SHGetSpecialFolderPathA(NULL, expected, CSIDL_DESKTOP, FALSE));
    EXPECT_STREQ(expected, folder);

    ASSERT_EQ(1, FindShellFolder(CSIDL_PROGRAMS, "Programs", folder));
    ASSERT_TRUE(SHGetSpecialFolderPathA(NULL, expected, CSIDL_PROGRAMS, FALSE));
    EXPECT_STREQ(expected, folder);

    // This suite has no fixture, so the real Windows folder is put into gWindowsDir before the
    // quick launch lookup runs.
    GetWindowsDirectoryA(gWindowsDir, kMaxPath);
    FindQuickLaunchFolder();
    EXPECT_EQ(1, FolderExists(gQuickLaunchDir)) << gQuickLaunchDir;
    EXPECT_NE(nullptr, strstr(gQuickLaunchDir, "\\Microsoft\\Internet Explorer\\Quick Launch"));
}

TEST(SpecialFolders, ProgramFilesComeFromTheRegistryElseBelowTheWindowsDrive)
{
    HKEY key;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion", 0,
                                           KEY_ALL_ACCESS, &key));
    const char stored[] = "C:\\Apps Here";
    // Writing under HKEY_LOCAL_MACHINE needs write access to that key; sizeof stored includes the
    // terminator, as REG_SZ data should.
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueExA(key, "ProgramFilesDir", 0, REG_SZ, (const BYTE *)stored, sizeof stored));
    // The registry value wins even though a drive is set; the folder it names is expected to exist
    // afterwards.
    Set(gWindowsDrive, "C:");
    FindProgramFilesFolder();
    EXPECT_STREQ("C:\\Apps Here", gProgramFilesDir);
    EXPECT_EQ(1, FolderExists("C:\\Apps Here"));

    // Deleting both values and the common files folder forces the fallbacks: the Program Files
    // folder below gWindowsDrive, and Common Files below that, which must exist after the call.
    RegDeleteValueA(key, "ProgramFilesDir");
    RegDeleteValueA(key, "CommonFilesDir");
    RegCloseKey(key);
    RemoveDirectoryA("C:\\Program Files\\Common Files");
    FindProgramFilesFolder();
    FindCommonFilesFolder();
    EXPECT_STREQ("C:\\Program Files", gProgramFilesDir);
    EXPECT_STREQ("C:\\Program Files\\Common Files", gCommonFilesDir);
    EXPECT_EQ(1, FolderExists(gCommonFilesDir));
}

TEST(SpecialFolders, TempFolderIsCreatedWhenMissingAndSkippedWhenImpossible)
{
    char folder[kMaxPath];
    // TEMP names a folder that does not exist yet, two levels deep and with a trailing backslash;
    // the result drops the backslash and the folder exists afterwards.
    SetEnvironmentVariableA("TEMP", "C:\\NewTemp\\Inner\\");
    SetEnvironmentVariableA("TMP", "C:\\OtherTemp");
    ASSERT_EQ(1, FindTempFolder(folder));
    EXPECT_STREQ("C:\\NewTemp\\Inner", folder);
    EXPECT_EQ(1, FolderExists(folder));

    // A TEMP below a file cannot be made: TMP is next.
    HANDLE file = CreateFileA("C:\\AFile", GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    // With a file at C:\AFile, no folder can be created below it, so TEMP fails and TMP is used.
    CloseHandle(file);
    SetEnvironmentVariableA("TEMP", "C:\\AFile\\Temp");
    ASSERT_EQ(1, FindTempFolder(folder));
    EXPECT_STREQ("C:\\OtherTemp", folder);

    // Neither: the Windows folder.
    SetEnvironmentVariableA("TMP", "   ");
    // A TMP of only spaces is not used either, so the result is the real Windows folder read here.
    GetWindowsDirectoryA(gWindowsDir, kMaxPath);
    ASSERT_EQ(1, FindTempFolder(folder));
    EXPECT_STREQ(gWindowsDir, folder);
}
