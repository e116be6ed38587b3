// Removal on the 9x family: files in use are deleted at the restart through NUL= lines of
// WININIT.INI, and a key goes with the keys below it.
#include <windows.h>

#include <string>

#include <gtest/gtest.h>

#include "config/path_macros.h"
#include "startup/run_state.h"
#include "support/held_files.h"
#include "support/win32_test_files.h"
#include "uninstall/removal.h"

namespace {

bool Exists(const std::string &path)
{
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string ShortPath(const std::string &path)
{
    // Empty when the short name cannot be had, which makes the searches below fail.
    char shortPath[MAX_PATH] = "";
    GetShortPathNameA(path.c_str(), shortPath, MAX_PATH);
    return shortPath;
}

}  // namespace

TEST(Removal9x, FilesInUseAreDeletedAtTheRestartThroughNulLinesOfWininit)
{
    // WININIT.INI is read from gWindowsDir below, so it is filled first.
    GetWindowsDirectoryA(gWindowsDir, kMaxPath);
    gRestartNeeded = 0;
    CreateDirectoryA("C:\\Program Files", NULL);
    CreateDirectoryA("C:\\Program Files\\Long Folder", NULL);
    const std::string first = "C:\\Program Files\\Long Folder\\Locked Library.dll";
    // Because the first path begins the second, the searches below take in "\nNUL=" and the line's
    // "\r\n", so that one path cannot match as part of the other.
    const std::string second = "C:\\Program Files\\Long Folder\\Locked Library.dll2";  // the first's name begins it
    held_files::Holders holders;
    for (const std::string &path : {first, second}) {
        ASSERT_TRUE(win32_test_files::Write(path, "in use"));
        holders.Hold(path);
    }
    // An unrelated [Rename] line that must still be there after both paths are added.
    WritePrivateProfileStringA("Rename", "C:\\OTHER.DLL", "C:\\OTHER.TMP", "WININIT.INI");

    // The longer path is added first, so an entry added later cannot be mistaken for one already
    // present.
    DeleteAtRestart(second.c_str());
    DeleteAtRestart(first.c_str());
    EXPECT_EQ(1, gRestartNeeded);
    std::vector<char> bytes = win32_test_files::Read(std::string(gWindowsDir) + "\\WININIT.INI");
    std::string text(bytes.begin(), bytes.end());
    size_t rename = text.find("[Rename]");
    ASSERT_NE(std::string::npos, rename) << text;
    EXPECT_NE(std::string::npos, text.find("\nNUL=" + ShortPath(first) + "\r\n", rename)) << text;
    EXPECT_NE(std::string::npos, text.find("\nNUL=" + ShortPath(second) + "\r\n", rename)) << text;
    EXPECT_NE(std::string::npos, text.find("C:\\OTHER.DLL=C:\\OTHER.TMP")) << text;
    EXPECT_EQ(std::string::npos, text.find("***")) << text;

    // The handles are released before the restart, so the files can be deleted then.
    holders.Release();
    held_files::RestartWindows();
    EXPECT_FALSE(Exists(first));
    EXPECT_FALSE(Exists(second));
}

TEST(Removal9x, ARegistrySubKeyItemDeletesTheKeysBelowIt)
{
    HKEY key;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\KvTree\\A\\B", 0, NULL, 0, KEY_ALL_ACCESS,
                                             NULL, &key, NULL));
    RegCloseKey(key);
    // Software\KvTree has a subkey A that itself has a subkey B; the item must remove the whole
    // tree, so the key can no longer be opened.
    EXPECT_EQ(1, RemoveRegistrySubKeyItem("1,Software\\KvTree"));
    EXPECT_NE(ERROR_SUCCESS, RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\KvTree", 0, KEY_READ, &key));
}
