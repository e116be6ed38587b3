// kvpack reads the install information as the module's profile functions will: the same
// values, the same missing keys, the same numbers (checked against Windows under Wine).
#include <gtest/gtest.h>

#include "package_inputs.h"
#include "tools/kvpack/install_info.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

namespace fs = std::filesystem;

// Each line tests one reading rule: a CRLF part and an LF-only part, a second "title" in another
// case, padding and quotes around values, digits followed by letters, and a second "[general]"
// section. "Other" sits only in that repeated section, and its expected result below is missing.
const char kText[] =
    "; a comment line\r\n"
    "[General]\r\n"
    "Title = \"Quoted Title\"\r\n"
    "title=second Title, never read\r\n"
    "Language=  42abc\r\n"
    "Negative=-7\r\n"
    "Blank=\r\n"
    "Letters=abc\r\n"
    "Single='single'\r\n"
    "Mixed=\"mixed'\r\n"
    "[general]\r\n"
    "Other=in a repeated section\r\n"
    "[Info]\n"
    "LicenseInfo=2\n"
    "PreInfo=0\n"
    "   Spaced Key   =   spaced value   \n"
    "[MiscFile]\n"
    "MiscFile1={WinSysDir}\\a.dll,1,0,1\n"
    "miscfile2=b\n";

// One lookup and its expected result, where a null value means the key must read as missing.
struct ValueCase {
    const char *section, *key;
    const char *value;   // null: missing
};

// The upper-case pair shows that sections and keys match ignoring case. "Single" loses its
// matching quotes, while "Mixed" keeps its unmatched ones.
const ValueCase kValues[] = {
    {"General", "Title", "Quoted Title"},
    {"GENERAL", "TITLE", "Quoted Title"},
    {"General", "Other", nullptr},
    {"General", "Language", "42abc"},
    {"General", "Blank", ""},
    {"General", "Single", "single"},
    {"General", "Mixed", "\"mixed'"},
    {"Info", "Spaced Key", "spaced value"},
    {"MiscFile", "MiscFile2", "b"},
    {"MiscFile", "MiscFile3", nullptr},
    {"Nowhere", "Title", nullptr},
};

TEST(KvpackInstallInfo, ReadsValuesAsTheProfileFunctionsDo)
{
    InstallInfo info(kText);
    // The same text is written to setup.ini only so that the Windows profile function can read it
    // below. InstallInfo itself reads the text from memory.
    fs::path file = kvtest::TestFolder() / "setup.ini";
    kvtest::WriteFile(file, std::string(kText));
    for (const ValueCase &c : kValues) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.key);
        std::optional<std::string> value = info.Read(c.section, c.key);
        // Presence is compared first, and the value only when both sides have one, so a missing
        // value is never dereferenced.
        EXPECT_EQ(c.value != nullptr, value.has_value());
        if (c.value && value) {
            EXPECT_EQ(c.value, *value);
        }
#ifdef _WIN32
        char system[260];
        // "$missing$" is passed as the default, so an absent key comes back as that text and is
        // compared against it.
        GetPrivateProfileStringA(c.section, c.key, "$missing$", system, sizeof system, file.u8string().c_str());
        EXPECT_EQ(c.value ? c.value : "$missing$", std::string(system)) << "as Windows reads it";
#endif
    }
}

TEST(KvpackInstallInfo, ReadsNumbersAndFlagsAsTheModuleDoes)
{
    InstallInfo info(kText);
    // ReadInt takes the leading digits and sign, so "42abc" gives 42. Blank, letters-only and
    // absent values give the default of 5.
    EXPECT_EQ(42, info.ReadInt("General", "Language", 5));
    EXPECT_EQ(-7, info.ReadInt("General", "Negative", 5));
    EXPECT_EQ(5, info.ReadInt("General", "Blank", 5));
    EXPECT_EQ(5, info.ReadInt("General", "Letters", 5));
    EXPECT_EQ(5, info.ReadInt("General", "Missing", 5));
    // A flag is true for "2" as well as for "1". An absent flag keeps the default.
    EXPECT_TRUE(info.ReadBool("Info", "LicenseInfo", false));
    EXPECT_FALSE(info.ReadBool("Info", "PreInfo", true));
    EXPECT_TRUE(info.ReadBool("Info", "Missing", true));
}

TEST(KvpackInstallInfo, NamesWhatTheModuleNeverReads)
{
    InstallInfo info(kText);
    // Repeated reports the ignored duplicate key with its section, and the repeated section header
    // as written. Keys keeps file order and the original case.
    EXPECT_EQ((std::vector<std::string>{"[General] title", "[general]"}), info.Repeated());
    EXPECT_EQ((std::vector<std::string>{"MiscFile1", "miscfile2"}), info.Keys("MiscFile"));
}

}  // namespace
