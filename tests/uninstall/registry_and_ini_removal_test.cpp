// Removal of recorded registry values and keys, and of INI keys with their emptied sections
// and files.
#include "removal_fixture.h"

#include "uninstall/removal.h"

using namespace removal_fixture;

namespace {

// Made under both HKEY_CURRENT_USER and HKEY_LOCAL_MACHINE, so a value deleted under one root can
// be told from the same value kept under the other.
const char kProduct[] = "Software\\KvRemoval";

// The whole INI file as text, for checks on lines the profile functions do not report, such as
// comments.
std::string Text(const std::string &path)
{
    std::vector<char> bytes = win32_test_files::Read(path);
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace

// An item reads root,subkey,value; root 1 names HKEY_CURRENT_USER and 2 HKEY_LOCAL_MACHINE. A
// missing key or value still gives 1; of these items only the blank one gives 0.
TEST_F(Removal, RegistryValuesAreDeletedByTheirItems)
{
    for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
        // Each root gets the default value and three named ones.
        for (const char *name : {"", "Version", "Path", "Other"}) SetValue(root, kProduct, name, REG_SZ, Sz("x"));
    }
    SetValue(HKEY_CURRENT_USER, "", "KvRootValue", REG_SZ, Sz("x"));

    EXPECT_EQ(1, RemoveRegistryValueItem("2,Software\\KvRemoval,Version"));
    EXPECT_EQ(1, RemoveRegistryValueItem("2,Software\\KvRemoval,"));   // the default value
    // A missing subkey and a missing key both give 1 and leave the HKEY_LOCAL_MACHINE Path value
    // alone.
    EXPECT_EQ(1, RemoveRegistryValueItem("1,Software\\KvRemoval\\Missing,Path"));
    EXPECT_EQ(1, RemoveRegistryValueItem("2,Software\\KvMissing,Path"));
    EXPECT_EQ(0, RemoveRegistryValueItem(" "));
    EXPECT_EQ("", Value(HKEY_LOCAL_MACHINE, kProduct, "Version"));
    EXPECT_EQ("", Value(HKEY_LOCAL_MACHINE, kProduct, ""));
    // Path stayed because both items naming it pointed at keys that do not exist.
    EXPECT_EQ(Sz("x"), Value(HKEY_LOCAL_MACHINE, kProduct, "Path"));

    // Passed over: roots outside 0 to 3, and a value of the root itself.
    for (const char *item : {"4,Software\\KvRemoval,Other", "-1,Software\\KvRemoval,Other", "x,Software\\KvRemoval,Other",
                             ",Software\\KvRemoval,Other", "1,,KvRootValue", "1, ,KvRootValue"}) {
        // Out-of-range, negative, non-numeric and blank roots, and an empty or all-space subkey,
        // are passed over with 1 and delete nothing.
        EXPECT_EQ(1, RemoveRegistryValueItem(item)) << item;
    }
    for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) EXPECT_EQ(Sz("x"), Value(root, kProduct, "Other"));
    EXPECT_EQ(Sz("x"), Value(HKEY_CURRENT_USER, "", "KvRootValue"));
}

TEST_F(Removal, ARegistrySubKeyItemDeletesTheKeyWithEverythingBelowIt)
{
    // KvTree2 starts with KvTree's name and must survive the removal of KvTree.
    for (const char *key : {"Software\\KvTree\\A\\B\\C", "Software\\KvTree\\A\\D", "Software\\KvTree\\E", "Software\\KvTree2"}) {
        SetValue(HKEY_CURRENT_USER, key, "Value", REG_SZ, Sz("x"));
    }
    // Keys whose path is longer than any key path buffer, made level by level: the tree is
    // walked by key handles.
    HKEY level = HKEY_CURRENT_USER;
    // Software\KvTree and two 250-character levels give a key path of 14 + 1 + 250 + 1 + 250 = 516
    // characters.
    for (const std::string &name : {std::string("Software\\KvTree"), std::string(250, 'L'), std::string(250, 'M')}) {
        HKEY next;
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(level, name.c_str(), 0, NULL, 0, KEY_ALL_ACCESS, NULL, &next, NULL));
        // Closes each handle once the next level is open, but never the predefined root.
        if (level != HKEY_CURRENT_USER) RegCloseKey(level);
        level = next;
    }
    RegCloseKey(level);

    // The whole tree goes, the long chain included; KvTree2 staying shows the match is by whole
    // key name.
    EXPECT_EQ(1, RemoveRegistrySubKeyItem("1,Software\\KvTree"));
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, "Software\\KvTree"));
    EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, "Software\\KvTree2"));
    // A key already gone still gives 1; only the blank item gives 0.
    EXPECT_EQ(1, RemoveRegistrySubKeyItem("1,Software\\KvTree"));  // already gone
    EXPECT_EQ(0, RemoveRegistrySubKeyItem(""));
}

TEST_F(Removal, ProtectedKeysAndRootsAreNeverDeleted)
{
    const std::string uninstall = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
    SetValue(HKEY_LOCAL_MACHINE, uninstall + "\\Other Product", "DisplayName", REG_SZ, Sz("Other"));
    SetValue(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\RunOnce\\Kv", "", REG_SZ, Sz("x"));
    SetValue(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs\\Kv", "", REG_SZ, Sz("x"));
    SetValue(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run", "Kv", REG_SZ, Sz("x"));
    for (HKEY root : {HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE, HKEY_USERS}) {
        SetValue(root, "KvProtected\\Sub", "", REG_SZ, Sz("x"));
    }
    // Protected keys in other spellings (case, leading or trailing backslash, surrounding spaces),
    // roots outside 0 to 3 including one beyond 32-bit range and a word, keys right below roots 1
    // to 3, and system keys with the keys above them.
    for (const char *item : {
             "2,SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall",
             "2,software\\microsoft\\windows\\currentversion\\runonce\\",
             "2,\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs",
             "2,SOFTWARE\\Microsoft\\Windows\\CurrentVersion",
             "2,SOFTWARE\\Microsoft",
             "2, SOFTWARE ",
             "1,Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce",
             "2,", "2,\\", "0, ", "4,KvProtected", "-1,KvProtected", "9999999999,KvProtected", "two,KvProtected",
             // keys right below the roots but HKEY_CLASSES_ROOT
             "1,KvProtected", "2,KvProtected\\", "3, KvProtected", "2,SYSTEM",
             // system keys that products add their own keys below, and the keys above them
             "0,CLSID", "0,typelib\\", "0,*", "2,SOFTWARE\\Classes\\CLSID", "2,SOFTWARE\\Classes",
             "2,SYSTEM\\CurrentControlSet\\Services", "2,SYSTEM\\CurrentControlSet",
             "2,SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run", "1,Software\\Microsoft\\Windows\\CurrentVersion\\App Paths",
         }) {
        // Each gives 1 while deleting nothing, as the checks below show.
        EXPECT_EQ(1, RemoveRegistrySubKeyItem(item)) << item;
    }
    EXPECT_EQ(Sz("Other"), Value(HKEY_LOCAL_MACHINE, uninstall + "\\Other Product", "DisplayName"));
    EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\RunOnce\\Kv"));
    EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs\\Kv"));
    EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, "SYSTEM\\CurrentControlSet\\Services"));
    EXPECT_TRUE(KeyExists(HKEY_CLASSES_ROOT, "CLSID"));
    EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, "SOFTWARE\\Classes\\CLSID"));
    EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run"));
    for (HKEY root : {HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE, HKEY_USERS}) {
        EXPECT_TRUE(KeyExists(root, "KvProtected\\Sub"));
    }

    // A product's own key below them goes, and so do file types below HKEY_CLASSES_ROOT.
    EXPECT_EQ(1, RemoveRegistrySubKeyItem("2,SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Other Product"));
    // A product's own key below the Uninstall key is not protected.
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, uninstall + "\\Other Product"));
    // Root 0 is HKEY_CLASSES_ROOT, whose keys right below it are not protected, so KvProtected
    // goes with its Sub.
    EXPECT_EQ(1, RemoveRegistrySubKeyItem("0,KvProtected"));
    // Root 3 is HKEY_USERS; Sub goes, but KvProtected, right below that root, stays.
    EXPECT_EQ(1, RemoveRegistrySubKeyItem("3,KvProtected\\Sub"));
    EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, "KvProtected"));
    EXPECT_TRUE(KeyExists(HKEY_USERS, "KvProtected"));
    EXPECT_FALSE(KeyExists(HKEY_USERS, "KvProtected\\Sub"));
    SetValue(HKEY_CLASSES_ROOT, "CLSID\\{0D5E2A41-7C1B-4B8E-9F3A-6E2B1C4D5A60}\\InprocServer32", "", REG_SZ, Sz("x"));
    // A class key below CLSID goes even though CLSID itself is protected.
    EXPECT_EQ(1, RemoveRegistrySubKeyItem("0,CLSID\\{0D5E2A41-7C1B-4B8E-9F3A-6E2B1C4D5A60}"));
    EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, "CLSID\\{0D5E2A41-7C1B-4B8E-9F3A-6E2B1C4D5A60}"));
}

TEST_F(Removal, IniKeysTakeTheirEmptiedSectionAndFileWithThem)
{
    // alone holds only the key, shared holds a second key in that section and a second section,
    // and annotated has a comment before its section.
    std::string alone = Path("alone.ini"), shared = Path("shared.ini"), annotated = Path("annotated.ini");
    WritePrivateProfileStringA("Korvane", "Path", "C:\\App", alone.c_str());
    WritePrivateProfileStringA("Korvane", "Path", "C:\\App", shared.c_str());
    WritePrivateProfileStringA("Korvane", "Mode", "1", shared.c_str());
    WritePrivateProfileStringA("Other", "Key", "1", shared.c_str());
    MakeFile(annotated, "; settings of the user\r\n[Korvane]\r\nPath=C:\\App\r\n");

    for (const std::string &file : {alone, shared, annotated}) {
        // Removing Path empties the only section of alone and of annotated, but not the Korvane
        // section of shared.
        EXPECT_EQ(1, RemoveIniKeyItem((file + ",Korvane,Path").c_str())) << file;
    }
    // alone, left with no section and no other text, is deleted.
    EXPECT_FALSE(Exists(alone));
    char value[64];
    GetPrivateProfileStringA("Korvane", "Mode", "", value, sizeof value, shared.c_str());
    EXPECT_STREQ("1", value);
    // Removing Mode empties Korvane in shared, so that section goes while Other keeps its key.
    EXPECT_EQ(1, RemoveIniKeyItem((shared + ",Korvane,Mode").c_str()));
    GetPrivateProfileStringA("Other", "Key", "", value, sizeof value, shared.c_str());
    EXPECT_STREQ("1", value);
    EXPECT_EQ(std::string::npos, Text(shared).find("[Korvane]"));
    // A file left without sections but with other text in it stays.
    EXPECT_EQ(0u, Text(annotated).find("; settings of the user"));
    // annotated is kept for its comment but loses the key.
    EXPECT_EQ(std::string::npos, Text(annotated).find("Path="));

    // A file that is not there is not made; a blank file name is WIN.INI.
    EXPECT_EQ(1, RemoveIniKeyItem((Path("missing.ini") + ",Korvane,Path").c_str()));
    EXPECT_FALSE(Exists(Path("missing.ini")));
    WriteProfileStringA("KvRemoval", "Key", "1");
    // The section held only this key, so it goes; asking for it with a NULL key name lists its
    // keys, and the empty list shows that, while win.ini itself stays.
    EXPECT_EQ(1, RemoveIniKeyItem(",KvRemoval,Key"));
    GetProfileStringA("KvRemoval", NULL, "", value, sizeof value);
    EXPECT_STREQ("", value);
    EXPECT_TRUE(Exists(std::string(gWindowsDir) + "\\win.ini"));
    // A blank item gives 0, unlike the missing file above, which gives 1.
    EXPECT_EQ(0, RemoveIniKeyItem(""));
}
