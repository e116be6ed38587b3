// INI items: keys read back from the files and WIN.INI, the Folder, IniFile and IniKey records,
// keep existing, permanent and failing items.
#include <windows.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "config/install_record.h"
#include "config/path_macros.h"
#include "install/ini_items.h"
#include "startup/run_state.h"
#include "support/record_lists.h"
#include "support/win32_test_files.h"

namespace {

using Texts = std::vector<std::string>;

// The key's value, or "<missing>".
std::string Key(const char *file, const char *section, const char *key)
{
    char value[1024];
    // A null file reads WIN.INI through GetProfileStringA; values longer than 1023 characters are
    // cut short.
    if (file) GetPrivateProfileStringA(section, key, "<missing>", value, sizeof value, file);
    else GetProfileStringA(section, key, "<missing>", value, sizeof value);
    return value;
}

class IniItems : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each test resets the three counters, so every record starts empty.
        lstrcpyA(gInstallInfoPath, "C:\\install.ini");
        lstrcpyA(gInstallRecordPath, "C:\\record.ini");
        lstrcpyA(gInstallDir, "C:\\App");
        gFolderCount = gIniFileCount = gIniKeyCount = 0;
    }

    void WriteItems(const Texts &items)
    {
        std::string text = "[Ini]\r\n";
        // Items become Ini1, Ini2 and so on in [Ini]; their fields are keep-existing flag,
        // permanent flag, file, section, key and value, and the value may itself hold commas.
        for (size_t i = 0; i < items.size(); i++) text += "Ini" + std::to_string(i + 1) + "=" + items[i] + "\r\n";
        ASSERT_TRUE(win32_test_files::Write(gInstallInfoPath, text));
    }
};

}  // namespace

// Each folder level the file needs is recorded, the file with permanent flag 0, and each key it
// received.
TEST_F(IniItems, NewFileGetsItsFoldersFileAndKeyRecorded)
{
    WriteItems({
        "0,0,{InstallDir}\\conf\\deep\\app.ini,Paths,Data,{InstallDir}\\data",
        "0,0,{InstallDir}\\conf\\deep\\app.ini,Paths,List,a, b,c",
    });
    EXPECT_EQ(1, InstallIniItems());
    EXPECT_EQ("C:\\App\\data", Key("C:\\App\\conf\\deep\\app.ini", "Paths", "Data"));
    EXPECT_EQ("a, b,c", Key("C:\\App\\conf\\deep\\app.ini", "Paths", "List"));
    EXPECT_EQ(Texts({"C:\\App", "C:\\App\\conf", "C:\\App\\conf\\deep"}), Records("Folder"));
    EXPECT_EQ(Texts({"C:\\App\\conf\\deep\\app.ini,0"}), Records("IniFile"));
    EXPECT_EQ(Texts({"C:\\App\\conf\\deep\\app.ini,Paths,Data", "C:\\App\\conf\\deep\\app.ini,Paths,List"}),
              Records("IniKey"));
}

// {WinIni} gives a blank file name, so the key is recorded with an empty file part and no folder
// or file record.
TEST_F(IniItems, BlankFileWritesWinIniAndRecordsOnlyTheKey)
{
    WriteItems({"0,0,{WinIni},KvSection,Mode,on"});
    EXPECT_EQ(1, InstallIniItems());
    EXPECT_EQ("on", Key(nullptr, "KvSection", "Mode"));
    EXPECT_EQ(Texts(), Records("Folder"));
    EXPECT_EQ(Texts(), Records("IniFile"));
    EXPECT_EQ(Texts({",KvSection,Mode"}), Records("IniKey"));
}

// A blank value counts as missing for keep-existing; an existing file gets no IniFile record, yet
// every item's key is recorded, kept and duplicate ones included.
TEST_F(IniItems, KeepExistingWritesOnlyMissingOrBlankKeys)
{
    ASSERT_TRUE(win32_test_files::Write("C:\\old.ini", "[S]\r\nSet=old\r\nBlank=  \r\n"));
    WriteItems({
        "1,0,C:\\old.ini,S,Set,new",
        "1,0,C:\\old.ini,S,Blank,filled",
        "1,0,C:\\old.ini,S,Missing,added",
        "0,0,C:\\old.ini,S,Replaced,x",
        "0,0,C:\\old.ini,S,Replaced,y",
    });
    EXPECT_EQ(1, InstallIniItems());
    EXPECT_EQ("old", Key("C:\\old.ini", "S", "Set"));
    EXPECT_EQ("filled", Key("C:\\old.ini", "S", "Blank"));
    EXPECT_EQ("added", Key("C:\\old.ini", "S", "Missing"));
    EXPECT_EQ("y", Key("C:\\old.ini", "S", "Replaced"));
    EXPECT_EQ(Texts(), Records("IniFile"));
    EXPECT_EQ(Texts({"C:\\old.ini,S,Set", "C:\\old.ini,S,Blank", "C:\\old.ini,S,Missing", "C:\\old.ini,S,Replaced",
                     "C:\\old.ini,S,Replaced"}),
              Records("IniKey"));
}

// Permanent items record their new file with flag 1 and no keys.
TEST_F(IniItems, PermanentItemsRecordTheirNewFileAsPermanentAndNoKey)
{
    WriteItems({
        "0,1,C:\\kept.ini,S,A,1",
        "0,1,C:\\kept.ini,S,B,2",
    });
    EXPECT_EQ(1, InstallIniItems());
    EXPECT_EQ("1", Key("C:\\kept.ini", "S", "A"));
    EXPECT_EQ("2", Key("C:\\kept.ini", "S", "B"));
    EXPECT_EQ(Texts({"C:\\kept.ini,1"}), Records("IniFile"));
    EXPECT_EQ(Texts(), Records("IniKey"));
}

TEST_F(IniItems, FailedWriteFailsThePhaseAndLaterItemsStillRun)
{
    // A file where a folder should be makes the first write fail; the phase returns 0 but the next
    // item still runs, and both files are recorded.
    ASSERT_TRUE(win32_test_files::Write("C:\\blocker", "a file where a folder should be"));
    WriteItems({
        "0,0,C:\\blocker\\sub\\lost.ini,S,K,v",
        "0,0,C:\\after.ini,S,K,v",
    });
    EXPECT_EQ(0, InstallIniItems());
    EXPECT_EQ("v", Key("C:\\after.ini", "S", "K"));
    EXPECT_EQ(Texts({"C:\\blocker\\sub\\lost.ini,0", "C:\\after.ini,0"}), Records("IniFile"));
}
