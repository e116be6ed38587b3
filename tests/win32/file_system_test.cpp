// Tests of the file, version, folder-creation, registry and control-rectangle operations against the real API.
#include <windows.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "config/file_system.h"

namespace {

void RemoveTree(const std::string &path)
{
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((path + "\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            std::string name = found.cFileName;
            if (name == "." || name == "..")
                continue;
            std::string child = path + "\\" + name;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                RemoveTree(child);
            } else {
                // Read-only files are made writable first, since DeleteFileA does not remove them;
                // failures are ignored so that cleanup never stops a test.
                SetFileAttributesA(child.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileA(child.c_str());
            }
        } while (FindNextFileA(search, &found));
        FindClose(search);
    }
    RemoveDirectoryA(path.c_str());
}

// Makes path and its missing parents with plain CreateDirectoryA, independently of the code under test.
void MakeFolders(const std::string &path)
{
    // The search starts at index 3 to skip the backslash of the drive root "C:\". Each prefix
    // ending before a backslash is created in turn, and a folder that already exists just makes
    // that call fail harmlessly.
    for (size_t at = path.find('\\', 3); at != std::string::npos; at = path.find('\\', at + 1))
        CreateDirectoryA(path.substr(0, at).c_str(), NULL);
    CreateDirectoryA(path.c_str(), NULL);
}

void MakeFile(const std::string &path)
{
    // CREATE_ALWAYS truncates any earlier file, so each call leaves exactly 4 bytes.
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    ASSERT_NE(INVALID_HANDLE_VALUE, file) << path;
    DWORD written;
    ::WriteFile(file, "data", 4, &written, NULL);
    CloseHandle(file);
}

bool IsFolder(const std::string &path)
{
    DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::vector<std::string> WalkAll(const char *path)
{
    std::vector<std::string> created;
    // CreatePathLevels works like an iterator: the first call takes the path, and each NULL call
    // after it returns the next level it created, until it answers NULL.
    for (char *level = CreatePathLevels(path); level; level = CreatePathLevels(NULL))
        created.push_back(level);
    return created;
}

std::string TestFolder()
{
    char path[MAX_PATH];
    DWORD len = GetModuleFileNameA(NULL, path, MAX_PATH);
    std::string exe(path, len);
    // The folder of the running test executable, where the versioned.exe and unversioned.exe
    // fixtures lie.
    return exe.substr(0, exe.rfind('\\'));
}

const char kLevels[] = "C:\\KvLevels";

TEST(CreatePathLevels, CreatesEachMissingLevelOutermostFirst)
{
    RemoveTree(kLevels);
    MakeFolders("C:\\KvLevels\\A");
    const struct {
        const char *path;
        std::vector<std::string> created;
    } cases[] = {
        {"C:\\KvLevels\\A\\B\\C", {"C:\\KvLevels\\A\\B", "C:\\KvLevels\\A\\B\\C"}},
        {"C:\\KvLevels\\A\\B\\C", {}},
        {" C:\\KvLevels\\D\\E\\ ", {"C:\\KvLevels\\D", "C:\\KvLevels\\D\\E"}},
        {"C:KvLevels\\F", {"C:\\KvLevels\\F"}},
        {"C:\\", {}},
        {"C:", {}},
        {"", {}},
    };
    for (auto &c : cases)
        EXPECT_EQ(c.created, WalkAll(c.path)) << "path [" << c.path << "]";
    EXPECT_TRUE(IsFolder("C:\\KvLevels\\A\\B\\C"));
    EXPECT_TRUE(IsFolder("C:\\KvLevels\\D\\E"));
    EXPECT_TRUE(IsFolder("C:\\KvLevels\\F"));
}

TEST(CreatePathLevels, StopsAtTheFirstLevelItCannotCreate)
{
    RemoveTree(kLevels);
    MakeFolders(kLevels);
    MakeFile("C:\\KvLevels\\file");
    // The first missing level cannot be made because a file has that name. The walk answers NULL
    // at once, and continuing it answers NULL as well.
    EXPECT_EQ(nullptr, CreatePathLevels("C:\\KvLevels\\file\\sub\\deeper"));
    EXPECT_EQ(nullptr, CreatePathLevels(NULL));
    EXPECT_FALSE(IsFolder("C:\\KvLevels\\file\\sub"));
}

TEST(CreatePathLevels, WalksARelativePathFromTheCurrentFolder)
{
    RemoveTree(kLevels);
    MakeFolders(kLevels);
    char previous[MAX_PATH];
    GetCurrentDirectoryA(MAX_PATH, previous);
    ASSERT_TRUE(SetCurrentDirectoryA(kLevels));
    std::vector<std::string> created = WalkAll("rel\\sub");
    // The current folder is restored right after the walk, so the tests that follow run from where
    // they started.
    SetCurrentDirectoryA(previous);
    // A relative path yields relative level names, exactly as given.
    EXPECT_EQ((std::vector<std::string>{"rel", "rel\\sub"}), created);
    EXPECT_TRUE(IsFolder("C:\\KvLevels\\rel\\sub"));
}

TEST(CreatePathLevels, CreatesNothingForAPathWithOneLeadingBackslash)
{
    char previous[MAX_PATH];
    GetCurrentDirectoryA(MAX_PATH, previous);
    ASSERT_TRUE(SetCurrentDirectoryA("C:\\"));
    RemoveTree("C:\\KvSingle");
    // A path rooted at the current drive with one leading backslash creates no level at all.
    EXPECT_EQ(nullptr, CreatePathLevels("\\KvSingle\\A"));
    EXPECT_EQ(nullptr, CreatePathLevels(NULL));
    SetCurrentDirectoryA(previous);
    EXPECT_FALSE(IsFolder("C:\\KvSingle"));
}

// Wine serves \\server\share from the folder dosdevices\unc\server\share of its prefix.
std::string WineUncFolder()
{
    // These two functions are exported only by Wine's kernel32; on Windows both lookups fail, the
    // helper returns "", and the test is skipped.
    typedef char *(CDECL * ToUnix)(LPCWSTR);
    typedef WCHAR *(CDECL * ToDos)(LPCSTR);
    HMODULE kernel = GetModuleHandleA("kernel32.dll");
    ToUnix toUnix = (ToUnix)(void *)GetProcAddress(kernel, "wine_get_unix_file_name");
    ToDos toDos = (ToDos)(void *)GetProcAddress(kernel, "wine_get_dos_file_name");
    if (!toUnix || !toDos)
        return "";
    // Gives the Unix form of C:, a path containing "/dosdevices/"; its prefix is then used to
    // reach dosdevices/unc. The returned string is freed with HeapFree.
    char *drive = toUnix(L"C:\\");
    std::string unix = drive ? drive : "";
    HeapFree(GetProcessHeap(), 0, drive);
    size_t at = unix.rfind("/dosdevices/");
    if (at == std::string::npos)
        return "";
    WCHAR *dos = toDos((unix.substr(0, at) + "/dosdevices/unc").c_str());
    if (!dos)
        return "";
    char path[MAX_PATH];
    WideCharToMultiByte(CP_ACP, 0, dos, -1, path, MAX_PATH, NULL, NULL);
    HeapFree(GetProcessHeap(), 0, dos);
    return path;
}

TEST(CreatePathLevels, NeverCreatesTheServerOrShareOfAUncPath)
{
    std::string unc = WineUncFolder();
    if (unc.empty())
        GTEST_SKIP() << "needs Wine's mapping of UNC paths to the prefix";
    RemoveTree(unc + "\\kvserver");
    MakeFolders(unc + "\\kvserver\\kvshare");

    // Only the levels below the share are created and returned; the server and the share already
    // exist.
    EXPECT_EQ((std::vector<std::string>{"\\\\kvserver\\kvshare\\A", "\\\\kvserver\\kvshare\\A\\B"}),
              WalkAll("\\\\kvserver\\kvshare\\A\\B"));
    EXPECT_TRUE(IsFolder(unc + "\\kvserver\\kvshare\\A\\B"));

    RemoveTree(unc + "\\kvserver\\kvshare");
    // With the share gone, a path naming only a server and a share returns NULL and creates
    // neither of them.
    EXPECT_EQ(nullptr, CreatePathLevels("\\\\kvserver\\kvshare\\"));
    EXPECT_EQ(nullptr, CreatePathLevels("\\\\kvserver\\kvshare"));
    EXPECT_FALSE(IsFolder(unc + "\\kvserver\\kvshare"));
    RemoveTree(unc + "\\kvserver");
    EXPECT_EQ(nullptr, CreatePathLevels("\\\\kvserver"));
    EXPECT_FALSE(IsFolder(unc + "\\kvserver"));
}

TEST(FileAttributes, TellFilesFromFoldersAndMissingPaths)
{
    RemoveTree("C:\\KvAttr");
    MakeFolders("C:\\KvAttr\\sub");
    MakeFile("C:\\KvAttr\\file.txt");
    const struct {
        const char *path;
        int file, folder;
    } cases[] = {
        {"C:\\KvAttr\\file.txt", 1, 0},
        {"C:\\KvAttr\\file.txt\\", 1, 0},
        {" C:\\KvAttr\\file.txt\t", 1, 0},
        {"C:\\KvAttr\\sub", 0, 1},
        {"C:\\KvAttr\\sub\\", 0, 1},
        {"C:\\", 0, 1},
        {"C:\\KvAttr\\missing.txt", 0, 0},
        {"C:\\KvAttr\\missing\\file.txt", 0, 0},
        {"Q:\\no drive", 0, 0},
        {"", 0, 0},
    };
    for (auto &c : cases) {
        // A file is accepted with a trailing backslash or with surrounding whitespace. The drive
        // root counts as a folder, and an empty path counts as neither.
        EXPECT_EQ(c.file, FileExists(c.path)) << "path [" << c.path << "]";
        EXPECT_EQ(c.folder, FolderExists(c.path)) << "path [" << c.path << "]";
        // GetAttributes answers 0xFFFFFFFF for any path that is neither a file nor a folder.
        EXPECT_EQ(c.file || c.folder, GetAttributes(c.path) != 0xFFFFFFFF) << "path [" << c.path << "]";
    }
}

TEST(FileAttributes, SetAttributesAcceptsATrailingBackslash)
{
    RemoveTree("C:\\KvAttr");
    MakeFolders("C:\\KvAttr");
    MakeFile("C:\\KvAttr\\file.txt");
    // The trailing backslash and space are ignored, so the flag lands on the file itself.
    EXPECT_TRUE(SetAttributes("C:\\KvAttr\\file.txt\\ ", FILE_ATTRIBUTE_READONLY));
    EXPECT_TRUE(GetAttributes("C:\\KvAttr\\file.txt") & FILE_ATTRIBUTE_READONLY);
    EXPECT_TRUE(SetAttributes("C:\\KvAttr\\file.txt", FILE_ATTRIBUTE_NORMAL));
    EXPECT_FALSE(GetAttributes("C:\\KvAttr\\file.txt") & FILE_ATTRIBUTE_READONLY);
    EXPECT_FALSE(SetAttributes("C:\\KvAttr\\missing.txt", FILE_ATTRIBUTE_NORMAL));
}

TEST(GetFileVersion, ReadsTheFixedFileVersionOrAnswersAllOnes)
{
    const std::string folder = TestFolder();
    const struct {
        std::string path;
        int result;
        DWORD high, low;
    } cases[] = {
        {folder + "\\versioned.exe", 1, 0x00010002, 0x00030004},
        {folder + "\\unversioned.exe", 0, 0xFFFFFFFF, 0xFFFFFFFF},
        {folder + "\\missing.exe", 0, 0xFFFFFFFF, 0xFFFFFFFF},
        {"Q:\\no drive\\missing.exe", 0, 0xFFFFFFFF, 0xFFFFFFFF},
    };
    // Both fixtures must exist, so that a missing binary cannot pass as a file without a version.
    ASSERT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(cases[0].path.c_str())) << "fixture missing";
    ASSERT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(cases[1].path.c_str())) << "fixture missing";
    for (auto &c : cases) {
        // The outputs start at 0, so the all-ones results must be written by GetFileVersion
        // itself.
        DWORD high = 0, low = 0;
        EXPECT_EQ(c.result, GetFileVersion(c.path.c_str(), &high, &low)) << c.path;
        EXPECT_EQ(c.high, high) << c.path;
        EXPECT_EQ(c.low, low) << c.path;
    }
}

class ReadRegistryStringTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Removes what an earlier run may have left; if the key is not there, the call just fails.
        RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\KorvaneTests\\Strings");
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\KorvaneTests\\Strings", 0, NULL, 0,
                                                 KEY_ALL_ACCESS, NULL, &key_, NULL));
        // The sizes count the terminator where there is one: 6 for "hello", 15 for the
        // 14-character "%SystemRoot%\x". "Unterminated" stores 3 bytes with no terminator, and
        // "NoData" stores none.
        Set(NULL, REG_SZ, "default", 8);
        Set("Text", REG_SZ, "hello", 6);
        Set("Expand", REG_EXPAND_SZ, "%SystemRoot%\\x", 15);
        Set("Unterminated", REG_SZ, "abc", 3);
        Set("Empty", REG_SZ, "", 1);
        Set("NoData", REG_SZ, "", 0);
        Set("Binary", REG_BINARY, "abc", 4);
        DWORD number = 5;
        RegSetValueExA(key_, "Number", 0, REG_DWORD, (const BYTE *)&number, sizeof number);
    }
    void TearDown() override
    {
        RegCloseKey(key_);
        RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\KorvaneTests\\Strings");
    }
    void Set(const char *name, DWORD type, const char *data, DWORD size)
    {
        ASSERT_EQ(ERROR_SUCCESS, RegSetValueExA(key_, name, 0, type, (const BYTE *)data, size));
    }
    HKEY key_ = NULL;
};

TEST_F(ReadRegistryStringTest, ReadsStringsUnexpandedAndRefusesEverythingElse)
{
    const struct {
        const char *name;
        DWORD size;
        int result;
        const char *text;
    } cases[] = {
        {"Text", 260, 1, "hello"},
        {"Text", 6, 1, "hello"},
        {"Text", 5, 0, ""},
        {"Expand", 260, 1, "%SystemRoot%\\x"},
        {NULL, 260, 1, "default"},
        {"Unterminated", 260, 1, "abc"},
        {"Unterminated", 4, 1, "abc"},
        {"Unterminated", 3, 0, ""},
        {"Empty", 260, 1, ""},
        {"NoData", 260, 1, ""},
        {"Number", 260, 0, ""},
        {"Binary", 260, 0, ""},
        {"Missing", 260, 0, ""},
    };
    for (auto &c : cases) {
        char out[260];
        // Filling the buffer with 'x' means an unwritten or unterminated result cannot pass. Even
        // a failure must leave an empty, terminated string within size.
        memset(out, 'x', sizeof out);
        EXPECT_EQ(c.result, ReadRegistryString(key_, c.name, out, c.size)) << (c.name ? c.name : "(default)");
        EXPECT_EQ(c.text, std::string(out, strnlen(out, c.size))) << (c.name ? c.name : "(default)");
        EXPECT_LT(strnlen(out, c.size), (size_t)c.size) << "unterminated, " << (c.name ? c.name : "(default)");
    }
    // A null output buffer answers 0.
    EXPECT_EQ(0, ReadRegistryString(key_, "Text", NULL, 260));
}

TEST(ControlRectInClient, GivesTheControlRectangleInDialogCoordinates)
{
    HWND dialog = CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_BORDER, 100, 120, 300, 200, NULL, NULL, NULL, NULL);
    if (!dialog)
        GTEST_SKIP() << "windows cannot be created without a display";
    // The child is at 10,20 with size 30x40, so its rectangle in the popup's client coordinates is
    // 10,20,40,60; the popup's border does not shift client coordinates.
    CreateWindowExA(0, "STATIC", "", WS_CHILD, 10, 20, 30, 40, dialog, (HMENU)1008, NULL, NULL);

    RECT rect;
    EXPECT_EQ(1, ControlRectInClient(dialog, 1008, &rect));
    EXPECT_EQ(10, rect.left);
    EXPECT_EQ(20, rect.top);
    EXPECT_EQ(40, rect.right);
    EXPECT_EQ(60, rect.bottom);

    // The rectangle is filled with garbage first, so the emptying for a missing control id must
    // come from ControlRectInClient.
    memset(&rect, 0x55, sizeof rect);
    EXPECT_EQ(0, ControlRectInClient(dialog, 1009, &rect));
    EXPECT_TRUE(IsRectEmpty(&rect));
    DestroyWindow(dialog);
}

}  // namespace
