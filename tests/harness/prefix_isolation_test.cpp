// Proves the Wine harness: a test may write the registry, C:\ and INI files, and the next
// test starts from a clean copy of the template prefix that has none of it.
#include <windows.h>

#include <gtest/gtest.h>

namespace {

const char kKey[] = "Software\\KorvaneHarness";
const char kFile[] = "C:\\kv_harness_marker.txt";
const char kIni[] = "C:\\kv_harness.ini";

bool RegistryMarkerExists()
{
    HKEY key;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    RegCloseKey(key);
    return true;
}

bool IniMarkerExists()
{
    char value[64];
    // The default is empty, so a missing file, section or key leaves value empty and only a
    // written "present" makes this true.
    GetPrivateProfileStringA("Harness", "Marker", "", value, sizeof value, kIni);
    return strcmp(value, "present") == 0;
}

bool WinIniMarkerExists()
{
    char value[64];
    GetProfileStringA("KorvaneHarness", "Marker", "", value, sizeof value);
    return strcmp(value, "present") == 0;
}

}  // namespace

TEST(Harness, WritesRegistryFileAndIni)
{
    HKEY key;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_LOCAL_MACHINE, kKey, 0, nullptr, 0, KEY_WRITE,
                                             nullptr, &key, nullptr));
    // The length 8 counts "present" together with its terminating NUL, as REG_SZ data carries it.
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueExA(key, "Marker", 0, REG_SZ,
                                            reinterpret_cast<const BYTE*>("present"), 8));
    RegCloseKey(key);

    // CREATE_NEW fails when the file already exists, so a marker left behind by an earlier run
    // stops this test here.
    HANDLE file = CreateFileA(kFile, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(file, "marker", 6, &written, nullptr));
    CloseHandle(file);

    ASSERT_TRUE(WritePrivateProfileStringA("Harness", "Marker", "present", kIni));
    ASSERT_TRUE(WriteProfileStringA("KorvaneHarness", "Marker", "present"));
    // All-null arguments flush the cached profile writes, so both INI files are on disk before the
    // prefix is judged.
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, kIni);
    WriteProfileStringA(nullptr, nullptr, nullptr);

    EXPECT_TRUE(RegistryMarkerExists());
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(kFile));
    EXPECT_TRUE(IniMarkerExists());
    EXPECT_TRUE(WinIniMarkerExists());
}

// This only proves isolation when it runs after WritesRegistryFileAndIni in a fresh copy of the
// prefix; in the same prefix every check here would fail.
TEST(Harness, StartsFromCleanPrefix)
{
    EXPECT_FALSE(RegistryMarkerExists());
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(kFile));
    EXPECT_FALSE(IniMarkerExists());
    EXPECT_FALSE(WinIniMarkerExists());
}
