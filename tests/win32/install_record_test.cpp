// The InstallRecord under Wine: numbered lists, counters, shell folder de-duplication, the SourceFileList.
#include <windows.h>

#include <string>

#include <gtest/gtest.h>

#include "config/install_record.h"
#include "config/settings.h"

namespace {

struct ListCase {
    const char *section;
    long *counter;
};

const ListCase kInstallRecordLists[] = {
    {"Folder", &gFolderCount},
    {"MiscFile", &gMiscFileCount},
    {"Shortcut", &gShortcutCount},
    {"ShellFolder", &gShellFolderCount},
    {"RegistrySubKey", &gRegistrySubKeyCount},
    {"RegistryValue", &gRegistryValueCount},
    {"IniFile", &gIniFileCount},
    {"IniKey", &gIniKeyCount},
    {"SourceFile", &gSourceFileCount},
};

// A fresh InstallRecord and SourceFileList for each test, with every counter at 0.
class InstallRecordTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The test name becomes part of two file names, so each test gets its own record file and
        // its own source list file.
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Any character that is not a letter or digit becomes '_', so no character of the test
        // name can change the meaning of the path.
        for (char &c : name)
            if (!isalnum((unsigned char)c))
                c = '_';
        std::string record = "C:\\kvrecord_" + name + ".ini";
        listPath_ = "C:\\kvrecord_" + name + ".bin";
        // lstrcpynA copies at most kMaxPath characters including the terminator, so an over-long
        // name is cut short rather than overrunning gInstallRecordPath.
        lstrcpynA(gInstallRecordPath, record.c_str(), kMaxPath);
        // The record file is flushed and then deleted, so every test starts without keys left by
        // an earlier run.
        SettingsFlush(gInstallRecordPath);
        DeleteFileA(gInstallRecordPath);
        // Counters are reset before each test; CountsContinueFromLoadedCounter depends on every
        // counter it does not set itself being 0.
        for (const ListCase &list : kInstallRecordLists)
            *list.counter = 0;
        // CREATE_ALWAYS empties any list file left over from before. FILE_SHARE_READ lets
        // ListBytes open the same file for reading while this handle stays open.
        gSourceFileList = CreateFileA(listPath_.c_str(), GENERIC_READ | GENERIC_WRITE,
                                      FILE_SHARE_READ, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
        // A failed ASSERT in SetUp ends the test before its body runs.
        ASSERT_NE(INVALID_HANDLE_VALUE, gSourceFileList);
    }

    // The handle is closed only when valid and then set to INVALID_HANDLE_VALUE, so a test that
    // has already closed it, as MissingSourceFileListIsIgnored does, is not closed twice.
    void TearDown() override
    {
        if (gSourceFileList != INVALID_HANDLE_VALUE)
            CloseHandle(gSourceFileList);
        gSourceFileList = INVALID_HANDLE_VALUE;
    }

    // The "<missing>" default tells an absent key apart from a key whose value is empty; values
    // longer than the buffer come back truncated.
    std::string Read(const char *section, const char *key)
    {
        char buffer[1024];
        GetPrivateProfileStringA(section, key, "<missing>", buffer, sizeof buffer, gInstallRecordPath);
        return buffer;
    }

    // The key names of a section, separated by spaces.
    std::string Keys(const char *section)
    {
        char buffer[1024] = {0};
        // With a NULL key the call fills the buffer with the section's key names, each ending in
        // NUL, and returns their length without the final extra NUL.
        DWORD n = GetPrivateProfileStringA(section, NULL, "", buffer, sizeof buffer, gInstallRecordPath);
        std::string keys;
        // Each step skips past one name and its NUL and stops at n or at an empty name;
        // "FolderCount\0001\0002\0003\000\000" becomes "FolderCount 1 2 3", in file order.
        for (const char *p = buffer; p < buffer + n && *p; p += strlen(p) + 1)
            keys += (keys.empty() ? "" : " ") + std::string(p);
        return keys;
    }

    // Returns the whole list file, read through a second handle opened by path, so the file
    // pointer of gSourceFileList is not moved by the read.
    std::string ListBytes()
    {
        std::string bytes;
        // FILE_SHARE_WRITE is needed because gSourceFileList is still open for writing.
        HANDLE h = CreateFileA(listPath_.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                               NULL, OPEN_EXISTING, 0, NULL);
        if (h == INVALID_HANDLE_VALUE) {
            // A non-fatal failure is recorded and the test goes on with an empty result.
            ADD_FAILURE() << "cannot open " << listPath_;
            return bytes;
        }
        char chunk[4096];
        DWORD got;
        // Reading stops on an error or at end of file, where ReadFile succeeds with zero bytes.
        while (ReadFile(h, chunk, sizeof chunk, &got, NULL) && got)
            bytes.append(chunk, got);
        CloseHandle(h);
        return bytes;
    }

    std::string listPath_;
};

// The expected list entry for a path: one length byte, then the path without a terminator.
// "C:\a.txt" has 8 characters and gives the 9 bytes "\x08C:\a.txt"; a 255-character path gives a
// first byte of '\xff'.
std::string Record(const std::string &path)
{
    return std::string(1, (char)path.size()) + path;
}

TEST_F(InstallRecordTest, FoldersAreNumberedInRecordingOrderAfterTheirCount)
{
    EXPECT_EQ(1, RecordInstalledItem("Folder", NULL, "C:\\Korvane"));
    EXPECT_EQ(1, RecordInstalledItem("Folder", NULL, "C:\\Korvane\\bin"));
    // The key passed for a list section is not used; the third folder is still stored under "3".
    EXPECT_EQ(1, RecordInstalledItem("Folder", "Ignored", "C:\\Korvane\\bin\\lib"));

    EXPECT_EQ(3, gFolderCount);
    // The count key comes before the numbered keys in the section.
    EXPECT_EQ("FolderCount 1 2 3", Keys("Folder"));
    EXPECT_EQ("3", Read("Folder", "FolderCount"));
    EXPECT_EQ("C:\\Korvane", Read("Folder", "1"));
    EXPECT_EQ("C:\\Korvane\\bin", Read("Folder", "2"));
    EXPECT_EQ("C:\\Korvane\\bin\\lib", Read("Folder", "3"));
}

// SourceFile is skipped because its items go to the list file, not to numbered keys; the two
// checks after the loop show no other list wrote to the list file or moved its counter.
TEST_F(InstallRecordTest, EachListKeepsItsOwnCounterAndCountKey)
{
    for (const ListCase &list : kInstallRecordLists) {
        if (!strcmp(list.section, "SourceFile"))
            continue;
        SCOPED_TRACE(list.section);
        std::string first = std::string(list.section) + " first";
        std::string second = std::string(list.section) + " second";
        RecordInstalledItem(list.section, NULL, first.c_str());
        RecordInstalledItem(list.section, NULL, second.c_str());

        std::string countKey = std::string(list.section) + "Count";
        EXPECT_EQ(2, *list.counter);
        EXPECT_EQ(countKey + " 1 2", Keys(list.section));
        EXPECT_EQ("2", Read(list.section, countKey.c_str()));
        EXPECT_EQ(first, Read(list.section, "1"));
        EXPECT_EQ(second, Read(list.section, "2"));
    }
    EXPECT_EQ(0, gSourceFileCount);
    EXPECT_EQ("", ListBytes());
}

// With the counter loaded at 4, the new item is stored as "5" and the count key is rewritten as 5.
TEST_F(InstallRecordTest, CountsContinueFromLoadedCounter)
{
    gIniKeyCount = 4;
    RecordInstalledItem("IniKey", NULL, "item");
    EXPECT_EQ(5, gIniKeyCount);
    EXPECT_EQ("5", Read("IniKey", "IniKeyCount"));
    EXPECT_EQ("item", Read("IniKey", "5"));
}

TEST_F(InstallRecordTest, ShellFolderIsRecordedOnceIgnoringCase)
{
    // The repeated spellings on the second and fourth calls still return 1 but add nothing; the
    // first spelling is the one kept.
    EXPECT_EQ(1, RecordInstalledItem("ShellFolder", NULL, "C:\\Start Menu\\Korvane"));
    EXPECT_EQ(1, RecordInstalledItem("ShellFolder", NULL, "c:\\start menu\\KORVANE"));
    EXPECT_EQ(1, RecordInstalledItem("ShellFolder", NULL, "C:\\Desktop"));
    EXPECT_EQ(1, RecordInstalledItem("ShellFolder", NULL, "C:\\DESKTOP"));

    EXPECT_EQ(2, gShellFolderCount);
    EXPECT_EQ("ShellFolderCount 1 2", Keys("ShellFolder"));
    EXPECT_EQ("C:\\Start Menu\\Korvane", Read("ShellFolder", "1"));
    EXPECT_EQ("C:\\Desktop", Read("ShellFolder", "2"));
}

// Unlike ShellFolder, the Folder list keeps repeated paths.
TEST_F(InstallRecordTest, DuplicateFoldersAreAllRecorded)
{
    RecordInstalledItem("Folder", NULL, "C:\\Korvane");
    RecordInstalledItem("Folder", NULL, "C:\\Korvane");
    EXPECT_EQ(2, gFolderCount);
    EXPECT_EQ("C:\\Korvane", Read("Folder", "1"));
    EXPECT_EQ("C:\\Korvane", Read("Folder", "2"));
}

TEST_F(InstallRecordTest, OtherSectionsGetPlainKeys)
{
    // Sections outside the list set are written under the key given, with no counter.
    EXPECT_EQ(1, RecordInstalledItem("General", "UninstallType", "2"));
    EXPECT_EQ(1, RecordInstalledItem("UninstallSilentTool", "Path", "\"C:\\Tools\\clean.exe\""));
    // Section names are matched exactly: "folder" is not the [Folder] list.
    EXPECT_EQ(1, RecordInstalledItem("folder", "Note", "C:\\x"));

    EXPECT_EQ("UninstallType", Keys("General"));
    EXPECT_EQ("2", Read("General", "UninstallType"));
    EXPECT_EQ("\"C:\\Tools\\clean.exe\"", Read("UninstallSilentTool", "Path"));
    EXPECT_EQ("Note", Keys("Folder"));
    for (const ListCase &list : kInstallRecordLists)
        EXPECT_EQ(0, *list.counter) << list.section;
}

TEST_F(InstallRecordTest, SourceFilesGoToTheListWithLengthBytes)
{
    // Lengths 12, 0, 255 and 12 give 13 + 1 + 256 + 13 = 283 bytes; the empty path is a single
    // zero byte.
    const std::string paths[] = {
        "C:\\App\\a.exe",
        "",
        std::string("C:\\") + std::string(252, 'p'),
        "C:\\App\\b.dll",
    };
    // These ASSERTs keep the byte arithmetic below true.
    ASSERT_EQ(12u, paths[0].size());
    ASSERT_EQ(255u, paths[2].size());
    std::string expected;
    for (const std::string &path : paths) {
        EXPECT_EQ(1, RecordInstalledItem("SourceFile", NULL, path.c_str()));
        expected += Record(path);
    }

    std::string bytes = ListBytes();
    ASSERT_EQ(13u + 1 + 256 + 13, bytes.size());
    EXPECT_EQ(std::string("\x0c" "C:\\App\\a.exe", 13), bytes.substr(0, 13));
    EXPECT_EQ(std::string(1, '\0'), bytes.substr(13, 1));
    EXPECT_EQ('\xff', bytes[14]);
    EXPECT_EQ(expected, bytes);
    EXPECT_EQ(4, gSourceFileCount);
    // Source files add only the count key to the section, never numbered keys.
    EXPECT_EQ("SourceFileCount", Keys("SourceFile"));
    EXPECT_EQ("4", Read("SourceFile", "SourceFileCount"));
}

TEST_F(InstallRecordTest, SourcePathTooLongForLengthByteIsRefusedAndNotRecorded)
{
    EXPECT_EQ(1, RecordInstalledItem("SourceFile", NULL, "C:\\a.txt"));
    // Each length from 256 up is too large for one byte; 256 would otherwise come out as a 0 byte.
    // Each refused call returns 0 and leaves the counter, the count key and the list untouched.
    for (size_t length : {256u, 257u, 511u, 1000u}) {
        SCOPED_TRACE(length);
        std::string path = "C:\\" + std::string(length - 3, 'q');
        EXPECT_EQ(0, RecordInstalledItem("SourceFile", NULL, path.c_str()));
    }
    EXPECT_EQ(1, gSourceFileCount);
    EXPECT_EQ("1", Read("SourceFile", "SourceFileCount"));
    EXPECT_EQ(Record("C:\\a.txt"), ListBytes());

    // A later path that fits is still appended right after the last accepted entry.
    EXPECT_EQ(1, RecordInstalledItem("SourceFile", NULL, "C:\\b.txt"));
    EXPECT_EQ(2, gSourceFileCount);
    EXPECT_EQ(Record("C:\\a.txt") + Record("C:\\b.txt"), ListBytes());
}

TEST_F(InstallRecordTest, SourceFileIsAppendedAfterTheListWasRead)
{
    RecordInstalledItem("SourceFile", NULL, "C:\\first");
    // After this read the file pointer sits at offset 1, yet the second item still lands after the
    // first rather than over it.
    SetFilePointer(gSourceFileList, 0, NULL, FILE_BEGIN);
    char byte;
    DWORD got;
    ASSERT_TRUE(ReadFile(gSourceFileList, &byte, 1, &got, NULL));
    RecordInstalledItem("SourceFile", NULL, "C:\\second");
    EXPECT_EQ(Record("C:\\first") + Record("C:\\second"), ListBytes());
}

TEST_F(InstallRecordTest, MissingSourceFileListIsIgnored)
{
    CloseHandle(gSourceFileList);
    gSourceFileList = INVALID_HANDLE_VALUE;
    // With no list handle the call still returns 1, and the counter and count key still advance.
    EXPECT_EQ(1, RecordInstalledItem("SourceFile", NULL, "C:\\a.txt"));
    EXPECT_EQ(1, gSourceFileCount);
    EXPECT_EQ("1", Read("SourceFile", "SourceFileCount"));
}

}  // namespace
