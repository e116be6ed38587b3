// Shared-DLL counts, self-registration and type-library registration, at once and listed
// for after the restart.
#include <windows.h>

#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "config/install_record.h"
#include "config/settings.h"
#include "install/registration.h"
#include "startup/run_state.h"
#include "support/gui_driver.h"
#include "support/win32_test_files.h"

namespace {

// Exercises the registration helpers against the real registry. RaiseSharedCount is checked over a
// table of SharedDLLs values stored beforehand. SelfRegister runs against a COM server fixture and
// against a plain file, whose error box the test thread answers. RegisterTypeLibrary runs on two
// copied type libraries, and ListForSelfRegistration with RunRegistrationDialog covers
// registration deferred through the end-install file. SetUp fills the globals these helpers read
// and writes C:\shared.dll, which serves both as a counted file and as a file that is no library.
const char kSharedDlls[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs";

// Stores a value of any type and byte layout, creating the key if needed, so a case can start from
// exactly that state; the RegSetValueExA result is not checked.
void SetShared(const char *path, DWORD type, const void *data, DWORD size)
{
    HKEY key;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_LOCAL_MACHINE, kSharedDlls, 0, NULL, 0, KEY_SET_VALUE, NULL, &key, NULL));
    RegSetValueExA(key, path, 0, type, (const BYTE *)data, size);
    RegCloseKey(key);
}

// The stored count of path: its type and its bytes.
std::string Shared(const char *path, DWORD *type)
{
    HKEY key;
    char data[64] = {};
    DWORD size = sizeof data;
    *type = REG_NONE;
    // If the key cannot be opened the result is empty and the type stays REG_NONE, the same as a
    // missing value.
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kSharedDlls, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return "";
    // Any failed query, including a value longer than the 64-byte buffer, gives an empty string.
    if (RegQueryValueExA(key, path, NULL, type, (BYTE *)data, &size) != ERROR_SUCCESS) size = 0;
    RegCloseKey(key);
    // The stored length is kept, so a REG_SZ "5" compares with its terminator and a DWORD as its
    // four bytes.
    return std::string(data, size);
}

// A REG_DWORD reads back in machine byte order, so on x86 Dword(2) is the bytes 02 00 00 00.
std::string Dword(DWORD value)
{
    return std::string((const char *)&value, 4);
}

// True only after registering the fixture server has created the Registered value, so it tells
// registration apart from mere listing.
bool FixtureRegistered()
{
    HKEY key;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\KorvaneFixture", 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return false;
    bool found = RegQueryValueExA(key, "Registered", NULL, NULL, NULL, NULL) == ERROR_SUCCESS;
    RegCloseKey(key);
    return found;
}

class Registration : public ::testing::Test {
protected:
    void SetUp() override
    {
        gInstance = GetModuleHandleA(NULL);
        lstrcpyA(gCaption, "Installation of Registration");
        lstrcpyA(gEndInstallInfoPath, "C:\\endinstall.ini");
        gCurrentPage = NULL;
        gAbortInstall = 0;
        // One byte of text: it exists for the shared-count cases but is not a loadable library, so
        // SelfRegister on it fails.
        ASSERT_TRUE(win32_test_files::Write("C:\\shared.dll", "x"));
    }
};

}  // namespace

// Traces: with no value, a file new to the installation gets DWORD 1 and one there before gets 2,
// its earlier install counted once. REG_SZ "5" becomes "6" and stays text. Binary 02 00 becomes a
// four-byte 3 and stays binary. DWORD -3 acts as no count, giving 2 or 1. REG_MULTI_SZ is replaced
// by DWORD 2.
TEST_F(Registration, SharedCountsKeepTheirTypeAndCountAFileThatWasThereBeforeOnce)
{
    struct Case {
        const char *what;
        int existedBefore;
        DWORD type;
        std::string stored;       // empty: no value
        DWORD expectedType;
        std::string expected;
    } cases[] = {
        {"file new to this installation", 0, REG_NONE, "", REG_DWORD, Dword(1)},
        {"file there before without a count", 1, REG_NONE, "", REG_DWORD, Dword(2)},
        {"dword 2", 1, REG_DWORD, Dword(2), REG_DWORD, Dword(3)},
        {"text 5", 1, REG_SZ, std::string("5\0", 2), REG_SZ, std::string("6\0", 2)},
        {"two-byte binary", 1, REG_BINARY, std::string("\x02\x00", 2), REG_BINARY, Dword(3)},
        {"negative", 1, REG_DWORD, Dword((DWORD)-3), REG_DWORD, Dword(2)},
        {"negative, new file", 0, REG_DWORD, Dword((DWORD)-3), REG_DWORD, Dword(1)},
        {"other type", 1, REG_MULTI_SZ, std::string("7\0\0", 3), REG_DWORD, Dword(2)},
    };
    for (const Case &c : cases) {
        std::string path = "C:\\shared.dll";
        HKEY key;
        // Deleting first makes each case start from its own stored value; an empty stored field
        // starts with no value at all.
        if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kSharedDlls, 0, KEY_SET_VALUE, &key) == ERROR_SUCCESS) {
            RegDeleteValueA(key, path.c_str());
            RegCloseKey(key);
        }
        if (!c.stored.empty()) SetShared(path.c_str(), c.type, c.stored.data(), (DWORD)c.stored.size());
        EXPECT_EQ(1, RaiseSharedCount(path.c_str(), c.existedBefore)) << c.what;
        DWORD type;
        EXPECT_EQ(c.expected, Shared(path.c_str(), &type)) << c.what;
        EXPECT_EQ(c.expectedType, type) << c.what;
    }
}

TEST_F(Registration, SelfRegistersALibraryAndReportsAFileThatIsNone)
{
    EXPECT_EQ(1, SelfRegister(win32_test_files::BesideTest("com_server.dll").c_str()));
    EXPECT_TRUE(FixtureRegistered());

    int result = -1;
    // The failing call shows a modal box and blocks, so it runs on a worker while this thread
    // reads the text and presses OK; join only after answering or the test hangs.
    std::thread worker([&] { result = SelfRegister("C:\\shared.dll"); });
    EXPECT_EQ("Error registering file 'C:\\shared.dll'.", gui::Answer(GetCurrentProcessId(), IDOK));
    worker.join();
    EXPECT_EQ(0, result);
}

TEST_F(Registration, RegistersTypeLibrariesWithAndWithoutAHelpFolder)
{
    CreateDirectoryA("C:\\Lib", NULL);
    ASSERT_TRUE(CopyFileA(win32_test_files::BesideTest("type_library.tlb").c_str(), "C:\\Lib\\with.tlb", FALSE));
    ASSERT_TRUE(CopyFileA(win32_test_files::BesideTest("type_library_no_help.tlb").c_str(), "C:\\Lib\\without.tlb", FALSE));
    EXPECT_EQ(1, RegisterTypeLibrary("C:\\Lib\\with.tlb"));
    EXPECT_EQ(1, RegisterTypeLibrary("C:\\Lib\\without.tlb"));

    char value[MAX_PATH];
    // RegQueryValueA overwrites size, so it is reset before the second query.
    LONG size = sizeof value;
    EXPECT_EQ(ERROR_SUCCESS, RegQueryValueA(HKEY_CLASSES_ROOT, "TypeLib\\{6C3B1F4E-2D7A-4B8E-9A51-0F2C7D9E1A11}\\1.0\\0\\win32", value, &size));
    EXPECT_STREQ("C:\\Lib\\with.tlb", value);
    size = sizeof value;
    EXPECT_EQ(ERROR_SUCCESS, RegQueryValueA(HKEY_CLASSES_ROOT, "TypeLib\\{6C3B1F4E-2D7A-4B8E-9A51-0F2C7D9E1A21}\\1.0\\0\\win32", value, &size));
    EXPECT_STREQ("C:\\Lib\\without.tlb", value);
}

TEST_F(Registration, ListedFilesAreRegisteredByTheRegistrationDialogUpToTheFirstGap)
{
    std::string server = win32_test_files::BesideTest("com_server.dll");
    EXPECT_NE(0, ListForSelfRegistration(server.c_str()));
    // Key 3 is written directly, leaving key 2 missing to form the gap.
    WritePrivateProfileStringA("RegisterServer", "3", "C:\\shared.dll", gEndInstallInfoPath);
    char value[MAX_PATH];
    GetPrivateProfileStringA("RegisterServer", "1", "", value, sizeof value, gEndInstallInfoPath);
    EXPECT_EQ(server, value);
    // Listing alone must not register anything.
    EXPECT_FALSE(FixtureRegistered());

    RunRegistrationDialog();   // closes itself; key 3 is after a gap and not registered (no error box)
    EXPECT_TRUE(FixtureRegistered());
}
