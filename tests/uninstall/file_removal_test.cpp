// Removal of recorded files: attributes, files in use deleted at the restart, help index
// files, INI files and shortcuts, and miscellaneous files with their shared counts, questions
// and unregistration.
#include "removal_fixture.h"

#include "install/registration.h"
#include "support/held_files.h"
#include "uninstall/removal.h"

using namespace removal_fixture;

namespace {

// INVALID_FILE_ATTRIBUTES has every bit set, the read-only bit included, so the first test is what
// makes a missing file read as not read-only.
bool ReadOnly(const std::string &path)
{
    DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY);
}

// The paths that PendingFileRenameOperations deletes at the restart (a pair of a path and an
// empty target each), as written by MoveFileEx.
std::vector<std::string> PendingDeletions()
{
    // Value's data is split at each NUL into strings. For example, "P\0\0" gives P and an empty
    // target, and a trailing terminator adds one more empty string.
    std::string value = Value(HKEY_LOCAL_MACHINE, "SYSTEM\\CurrentControlSet\\Control\\Session Manager",
                              "PendingFileRenameOperations");
    std::vector<std::string> paths;
    std::vector<std::string> strings;
    for (size_t at = 0; at < value.size();) {
        size_t end = value.find('\0', at);
        if (end == std::string::npos) end = value.size();
        strings.push_back(value.substr(at, end - at));
        at = end + 1;
    }
    // Strings are taken in pairs of source and target. Only pairs with an empty target and a
    // non-empty source are deletions; renames and an unpaired last string are passed over.
    for (size_t i = 0; i + 1 < strings.size(); i += 2) {
        if (strings[i + 1].empty() && !strings[i].empty()) paths.push_back(strings[i]);
    }
    return paths;
}

// Registration of the com_server.dll fixture is judged by this value being non-empty.
bool FixtureRegistered()
{
    return !Value(HKEY_LOCAL_MACHINE, "Software\\KorvaneFixture", "Registered").empty();
}

// The key is looked up under HKEY_CLASSES_ROOT, where RegisterTypeLibrary of type_library.tlb is
// expected to put it.
const char kFixtureTypeLibrary[] = "TypeLib\\{6C3B1F4E-2D7A-4B8E-9A51-0F2C7D9E1A11}\\1.0";

}  // namespace

// RemoveFile returns 1 when nothing is left to delete and 0 when the deletion fails. The held file
// must come back with exactly the attribute bits it had before.
TEST_F(Removal, ReadOnlyFilesAreDeletedAndAFailedDeletionKeepsTheAttributes)
{
    std::string plain = Path("plain.txt"), held = Path("held.txt");
    MakeFile(plain);
    MakeFile(held);
    SetFileAttributesA(plain.c_str(), FILE_ATTRIBUTE_READONLY);
    SetFileAttributesA(held.c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN);
    // These are read after both bits are set, so the comparison below covers read-only and hidden
    // alike.
    DWORD heldAttributes = GetFileAttributesA(held.c_str());
    held_files::Holders holders;
    holders.Hold(held);

    EXPECT_EQ(1, RemoveFile(plain.c_str()));
    EXPECT_FALSE(Exists(plain));
    EXPECT_EQ(0, RemoveFile(held.c_str()));
    EXPECT_TRUE(ReadOnly(held));
    EXPECT_EQ(heldAttributes, GetFileAttributesA(held.c_str()));
    // Nothing there, or a folder: nothing to delete.
    EXPECT_EQ(1, RemoveFile(Path("missing.txt").c_str()));
    // A folder counts as nothing to delete: 1 is returned and the folder stays.
    EXPECT_EQ(1, RemoveFile(folder_.c_str()));
    EXPECT_TRUE(Exists(folder_));
}

TEST_F(Removal, SourceFileInUseIsDeletedAtTheRestartWithItsHelpIndexFiles)
{
    std::string help = Path("Guide.Hlp"), used = Path("used.dll"), replaced = Path("replaced.txt");
    // Guide.GID and Guide.FTS share the help file's base name, and the test expects them to go
    // with Guide.Hlp.
    for (const std::string &path : {help, Path("Guide.GID"), Path("Guide.FTS"), used, replaced}) MakeFile(path);
    held_files::Holders holders;
    holders.Hold(used);

    // The item may carry a '*' and trailing spaces after the path; the file named before them is
    // still removed.
    EXPECT_EQ(1, RemoveSourceFileItem((replaced + "*  ").c_str()));
    EXPECT_EQ(1, RemoveSourceFileItem(help.c_str()));
    EXPECT_FALSE(Exists(replaced));
    EXPECT_FALSE(Exists(help));
    EXPECT_FALSE(Exists(Path("Guide.GID")));
    EXPECT_FALSE(Exists(Path("Guide.FTS")));
    // No restart is needed while every deletion has succeeded.
    EXPECT_EQ(0, gRestartNeeded);

    EXPECT_EQ(1, RemoveSourceFileItem(used.c_str()));
    EXPECT_TRUE(Exists(used));
    EXPECT_EQ(1, gRestartNeeded);
    EXPECT_EQ(std::vector<std::string>{"\\??\\" + used}, PendingDeletions());
    EXPECT_EQ(1, CheckHandledFile(used.c_str()));  // handled: the folder sweep leaves it alone
    // An item of only blanks names no file and returns 0.
    EXPECT_EQ(0, RemoveSourceFileItem("   "));

    // The holder must end before the restart, or the queued deletion would meet the file still
    // open.
    holders.Release();
    held_files::RestartWindows();
    EXPECT_FALSE(Exists(used));
}

TEST_F(Removal, IniFilesAndShortcutsAreDeletedUnlessKeptOrRelative)
{
    std::string kept = Path("kept.ini"), created = Path("created.ini"), link = Path("App.lnk");
    for (const std::string &path : {kept, created, link}) MakeFile(path);
    // With the current folder set to the fixture folder, "App.lnk" would resolve to the real
    // shortcut. It is still refused with 0 and left in place.
    SetCurrentDirectoryA(folder_.c_str());

    // A trailing 1 keeps the INI file yet marks it handled; a trailing 0 deletes it.
    EXPECT_EQ(1, RemoveIniFileItem((kept + ",1").c_str()));
    EXPECT_EQ(1, RemoveIniFileItem((created + ",0").c_str()));
    EXPECT_EQ(0, RemoveShortcutItem("App.lnk"));
    EXPECT_TRUE(Exists(kept));
    EXPECT_EQ(1, CheckHandledFile(kept.c_str()));
    EXPECT_FALSE(Exists(created));
    EXPECT_TRUE(Exists(link));

    EXPECT_EQ(1, RemoveShortcutItem(link.c_str()));
    EXPECT_FALSE(Exists(link));
}

TEST_F(Removal, MiscFilesFollowTheirDispositionAndSharedCount)
{
    // Each row seeds a SharedDLLs count of the given type and data, removes the file, and then
    // checks the count's data and type afterwards. For example, "count 3" leaves Dword(2) and
    // keeps the file, while "count 1" loses its value and the file is deleted.
    struct Case {
        const char *what;    // also the file's name
        const char *fields;  // after the path: disposition and the shared flag
        int answer;          // gDeleteSharedAnswer
        DWORD type;          // REG_NONE: no count
        std::string count, countAfter;
        DWORD typeAfter;
        bool deleted;
    } cases[] = {
        {"count 1", "1,1", 0, REG_DWORD, Dword(1), "", REG_NONE, true},
        {"count 3", "1,1", 0, REG_DWORD, Dword(3), Dword(2), REG_DWORD, false},
        {"text count 5", "1,1", 0, REG_SZ, Sz("5"), Sz("4"), REG_SZ, false},
        {"one-byte binary 1", "1,1", 0, REG_BINARY, "\x01", "", REG_NONE, true},
        {"two-byte binary 3", "1,1", 0, REG_BINARY, std::string("\x03\x00", 2), Dword(2), REG_BINARY, false},
        {"five-byte binary", "1,1", 0, REG_BINARY, std::string(5, '\x01'), Dword(1), REG_DWORD, false},
        {"other type", "1,1", 0, REG_MULTI_SZ, std::string("1\0\0", 3), Dword(1), REG_DWORD, false},
        {"count 0", "1,1", 0, REG_DWORD, Dword(0), Dword((DWORD)-1), REG_DWORD, false},
        {"no count", "1,1", 0, REG_NONE, "", "", REG_NONE, false},
        {"kept", "2,0", 0, REG_NONE, "", "", REG_NONE, false},
        {"no disposition", ",0", 0, REG_NONE, "", "", REG_NONE, false},
        {"asked no to all", "0,0", -1, REG_NONE, "", "", REG_NONE, false},
        {"asked yes to all", "0,0", 1, REG_NONE, "", "", REG_NONE, true},
        {"asked yes to all still used", "0,1", 1, REG_DWORD, Dword(2), Dword(1), REG_DWORD, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::string path = Path(std::string(c.what) + ".dll");
        MakeFile(path);
        // REG_NONE rows seed no count, so the file is not listed in SharedDLLs at all.
        if (c.type != REG_NONE) SetValue(HKEY_LOCAL_MACHINE, kSharedDlls, path, c.type, c.count);
        gDeleteSharedAnswer = c.answer;
        std::vector<std::string> asked =
            RunAnswering([&] { RemoveMiscFileItem((path + "," + c.fields + ",0,0,0,0").c_str()); }, IDC_ANSWER_YES);
        // No row may raise a question: a disposition other than 0 or a preset gDeleteSharedAnswer
        // decides without one.
        EXPECT_TRUE(asked.empty());
        EXPECT_EQ(!c.deleted, Exists(path));
        DWORD type;
        // A missing value reads back as empty data with type REG_NONE.
        EXPECT_EQ(c.countAfter, Value(HKEY_LOCAL_MACHINE, kSharedDlls, path, &type));
        EXPECT_EQ(c.typeAfter, type);
        // Every item, whether deleted or kept, counts as handled.
        EXPECT_EQ(1, CheckHandledFile(path.c_str()));
    }
}

TEST_F(Removal, MiscFileIsAskedAboutOnlyWhenItsSharedCountReleasesIt)
{
    std::string released = Path("released.dll"), used = Path("used.dll");
    MakeFile(released);
    MakeFile(used);
    SetValue(HKEY_LOCAL_MACHINE, kSharedDlls, released, REG_DWORD, Dword(1));
    SetValue(HKEY_LOCAL_MACHINE, kSharedDlls, used, REG_DWORD, Dword(2));

    // used.dll goes first. Its count 2 only drops, so it brings no question, and the single box
    // must come from released.dll.
    std::vector<std::string> asked = RunAnswering([&] {
        RemoveMiscFileItem((used + ",0,1,0,0,0,0").c_str());
        RemoveMiscFileItem((released + ",0,1,0,0,0,0").c_str());
    }, IDC_ANSWER_YES);
    ASSERT_EQ(1u, asked.size());
    // The message starts with fixed text, then the bare file name and "(".
    EXPECT_EQ(0u, asked[0].find("Following file may be used by another application. released.dll("));
    EXPECT_FALSE(Exists(released));
    EXPECT_TRUE(Exists(used));

    MakeFile(released);
    SetValue(HKEY_LOCAL_MACHINE, kSharedDlls, released, REG_DWORD, Dword(1));
    // Answering No to the same question keeps the file.
    EXPECT_EQ(1u, RunAnswering([&] { RemoveMiscFileItem((released + ",0,1,0,0,0,0").c_str()); }, IDC_ANSWER_NO).size());
    EXPECT_TRUE(Exists(released));
}

TEST_F(Removal, MiscFileIsUnregisteredBeforeItIsDeleted)
{
    std::string server = Path("server.dll"), library = Path("library.tlb");
    ASSERT_TRUE(CopyFileA(win32_test_files::BesideTest("com_server.dll").c_str(), server.c_str(), FALSE));
    ASSERT_TRUE(CopyFileA(win32_test_files::BesideTest("type_library.tlb").c_str(), library.c_str(), FALSE));
    ASSERT_EQ(1, SelfRegister(server.c_str()));
    ASSERT_EQ(1, RegisterTypeLibrary(library.c_str()));
    ASSERT_TRUE(FixtureRegistered());
    ASSERT_TRUE(KeyExists(HKEY_CLASSES_ROOT, kFixtureTypeLibrary));

    // Kept files keep their registration.
    EXPECT_EQ(1, RemoveMiscFileItem((server + ",2,0,1,0,0,0").c_str()));
    EXPECT_EQ(1, RemoveMiscFileItem((library + ",2,0,0,1,0,0").c_str()));
    EXPECT_TRUE(FixtureRegistered());
    EXPECT_TRUE(KeyExists(HKEY_CLASSES_ROOT, kFixtureTypeLibrary));

    // Disposition 1 deletes. Both registrations must be gone as well as both files.
    EXPECT_EQ(1, RemoveMiscFileItem((server + ",1,0,1,0,0,0").c_str()));
    EXPECT_EQ(1, RemoveMiscFileItem((library + ",1,0,0,1,0,0").c_str()));
    EXPECT_FALSE(FixtureRegistered());
    EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, kFixtureTypeLibrary));
    EXPECT_FALSE(Exists(server));
    EXPECT_FALSE(Exists(library));
}
