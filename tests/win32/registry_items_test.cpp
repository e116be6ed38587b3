// Registry items: values and types read back from the registry, the outermost new key and
// value records, keep existing (also for the default value), permanent and failing items.
#include <windows.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "config/install_record.h"
#include "config/path_macros.h"
#include "install/registry_items.h"
#include "startup/run_state.h"
#include "support/record_lists.h"
#include "support/win32_test_files.h"

namespace {

using Texts = std::vector<std::string>;

// Tests InstallRegistryItems, which reads [Registry] lines from gInstallInfoPath, by reading the
// written values back and by comparing the RegistrySubKey and RegistryValue lists that Records
// returns from the install record. Each line is "Registry<n>=" with comma fields that these tests
// use as keep-existing flag, permanent flag, root, sub key, value name, type and data. Roots 0, 1,
// 2 and 3 are read back from HKCR, HKCU, HKLM and HKU, and types 1, 2 and 3 give REG_SZ, REG_DWORD
// and REG_BINARY. The helpers compare values as raw bytes with their stored type.
struct Value {
    bool found = false;
    DWORD type = REG_NONE;
    std::string bytes;
};

// A missing key or value gives found false; so does a value over 512 bytes, since the query then
// fails.
Value ReadValue(HKEY root, const char *subKey, const char *name)
{
    Value value;
    HKEY key;
    if (RegOpenKeyExA(root, subKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return value;
    char data[512];
    DWORD size = sizeof data;
    value.found = RegQueryValueExA(key, name, NULL, &value.type, (BYTE *)data, &size) == ERROR_SUCCESS;
    if (value.found) value.bytes.assign(data, size);
    RegCloseKey(key);
    return value;
}

bool KeyExists(HKEY root, const char *subKey)
{
    HKEY key;
    if (RegOpenKeyExA(root, subKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return false;
    RegCloseKey(key);
    return true;
}

// An ASSERT failing inside this void helper ends only the helper; the calling test goes on.
void SetString(HKEY root, const char *subKey, const char *name, const char *text)
{
    HKEY key;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(root, subKey, 0, NULL, 0, KEY_SET_VALUE, NULL, &key, NULL));
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueExA(key, name, 0, REG_SZ, (const BYTE *)text, lstrlenA(text) + 1));
    RegCloseKey(key);
}

// The bytes a REG_SZ holds, terminator included: Sz("a") is 'a','\0' and Sz("") is one zero byte.
std::string Sz(const std::string &text)
{
    return std::string(text.c_str(), text.size() + 1);
}

std::string Dword(DWORD value)
{
    return std::string((const char *)&value, 4);
}

class RegistryItems : public ::testing::Test {
protected:
    void SetUp() override
    {
        // C:\App is what {InstallDir} expands to in the Folder case.
        lstrcpyA(gInstallInfoPath, "C:\\install.ini");
        lstrcpyA(gInstallRecordPath, "C:\\record.ini");
        lstrcpyA(gInstallDir, "C:\\App");
        gRegistrySubKeyCount = gRegistryValueCount = 0;
    }

    // Items are numbered from 1 in order, so Registry1 is items[0]; the whole file is rewritten
    // each call.
    void WriteItems(const Texts &items)
    {
        std::string text = "[Registry]\r\n";
        for (size_t i = 0; i < items.size(); i++) text += "Registry" + std::to_string(i + 1) + "=" + items[i] + "\r\n";
        ASSERT_TRUE(win32_test_files::Write(gInstallInfoPath, text));
    }
};

}  // namespace

// Traces: " 0X1f " trims blanks and reads upper-case hex as 31; "-2" wraps to 0xFFFFFFFE; text
// that is no number gives 0. Binary data splits on spaces, tabs, commas and semicolons and skips
// empty runs; a token that isn't hex becomes 00, so "01 zz 03" gives 01 00 03. Text keeps its
// commas and semicolons.
TEST_F(RegistryItems, WritesStringsNumbersAndBinaryDataAsParsed)
{
    struct Case {
        const char *name;
        const char *typeAndData;
        DWORD type;
        std::string bytes;
    } cases[] = {
        {"Folder", "1,{InstallDir}\\data", REG_SZ, Sz("C:\\App\\data")},
        {"Commas", "1,a,b;c", REG_SZ, Sz("a,b;c")},
        {"Empty", "1,", REG_SZ, Sz("")},
        {"Hex", "2,0x10", REG_DWORD, Dword(16)},
        {"Decimal", "2,16", REG_DWORD, Dword(16)},
        {"UpperHexInBlanks", "2, 0X1f ", REG_DWORD, Dword(31)},
        {"Negative", "2,-2", REG_DWORD, Dword(0xFFFFFFFE)},
        {"NotANumber", "2,many", REG_DWORD, Dword(0)},
        {"Bytes", "3,01 02,ff;7F", REG_BINARY, std::string("\x01\x02\xff\x7f", 4)},
        {"TabsAndRuns", "3,\t0a,,  b0;;", REG_BINARY, std::string("\x0a\xb0", 2)},
        {"NonHexToken", "3,01 zz 03", REG_BINARY, std::string("\x01\x00\x03", 3)},
        {"NoBytes", "3,", REG_BINARY, ""},
    };
    Texts items;
    // Every item uses root 2 and SOFTWARE\KvTest with both flags off, so one value record per item
    // and one key record in all are expected.
    for (const Case &c : cases) items.push_back(std::string("0,0,2,SOFTWARE\\KvTest,") + c.name + "," + c.typeAndData);
    WriteItems(items);
    EXPECT_EQ(1, InstallRegistryItems());

    Texts expectedValues;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Value value = ReadValue(HKEY_LOCAL_MACHINE, "SOFTWARE\\KvTest", c.name);
        ASSERT_TRUE(value.found);
        EXPECT_EQ(c.type, value.type);
        EXPECT_EQ(c.bytes, value.bytes);
        expectedValues.push_back(std::string("2,SOFTWARE\\KvTest,") + c.name);
    }
    // Value records follow item order; the shared key is recorded once although every item names
    // it.
    EXPECT_EQ(expectedValues, Records("RegistryValue"));
    EXPECT_EQ(Texts({"2,SOFTWARE\\KvTest"}), Records("RegistrySubKey"));
}

// Only the outermost level that did not exist is recorded: KvNew for the three-level path;
// Level2\Other on its own since Level2 then exists; KvOld\Child but not KvOld. Type 0 makes the
// key with no value record; a permanent item writes but records nothing.
TEST_F(RegistryItems, RecordsOnlyTheOutermostNewKeyOfEachItem)
{
    SetString(HKEY_CURRENT_USER, "Software\\KvOld", "x", "1");
    WriteItems({
        "0,0,2,SOFTWARE\\KvNew\\Level2\\Level3,Name,1,a",  // wholly new: only its first level
        "0,0,2,SOFTWARE\\KvNew\\Level2\\Other,,0,",        // type 0: the new key only, no value record
        "0,0,1,Software\\KvOld,Name,1,b",                    // every level exists: nothing
        "0,0,1,Software\\KvOld\\Child,Name,1,c",
        "0,1,0,KvPermanentClass\\Sub,Name,1,d",              // permanent: no records at all
        "0,0,3,.DEFAULT\\Software\\KvUsers,Name,1,e",
    });
    EXPECT_EQ(1, InstallRegistryItems());
    EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, "SOFTWARE\\KvNew\\Level2\\Other"));
    EXPECT_EQ(Sz("d"), ReadValue(HKEY_CLASSES_ROOT, "KvPermanentClass\\Sub", "Name").bytes);
    EXPECT_EQ(Sz("e"), ReadValue(HKEY_USERS, ".DEFAULT\\Software\\KvUsers", "Name").bytes);
    EXPECT_EQ(Texts({"2,SOFTWARE\\KvNew", "2,SOFTWARE\\KvNew\\Level2\\Other", "1,Software\\KvOld\\Child",
                     "3,.DEFAULT\\Software\\KvUsers"}),
              Records("RegistrySubKey"));
    EXPECT_EQ(Texts({"2,SOFTWARE\\KvNew\\Level2\\Level3,Name", "1,Software\\KvOld,Name", "1,Software\\KvOld\\Child,Name",
                     "3,.DEFAULT\\Software\\KvUsers,Name"}),
              Records("RegistryValue"));
}

// Keep-existing leaves present values alone, including the default named by an empty name, yet
// records every item; missing values are written. Both keys existed, so no key record.
TEST_F(RegistryItems, KeepExistingLeavesPresentValuesIncludingTheDefaultAndStillRecordsThem)
{
    SetString(HKEY_LOCAL_MACHINE, "SOFTWARE\\KvKeep", "Named", "old");
    SetString(HKEY_LOCAL_MACHINE, "SOFTWARE\\KvKeep", "", "old default");
    SetString(HKEY_LOCAL_MACHINE, "SOFTWARE\\KvNoDefault", "Other", "x");
    WriteItems({
        "1,0,2,SOFTWARE\\KvKeep,Named,1,new",
        "1,0,2,SOFTWARE\\KvKeep,,1,new default",
        "1,0,2,SOFTWARE\\KvKeep,Missing,1,added",
        "1,0,2,SOFTWARE\\KvNoDefault,,1,added default",
        "0,0,2,SOFTWARE\\KvNoDefault,Other,1,replaced",
    });
    EXPECT_EQ(1, InstallRegistryItems());
    EXPECT_EQ(Sz("old"), ReadValue(HKEY_LOCAL_MACHINE, "SOFTWARE\\KvKeep", "Named").bytes);
    EXPECT_EQ(Sz("old default"), ReadValue(HKEY_LOCAL_MACHINE, "SOFTWARE\\KvKeep", "").bytes);
    EXPECT_EQ(Sz("added"), ReadValue(HKEY_LOCAL_MACHINE, "SOFTWARE\\KvKeep", "Missing").bytes);
    EXPECT_EQ(Sz("added default"), ReadValue(HKEY_LOCAL_MACHINE, "SOFTWARE\\KvNoDefault", "").bytes);
    EXPECT_EQ(Sz("replaced"), ReadValue(HKEY_LOCAL_MACHINE, "SOFTWARE\\KvNoDefault", "Other").bytes);
    EXPECT_EQ(Texts({"2,SOFTWARE\\KvKeep,Named", "2,SOFTWARE\\KvKeep,", "2,SOFTWARE\\KvKeep,Missing",
                     "2,SOFTWARE\\KvNoDefault,", "2,SOFTWARE\\KvNoDefault,Other"}),
              Records("RegistryValue"));
    EXPECT_EQ(Texts(), Records("RegistrySubKey"));
}

// An unknown root makes the phase return 0, yet the third item still writes and is the only one
// recorded.
TEST_F(RegistryItems, FailingItemsFailThePhaseAndLaterItemsStillRun)
{
    WriteItems({
        "0,0,7,SOFTWARE\\KvNoRoot,Name,1,x",  // no such root
        "0,0,2,,Name,9,x",                    // no sub key, no type: nothing to do
        "0,0,2,SOFTWARE\\KvAfter,Name,1,after",
    });
    EXPECT_EQ(0, InstallRegistryItems());
    EXPECT_EQ(Sz("after"), ReadValue(HKEY_LOCAL_MACHINE, "SOFTWARE\\KvAfter", "Name").bytes);
    EXPECT_EQ(Texts({"2,SOFTWARE\\KvAfter"}), Records("RegistrySubKey"));
    EXPECT_EQ(Texts({"2,SOFTWARE\\KvAfter,Name"}), Records("RegistryValue"));
}
