// Registering the uninstaller and writing the end-install information, checked in the registry,
// the shortcut files and the INI files they leave.
#include <windows.h>

#include <string>

#include <gtest/gtest.h>

#include "config/install_record.h"
#include "config/path_macros.h"
#include "config/settings.h"
#include "install/uninstall_registration.h"
#include "startup/run_state.h"
#include "support/win32_test_files.h"
#include "ui/message_table.h"

namespace {

// Both paths are opened under HKEY_LOCAL_MACHINE by the helpers below.
const char kUninstallKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
const char kRunOnceKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\RunOnce";

// Gives "" both for a missing value and for an empty one, so found tells them apart. A value over
// 1024 bytes fails the query and is reported as not found.
std::string RegistryString(const std::string &keyPath, const char *name, bool *found = nullptr)
{
    HKEY key;
    char value[1024] = "";
    DWORD size = sizeof value;
    bool ok = RegOpenKeyExA(HKEY_LOCAL_MACHINE, keyPath.c_str(), 0, KEY_QUERY_VALUE, &key) == ERROR_SUCCESS;
    if (ok) {
        ok = RegQueryValueExA(key, name, NULL, NULL, (BYTE *)value, &size) == ERROR_SUCCESS;
        RegCloseKey(key);
    }
    if (found) *found = ok;
    return ok ? value : "";
}

bool KeyExists(const std::string &keyPath)
{
    HKEY key;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, keyPath.c_str(), 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return false;
    RegCloseKey(key);
    return true;
}

// Creates the key if needed. The size includes the terminator. As an ASSERT in a void helper, a
// failure returns only from this function.
void SetValue(const std::string &keyPath, const char *name, const char *value)
{
    HKEY key;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_LOCAL_MACHINE, keyPath.c_str(), 0, NULL, 0, KEY_SET_VALUE, NULL, &key, NULL));
    RegSetValueExA(key, name, 0, REG_SZ, (const BYTE *)value, lstrlenA(value) + 1);
    RegCloseKey(key);
}

// Reads from the install record and gives "" when the key is missing.
std::string Record(const char *section, const char *key)
{
    char value[kMaxPath];
    SettingsReadString(section, key, "", value, kMaxPath, gInstallRecordPath);
    return value;
}

class UninstallRegistration : public ::testing::Test {
protected:
    void SetUp() override
    {
        CoInitialize(NULL);
        GetWindowsDirectoryA(gWindowsDir, kMaxPath);
        // The temp folder is C:\, and the install folder contains a blank, so quoting of paths is
        // exercised.
        lstrcpyA(gTempDir, "C:\\");
        lstrcpyA(gInstallDir, "C:\\Demo App");
        CreateDirectoryA(gInstallDir, NULL);
        lstrcpyA(gProgramMenuDir, "C:\\Menu\\Programs");
        lstrcpyA(gInstallInfoPath, "C:\\kvii.ini");
        lstrcpyA(gInstallRecordPath, "C:\\record.ini");
        lstrcpyA(gEndInstallInfoPath, "C:\\endinstall.ini");
        lstrcpyA(gTitle, "Demo");
        lstrcpyA(gWizardStamp, "Demo 1.0");
        gSourceFileList = CreateFileA("C:\\sources.bin", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, NULL, CREATE_ALWAYS, 0, NULL);
        gLanguage = 1;
        gRestartNeeded = 0;
        gWizardBitmap = nullptr;
    }
    void TearDown() override
    {
        CloseHandle(gSourceFileList);
        gSourceFileList = INVALID_HANDLE_VALUE;
    }
    // Writes straight to the install information file that RegisterUninstaller and
    // WriteEndInstallInfo read.
    void Set(const char *section, const char *key, const char *value)
    {
        WritePrivateProfileStringA(section, key, value, gInstallInfoPath);
    }
};

}  // namespace

TEST_F(UninstallRegistration, ControlPanelEntryOnlyWritesTheKeyWithTheInformationFileInTheInstallFolder)
{
    Set("Uninstall", "CPLUninstallName", "Demo Application");
    Set("Uninstall", "UninstallType", "2");
    ASSERT_EQ(1, RegisterUninstaller());

    std::string info = gUninstallInfoPath;
    // The information file's name is made in the install folder, starting with KVU and ending in
    // .inf. RegisterUninstaller does not create the file itself.
    EXPECT_EQ(0u, info.find("C:\\Demo App\\KVU")) << info;
    EXPECT_EQ(".inf", info.substr(info.size() - 4));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(info.c_str()));
    // The key is named after gTitle, "Demo", and not after the display name.
    std::string key = std::string(kUninstallKey) + "\\Demo";
    EXPECT_EQ("Demo Application", RegistryString(key, "DisplayName"));
    // The uninstaller path is quoted and followed by -U, with the information file's path appended
    // directly.
    EXPECT_EQ("\"" + std::string(gWindowsDir) + "\\KVinst28.exe\" -U" + info, RegistryString(key, "UninstallString"));
    EXPECT_EQ("2", Record("General", "UninstallType"));
    // No uninstall shortcut was asked for, so no shortcut count is recorded.
    EXPECT_EQ("", Record("Shortcut", "ShortcutCount"));
}

TEST_F(UninstallRegistration, ShortcutOnlyCreatesTheUninstallShortcutAndNoKey)
{
    // The value is a folder and a name separated by a comma, and the folder's macro is expanded.
    Set("Uninstall", "UninstallShortcutName", "{ProgramMenu}\\Demo,Uninstall Demo");
    ASSERT_EQ(1, RegisterUninstaller());
    EXPECT_FALSE(KeyExists(std::string(kUninstallKey) + "\\Demo"));
    EXPECT_EQ("C:\\Menu\\Programs\\Demo\\Uninstall Demo.LNK", Record("Shortcut", "1"));
    // The file is found through a lowercase .lnk because file name lookup ignores case.
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA("C:\\Menu\\Programs\\Demo\\Uninstall Demo.lnk"));
}

TEST_F(UninstallRegistration, ABlankTitleTouchesNeitherTheUninstallRootNorTheRunOnceKey)
{
    // The other product's key and the two RunOnce values are seeded so that any action on a blank
    // name would show. One of the values is the unnamed default value.
    SetValue(std::string(kUninstallKey) + "\\Other Product", "DisplayName", "Other");
    SetValue(kRunOnceKey, "", "unnamed");
    SetValue(kRunOnceKey, "Other Product", "other");
    lstrcpyA(gTitle, "  ");
    Set("Uninstall", "CPLUninstallName", "Nameless");

    ClearPreviousRunOnceValue();
    ClearPreviousUninstallKey();
    // A title of blanks only makes registration fail, and the clearing calls leave the registry
    // alone.
    EXPECT_EQ(0, RegisterUninstaller());
    gRestartNeeded = 1;
    EXPECT_EQ(0, WriteEndInstallInfo());

    EXPECT_EQ("Other", RegistryString(std::string(kUninstallKey) + "\\Other Product", "DisplayName"));
    EXPECT_EQ("unnamed", RegistryString(kRunOnceKey, ""));
    EXPECT_EQ("other", RegistryString(kRunOnceKey, "Other Product"));
}

TEST_F(UninstallRegistration, ClearsWhatAnEarlierInstallationOfTheSameTitleLeft)
{
    SetValue(std::string(kUninstallKey) + "\\Demo", "DisplayName", "Old");
    SetValue(kRunOnceKey, "Demo", "old command");
    SetValue(kRunOnceKey, "Other Product", "other");
    ClearPreviousRunOnceValue();
    ClearPreviousUninstallKey();
    EXPECT_FALSE(KeyExists(std::string(kUninstallKey) + "\\Demo"));
    // found starts true, so the test passes only if RegistryString sets it to false.
    bool found = true;
    RegistryString(kRunOnceKey, "Demo", &found);
    EXPECT_FALSE(found);
    // Only the value named after the title is removed; the other product's value survives.
    EXPECT_EQ("other", RegistryString(kRunOnceKey, "Other Product"));
}

TEST_F(UninstallRegistration, EndInstallInformationWithoutARestart)
{
    Set("Shortcut", "ProgramGroupName", "Demo");
    Set("Run", "RunAppPath", "{InstallDir}\\demo.exe");
    Set("Run", "RunAppArg", "/first {InstallDir}");
    Set("Info", "PostInfoPath", "http://example.invalid/");
    Set("Info", "AllowCancelPostInfo", "0");
    ASSERT_EQ(1, WriteEndInstallInfo());
    // The "(none)" default tells a missing entry apart from an empty one.
    auto End = [](const char *section, const char *key) {
        char value[kMaxPath];
        GetPrivateProfileStringA(section, key, "(none)", value, kMaxPath, gEndInstallInfoPath);
        return std::string(value);
    };
    EXPECT_EQ("Demo", End("General", "Title"));
    EXPECT_EQ("1", End("General", "Language"));
    // The group folder is the program menu folder plus ProgramGroupName.
    EXPECT_EQ("C:\\Menu\\Programs\\Demo", End("General", "ProgramGroupFolder"));
    EXPECT_EQ("C:\\Demo App\\demo.exe", End("Run", "RunAppPath"));
    EXPECT_EQ("/first C:\\Demo App", End("Run", "RunAppArg"));
    // AllowCancelRunApp was never set in the install information, and it is written as "1".
    EXPECT_EQ("1", End("Run", "AllowCancelRunApp"));
    EXPECT_EQ("http://example.invalid/", End("Info", "PostInfoPath"));
    EXPECT_EQ("0", End("Info", "AllowCancelPostInfo"));
    EXPECT_EQ("Demo 1.0", End("Window", "WizardStamp"));
    // Without a bitmap, no WizardBitmap entry is written.
    EXPECT_EQ("(none)", End("Window", "WizardBitmap"));
    bool found = true;
    RegistryString(kRunOnceKey, "Demo", &found);
    // Without a restart, no RunOnce value is made.
    EXPECT_FALSE(found);
    EXPECT_EQ(0, gSourceFileCount);
}

TEST_F(UninstallRegistration, WithARestartTheRunOnceEntryAndABitmapCopyAreMadeAndRecorded)
{
    static uint8_t bitmap[] = {'K', 'V', 1, 2, 3, 4, 5};
    gWizardBitmap = bitmap;
    gWizardBitmapSize = sizeof bitmap;
    gRestartNeeded = 1;
    gSourceFileCount = 0;
    ASSERT_EQ(1, WriteEndInstallInfo());

    char module[MAX_PATH];
    GetModuleFileNameA(NULL, module, MAX_PATH);
    // The RunOnce command is the running module's quoted path followed by -i and the end-install
    // file's path. Here that module is the test executable.
    EXPECT_EQ("\"" + std::string(module) + "\" -iC:\\endinstall.ini", RegistryString(kRunOnceKey, "Demo"));
    char copy[kMaxPath];
    GetPrivateProfileStringA("Window", "WizardBitmap", "", copy, kMaxPath, gEndInstallInfoPath);
    // The entry holds the path of the bitmap copy, whose bytes must equal the seven given.
    std::vector<char> bytes = win32_test_files::Read(copy);
    EXPECT_EQ(std::string((const char *)bitmap, sizeof bitmap), std::string(bytes.begin(), bytes.end()));
    EXPECT_EQ(2, gSourceFileCount);   // the bitmap copy and the end-install information
}
