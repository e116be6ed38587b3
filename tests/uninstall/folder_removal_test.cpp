// Removal of recorded folders: the sweep of files the installation did not put there, the
// record of folders left for the restart, and the folders no removal may touch.
#include "removal_fixture.h"

#include <algorithm>

#include "support/held_files.h"
#include "uninstall/delete_tree.h"
#include "uninstall/protected_items.h"
#include "uninstall/removal.h"

using namespace removal_fixture;

namespace {

// The variant text of the delete question for a file the installation did not record; RunAnswering
// joins it to the file description with a space, so each check below looks for this prefix, then
// the file name and an opening parenthesis, at position 0.
const char kNotInstalled[] = "Following file is not installed by install program. ";

// Reads the variable through a MAX_PATH buffer that starts empty, so an unset variable comes back
// as an empty string.
std::string Environment(const char *name)
{
    char value[MAX_PATH] = "";
    GetEnvironmentVariableA(name, value, MAX_PATH);
    return value;
}

}  // namespace

// Type 1 sweeps without a question, types 2 and 5 keep the foreign files, and type 0 falls back to
// the stored answer: 1 deletes as a yes to all, -1 keeps as a no to all. RemoveFolderItem gives 1
// whether the folder went or stayed.
TEST_F(Removal, SweepFollowsTheUninstallType)
{
    // One row per uninstall type and stored answer; removed says whether both files and the folder
    // itself are expected to be gone.
    struct Case {
        const char *what;
        long uninstallType;
        int answer;  // gDeleteForeignAnswer
        bool removed;
    } cases[] = {
        {"delete", 1, 0, true},
        {"keep", 2, 1, false},
        {"other keep", 5, 1, false},
        {"ask yes to all", 0, 1, true},
        {"ask no to all", 0, -1, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::string folder = Path(c.what);
        MakeFile(folder + "\\user.txt");
        MakeFile(folder + "\\Data\\notes.txt");
        gUninstallType = c.uninstallType;
        gDeleteForeignAnswer = c.answer;
        // No is passed only so that a stray question would be answered and the run could end; the
        // empty result is what proves that no question was asked.
        EXPECT_TRUE(RunAnswering([&] { EXPECT_EQ(1, RemoveFolderItem(folder.c_str())); }, IDC_ANSWER_NO).empty());
        EXPECT_EQ(!c.removed, Exists(folder + "\\user.txt"));
        EXPECT_EQ(!c.removed, Exists(folder + "\\Data\\notes.txt"));
        EXPECT_EQ(!c.removed, Exists(folder));
    }
    // Nothing was left for the restart in any case, so no restart is flagged and no folder count
    // is written under the product key.
    EXPECT_EQ(0, gRestartNeeded);
    EXPECT_EQ("", Value(HKEY_LOCAL_MACHINE, kProductKey, "UninstallFolderCount"));
}

TEST_F(Removal, SweepAsksAboutEachFileNotHandledYet)
{
    // kept.dll is marked handled before the sweep, so of the three files only user.txt and
    // notes.txt are asked about.
    std::string kept = Path("App\\kept.dll"), user = Path("App\\user.txt"), notes = Path("App\\Data\\notes.txt");
    for (const std::string &path : {kept, user, notes}) MakeFile(path);
    EXPECT_EQ(0, CheckHandledFile(kept.c_str()));  // kept earlier, by a flag or an answer

    // Answering No keeps both files; the order of the two questions is not checked, hence the
    // sort.
    std::vector<std::string> asked = RunAnswering([&] { RemoveFolderItem(Path("App").c_str()); }, IDC_ANSWER_NO);
    ASSERT_EQ(2u, asked.size());
    std::sort(asked.begin(), asked.end());
    EXPECT_EQ(0u, asked[0].find(std::string(kNotInstalled) + "notes.txt(")) << asked[0];
    EXPECT_EQ(0u, asked[1].find(std::string(kNotInstalled) + "user.txt(")) << asked[1];
    for (const std::string &path : {kept, user, notes}) EXPECT_TRUE(Exists(path)) << path;

    // Yes deletes; a file answered before is not asked about again.
    MakeFile(Path("App\\new.txt"));
    // The No answers recorded user.txt and notes.txt as handled, so the second sweep asks about
    // new.txt alone, and Yes deletes it.
    asked = RunAnswering([&] { RemoveFolderItem(Path("App").c_str()); }, IDC_ANSWER_YES);
    ASSERT_EQ(1u, asked.size());
    EXPECT_EQ(0u, asked[0].find(std::string(kNotInstalled) + "new.txt("));
    EXPECT_FALSE(Exists(Path("App\\new.txt")));
    EXPECT_TRUE(Exists(user));
}

// The held file keeps App\Data, and so App, from going; each folder that stays is written as a
// numbered value, the deeper one as 1, so App\Data comes before App when the list is read in
// order.
TEST_F(Removal, FoldersThatStayForTheRestartAreRecordedSubfolderFirst)
{
    std::string app = Path("App"), data = Path("App\\Data"), locked = Path("App\\Data\\locked.dll");
    MakeFile(locked);
    MakeFile(app + "\\user.txt");
    held_files::Holders holders;
    // While it is held open the file cannot be deleted, which is what makes both folders stay.
    holders.Hold(locked);
    gUninstallType = 1;

    EXPECT_EQ(1, RemoveFolderItem(app.c_str()));
    EXPECT_TRUE(Exists(locked));
    EXPECT_FALSE(Exists(app + "\\user.txt"));
    EXPECT_EQ(1, gRestartNeeded);
    // Sz adds the terminating NUL that a REG_SZ value stores with its text.
    EXPECT_EQ(Sz(data), Value(HKEY_LOCAL_MACHINE, kProductKey, "1"));
    EXPECT_EQ(Sz(app), Value(HKEY_LOCAL_MACHINE, kProductKey, "2"));
    DWORD type;
    EXPECT_EQ(Dword(2), Value(HKEY_LOCAL_MACHINE, kProductKey, "UninstallFolderCount", &type));
    EXPECT_EQ((DWORD)REG_DWORD, type);

    // A damaged count: the values are deleted up to the first that is missing.
    SetValue(HKEY_LOCAL_MACHINE, kProductKey, "UninstallFolderCount", REG_DWORD, Dword(0xFFFFFFFF));
    // With a count of 0xFFFFFFFF the clear deletes 1 and 2, stops at the missing 3, and removes
    // the count as well.
    ClearFolderRecord();
    for (const char *name : {"1", "2", "UninstallFolderCount"}) {
        EXPECT_EQ("", Value(HKEY_LOCAL_MACHINE, kProductKey, name)) << name;
    }
    // After the clear, numbering starts again at 1 with a count of 1.
    RecordFolder("C:\\Later");
    EXPECT_EQ(Sz("C:\\Later"), Value(HKEY_LOCAL_MACHINE, kProductKey, "1"));
    EXPECT_EQ(Dword(1), Value(HKEY_LOCAL_MACHINE, kProductKey, "UninstallFolderCount"));

    holders.Release();
    // The locked file goes only at the simulated restart, which shows its deletion was scheduled
    // rather than done.
    held_files::RestartWindows();
    EXPECT_FALSE(Exists(locked));
}

TEST_F(Removal, SystemAndShellFoldersAreProtectedInAnySpelling)
{
    char shortProgramFiles[MAX_PATH];
    // The short form of Program Files, one of the spellings that must still be known as protected.
    ASSERT_NE(0u, GetShortPathNameA(gProgramFilesDir, shortProgramFiles, MAX_PATH));
    std::string windows = gWindowsDir, profile = Environment("USERPROFILE");
    ASSERT_FALSE(profile.empty());
    std::string windowsUpper = windows;
    std::transform(windowsUpper.begin(), windowsUpper.end(), windowsUpper.begin(), ::toupper);
    // The same answers with the protected folders' forms taken once, as the folder phases do.
    for (int hold : {0, 1}) {
        // Each folder must get the same answer whether the protected folders' forms are held once
        // (1) or not (0).
        HoldProtectedFolders(hold);
        // Protected: drive roots with or without a backslash or dot, drive-relative, UNC and
        // device forms, relative, rooted, blank and all-space paths, the Windows folder in other
        // case or with dot steps, each special folder, the profile and the folder above it, and
        // parents of special folders.
        for (const std::string &folder : std::vector<std::string>{
                 "C:\\", "c:\\.", "Z:\\", "C:", "C:Kv", "\\\\server\\share", "\\\\server\\share\\", "\\\\?\\" + folder_,
                 "\\\\.\\C:", "relative\\folder", "\\rooted", "", "   ", windows, windows + "\\", windowsUpper,
                 windows + "\\system32\\..", windows + "\\.\\", shortProgramFiles, gSystemDir, gProgramFilesDir,
                 gCommonFilesDir, gTempDir, gDesktopDir, gStartMenuDir, gProgramMenuDir, gStartupMenuDir, gSendToDir,
                 gQuickLaunchDir, profile, profile.substr(0, profile.find_last_of('\\')), Environment("ALLUSERSPROFILE"),
                 // folders that hold one of them
                 std::string(gQuickLaunchDir) + "\\..", std::string(gProgramMenuDir) + "\\.."}) {
            EXPECT_EQ(1, IsProtectedFolder(folder.c_str())) << folder << " held " << hold;
        }
        // Not protected: the test folder and a folder in it, a folder inside the Windows folder,
        // and product folders below Program Files, the program menu and the desktop.
        for (const std::string &folder :
             {folder_, folder_ + "\\App", windows + "\\Fonts", std::string(gProgramFilesDir) + "\\Korvane",
              std::string(gProgramMenuDir) + "\\Korvane", std::string(gDesktopDir) + "\\Korvane Files"}) {
            EXPECT_EQ(0, IsProtectedFolder(folder.c_str())) << folder << " held " << hold;
        }
    }
    // Leaves the forms unheld, so no later test works with the ones held here.
    HoldProtectedFolders(0);
}

TEST_F(Removal, ProtectedFoldersAreNeitherRemovedNorSweptNorDeleted)
{
    // The desktop and Quick Launch are pointed into the test folder, so the checks below can see
    // whether anything there was deleted.
    lstrcpyA(gDesktopDir, Path("Profile\\Desktop").c_str());
    lstrcpyA(gQuickLaunchDir, Path("Profile\\AppData\\Quick Launch").c_str());
    CreateDirectoryA(Path("Profile").c_str(), NULL);
    CreateDirectoryA(gDesktopDir, NULL);
    MakeFile(std::string(gQuickLaunchDir) + "\\Browser.lnk");
    MakeFile(Path("Profile\\AppData\\settings.dat"));
    MakeFile(std::string(gTempDir) + "\\user.tmp");
    CreateDirectoryA(Path("Profile\\Other").c_str(), NULL);
    gUninstallType = 1;

    // The desktop spelled with other case, a .. step and a trailing backslash.
    std::string desktopSpelling = Path("profile\\Other\\..\\DESKTOP\\");
    // Each call reports 1, and the desktop survives all four.
    EXPECT_EQ(1, RemoveFolderItem(gDesktopDir));
    EXPECT_EQ(1, RemoveShellFolderItem(desktopSpelling.c_str()));
    EXPECT_EQ(1, RemoveFolder(desktopSpelling.c_str()));
    DeleteTree(gDesktopDir);
    EXPECT_TRUE(Exists(gDesktopDir));

    // A folder that holds a protected one is neither swept nor deleted as a tree.
    EXPECT_EQ(1, RemoveFolderItem(Path("Profile\\AppData").c_str()));
    // Profile holds the desktop and Quick Launch, so the tree delete leaves everything in it,
    // Profile\Other included.
    DeleteTree(Path("Profile").c_str());
    EXPECT_TRUE(Exists(Path("Profile\\AppData\\settings.dat")));
    EXPECT_TRUE(Exists(std::string(gQuickLaunchDir) + "\\Browser.lnk"));

    // The temp folder is protected, so a sweep leaves a file there that the installation never
    // recorded.
    SweepFolder(gTempDir);
    EXPECT_TRUE(Exists(std::string(gTempDir) + "\\user.tmp"));

    // Beside them, an ordinary folder goes.
    EXPECT_EQ(1, RemoveShellFolderItem(Path("Profile\\Other").c_str()));
    EXPECT_FALSE(Exists(Path("Profile\\Other")));
}

// The build makes link_fixture\App\Link, a symbolic link to link_fixture\Target, which holds
// precious.txt; Wine shows such a link as a reparse point.
TEST_F(Removal, SweepLeavesSymbolicLinksAlone)
{
    std::string fixture = win32_test_files::BesideTest("link_fixture"), app = fixture + "\\App", link = app + "\\Link";
    DWORD attributes = GetFileAttributesA(link.c_str());
    ASSERT_NE(INVALID_FILE_ATTRIBUTES, attributes);
    // Asserting the reparse attribute makes sure the checks below run against a real link.
    ASSERT_TRUE(attributes & FILE_ATTRIBUTE_REPARSE_POINT);
    MakeFile(app + "\\user.txt");
    gUninstallType = 1;

    // The app folder itself is not reached through a link, but the link and any path below it are.
    EXPECT_EQ(0, IsReachedThroughLink(app.c_str()));
    EXPECT_EQ(1, IsReachedThroughLink(link.c_str()));
    EXPECT_EQ(1, IsReachedThroughLink((link + "\\Sub").c_str()));
    EXPECT_EQ(1, RemoveFolderItem(app.c_str()));
    // The app folder's foreign file went with the call before; sweeping the link removes nothing
    // through it, so the link and the target's file both stay.
    SweepFolder(link.c_str());
    EXPECT_FALSE(Exists(app + "\\user.txt"));
    EXPECT_TRUE(Exists(link));
    EXPECT_TRUE(Exists(fixture + "\\Target\\precious.txt"));
}
