// Reading the recorded lists back, and the record of files already dealt with.
#include "removal_fixture.h"

#include "config/install_record.h"
#include "uninstall/removal.h"

using removal_fixture::Removal;

namespace {

std::vector<std::string> ReadAll(const char *list, int size = kMaxItemSize)
{
    std::vector<std::string> items;
    char item[kMaxItemSize];
    while (NextItem(list, item, size)) items.push_back(item);
    return items;
}

std::string HandledRecords()
{
    DWORD size = GetFileSize(gHandledFileList, NULL);
    std::string bytes(size, '\0');
    DWORD read = 0;
    SetFilePointer(gHandledFileList, 0, NULL, FILE_BEGIN);
    ReadFile(gHandledFileList, &bytes[0], size, &read, NULL);
    return bytes.substr(0, read);
}

}  // namespace

TEST_F(Removal, SourceFilesComeInStoredOrderAndOtherListsFromTheirLastItem)
{
    for (const char *path : {"C:\\App\\a.exe", "C:\\App\\b.dll*", ""}) RecordInstalledItem("SourceFile", NULL, path);
    for (const char *path : {"C:\\App", "C:\\App\\Data", "C:\\App\\Data\\Logs"}) RecordInstalledItem("Folder", NULL, path);
    RecordInstalledItem("RegistryValue", NULL, "2,Software\\Korvane,Version");
    WritePrivateProfileStringA("Folder", "2", NULL, gInstallRecordPath);  // a missing item reads empty
    SetFilePointer(gSourceFileList, 0, NULL, FILE_BEGIN);
    LoadRecordCounters();

    EXPECT_EQ((std::vector<std::string>{"C:\\App\\a.exe", "C:\\App\\b.dll*", ""}), ReadAll("SourceFile"));
    EXPECT_EQ((std::vector<std::string>{"C:\\App\\Data\\Logs", "", "C:\\App"}), ReadAll("Folder"));
    EXPECT_EQ(std::vector<std::string>{"2,Software\\Korvane,Version"}, ReadAll("RegistryValue"));
    EXPECT_EQ(0, gSourceFileCount);
    EXPECT_EQ(0, gFolderCount);
    // Each list is read once; a name that is no list has nothing.
    EXPECT_TRUE(ReadAll("Folder").empty());
    EXPECT_TRUE(ReadAll("Registry").empty());
    EXPECT_TRUE(ReadAll("sourcefile").empty());
}

TEST_F(Removal, ItemsAreCutAtTheListsLargestItemAndTheCallersBuffer)
{
    std::string subkey = "2," + std::string(600, 'k');
    std::string value = "2," + std::string(900, 'v');
    RecordInstalledItem("RegistrySubKey", NULL, subkey.c_str());
    RecordInstalledItem("RegistryValue", NULL, value.c_str());
    RecordInstalledItem("IniKey", NULL, value.c_str());
    RecordInstalledItem("Shortcut", NULL, value.c_str());
    LoadRecordCounters();

    EXPECT_EQ(std::vector<std::string>{subkey.substr(0, 529)}, ReadAll("RegistrySubKey"));
    EXPECT_EQ(std::vector<std::string>{value.substr(0, 789)}, ReadAll("RegistryValue"));
    EXPECT_EQ(std::vector<std::string>{value.substr(0, 99)}, ReadAll("IniKey", 100));
    EXPECT_EQ(std::vector<std::string>{value.substr(0, 259)}, ReadAll("Shortcut"));
}

TEST_F(Removal, ACutSourceFileListEndsTheListAndACountBelowZeroOrNoRecordReadsNothing)
{
    RecordInstalledItem("SourceFile", NULL, "C:\\App\\whole.txt");
    const char cut[] = "\x20" "C:\\App\\cu";  // a record of 32 bytes with only 9 of them written
    DWORD written;
    WriteFile(gSourceFileList, cut, sizeof cut - 1, &written, NULL);
    SetFilePointer(gSourceFileList, 0, NULL, FILE_BEGIN);
    gSourceFileCount = 5;
    EXPECT_EQ(std::vector<std::string>{"C:\\App\\whole.txt"}, ReadAll("SourceFile"));
    EXPECT_EQ(0, gSourceFileCount);

    RecordInstalledItem("Folder", NULL, "C:\\App");
    gFolderCount = -3;
    EXPECT_TRUE(ReadAll("Folder").empty());
    EXPECT_EQ(-3, gFolderCount);

    // A blank InstallRecord path would name WIN.INI to the profile functions.
    WriteProfileStringA("Folder", "1", "C:\\WINDOWS");
    gInstallRecordPath[0] = '\0';
    gFolderCount = 1;
    EXPECT_TRUE(ReadAll("Folder").empty());
}

TEST_F(Removal, HandledCheckRecordsEachPathOnceIgnoringCase)
{
    EXPECT_EQ(0, CheckHandledFile("C:\\App\\Readme.txt"));
    EXPECT_EQ(1, CheckHandledFile("c:\\app\\README.TXT"));
    EXPECT_EQ(0, CheckHandledFile("C:\\App\\Readme.tx"));
    EXPECT_EQ(1, CheckHandledFile("C:\\App\\Readme.txt"));
    EXPECT_EQ(std::string("\x11" "C:\\App\\Readme.txt" "\x10" "C:\\App\\Readme.tx"), HandledRecords());
}

// A record holds 255 bytes: a longer path is recorded by its short name, never cut into the
// name of another file.
TEST_F(Removal, HandledCheckRecordsALongPathByItsShortName)
{
    std::string folder = "C:\\" + std::string(100, 'a') + "\\" + std::string(100, 'b') + "\\";
    std::string first = folder + std::string(50, 'c') + ".tx1";   // 260 bytes with its NUL
    std::string second = folder + std::string(50, 'c') + ".tx2";  // the same first 258 bytes
    ASSERT_EQ(259u, first.size());
    MakeFile(first);
    MakeFile(second);
    char shortName[MAX_PATH];
    ASSERT_NE(0u, GetShortPathNameA(first.c_str(), shortName, MAX_PATH));

    EXPECT_EQ(0, CheckHandledFile(first.c_str()));
    EXPECT_EQ(1, CheckHandledFile(first.c_str()));
    EXPECT_EQ(0, CheckHandledFile(second.c_str()));
    EXPECT_EQ(1, CheckHandledFile(second.c_str()));
    EXPECT_EQ(char(strlen(shortName)) + std::string(shortName), HandledRecords().substr(0, strlen(shortName) + 1));

    // Without a short name that fits, the path is never taken as handled and never recorded.
    std::string missing = folder + std::string(50, 'd') + ".tx3";
    size_t before = HandledRecords().size();
    EXPECT_EQ(0, CheckHandledFile(missing.c_str()));
    EXPECT_EQ(0, CheckHandledFile(missing.c_str()));
    EXPECT_EQ(before, HandledRecords().size());
}
