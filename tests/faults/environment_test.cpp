// Faults of the machine, made real: a disk that fills up during the copy (drive S: is a small
// tmpfs), a TEMP folder that is not there, and files that are read-only or held by another
// process when the installer would replace them or the uninstaller remove them.
#include <windows.h>

#include <string>

#include <gtest/gtest.h>

#include "e2e/wizard_run.h"
#include "resources/resource_ids.h"
#include "support/held_files.h"

namespace e2e {
namespace {

using EnvironmentFaults = WizardRun;

TEST_F(EnvironmentFaults, ADiskThatFillsUpDuringTheCopyFailsItAndKeepsTheUsersFile)
{
    if (GetDriveTypeA("S:\\") == DRIVE_NO_ROOT_DIR) GTEST_SKIP() << "no small drive S: (the runner mounts one as root)";
    CreateDirectoryA("S:\\Gadget", NULL);
    ASSERT_TRUE(win32_test_files::Write("S:\\Gadget\\notes.txt", "the user's notes"));
    PackageSpec spec;
    spec.files = {{"Src\\readme.txt", "Read me.\r\n"}, {"Src\\notes.txt", "new notes"}, {"Src\\big.bin", Incompressible(120000)}};
    InstallThroughTheWizard(spec, "S:\\Gadget");
    HWND progress = ProgressPage();
    ASSERT_TRUE(progress);

    // The overwrite question holds the copy: the disk fills up meanwhile, No keeps the user's file.
    HWND question = gui::OwnedDialog(progress, kLongWait);
    ASSERT_TRUE(question && gui::ControlText(question, IDC_REPLACE_QUESTION) != "") << "no overwrite question";
    ULARGE_INTEGER free = {};
    ASSERT_TRUE(GetDiskFreeSpaceExA("S:\\", &free, NULL, NULL));
    ASSERT_TRUE(win32_test_files::Write("S:\\filler", std::string((size_t)free.QuadPart - 8192, 'f')));
    ASSERT_TRUE(gui::Click(question, IDC_ANSWER_NO));
    ASSERT_TRUE(gui::WaitGone(question, kLongWait));
    std::string message = gui::AnswerOwned(progress, IDOK, kLongWait);
    EXPECT_EQ(message, "Can't install file 'S:\\Gadget\\big.bin'.\n\nAborting installation.");
    EXPECT_EQ(ExitCode(process_), 0u);
    EXPECT_EQ(FileText("S:\\Gadget\\notes.txt"), "the user's notes");
    EXPECT_FALSE(Exists("S:\\Gadget\\readme.txt")) << "not rolled back";
    EXPECT_FALSE(Exists("S:\\Gadget\\big.bin")) << "a part of a file stays";
    EXPECT_EQ(RegistryText(HKEY_LOCAL_MACHINE, kUninstallKey, "DisplayName"), "(missing)");
    DeleteFileA("S:\\filler");
}

// The work files beside the Package, in the Windows folder and in the root: "_kv*.tmp" names.
std::string WorkFiles()
{
    char windows[MAX_PATH];
    GetWindowsDirectoryA(windows, MAX_PATH);
    std::string names;
    for (const std::string folder : {std::string(kFolder), std::string(windows), std::string("C:")}) {
        WIN32_FIND_DATAA found;
        HANDLE search = FindFirstFileA((folder + "\\_kv*.tmp").c_str(), &found);
        if (search == INVALID_HANDLE_VALUE) continue;
        do names += folder + "\\" + found.cFileName + " ";
        while (FindNextFileA(search, &found));
        FindClose(search);
    }
    return names;
}

TEST_F(EnvironmentFaults, AMissingTempFolderStillGivesTheWizardAndLeavesNoWorkFiles)
{
    SetEnvironmentVariableA("TEMP", "C:\\no such folder");
    SetEnvironmentVariableA("TMP", "C:\\no such folder");
    HANDLE process = StartInstall(Package(PackageSpec()));
    HWND welcome = gui::FindDialogWithControl(Id(process), IDC_WELCOME_LINE1, kCaption, kLongWait);
    ASSERT_TRUE(welcome) << "no welcome page";
    ASSERT_TRUE(gui::Click(welcome, IDC_CANCEL));
    EXPECT_EQ(ExitCode(process), 0u);
    EXPECT_EQ(WorkFiles(), "");
}

// How a file of the install folder is kept from being written.
enum Blocking { kReadOnly, kHeldWithoutSharing };

class BlockedFile : public WizardRun, public ::testing::WithParamInterface<Blocking> {
protected:
    // Blocks the file at path; whether the system still lets it be opened for writing, as Wine
    // run as root does with a read-only file (the installer then replaces it at once).
    bool Block(const std::string &path)
    {
        if (GetParam() == kHeldWithoutSharing) {
            holders_.Hold(path);
            return false;
        }
        EXPECT_TRUE(SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY));
        HANDLE probe = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
        if (probe == INVALID_HANDLE_VALUE) return false;
        CloseHandle(probe);
        return true;
    }

    held_files::Holders holders_;
};

// The user answers Yes to replacing the file: the new content waits beside it for the restart,
// or, where the system lets the file be written, replaces it at once.
TEST_P(BlockedFile, IsReplacedAtTheRestartAfterTheUserAgreed)
{
    CreateDirectoryA("C:\\Program Files", NULL);
    CreateDirectoryA(kInstallFolder, NULL);
    ASSERT_TRUE(win32_test_files::Write(Installed("engine.dll"), "the old engine"));
    bool writable = Block(Installed("engine.dll"));
    PackageSpec spec;
    spec.files = {{"Src\\engine.dll", "the new engine"}, {"Src\\readme.txt", "Read me.\r\n"}};
    spec.extraInfo = "[Uninstall]\r\nCPLUninstallName=Gadget\r\n";
    InstallThroughTheWizard(spec);
    HWND progress = ProgressPage();
    ASSERT_TRUE(progress);
    HWND question = gui::OwnedDialog(progress, kLongWait);
    ASSERT_TRUE(question && gui::ControlText(question, IDC_REPLACE_QUESTION) != "") << "no overwrite question";
    ASSERT_TRUE(gui::Click(question, IDC_ANSWER_YES));
    ASSERT_TRUE(gui::WaitGone(question, kLongWait));
    if (writable) {
        Finish();
    } else {
        DeclineTheRestart();
        holders_.Release();
        EXPECT_EQ(FileText(Installed("engine.dll")), "the old engine");
        RestartAndFinish();
    }
    EXPECT_EQ(FileText(Installed("engine.dll")), "the new engine");
    EXPECT_EQ(FileText(Installed("readme.txt")), "Read me.\r\n");
    EXPECT_NE(RegistryText(HKEY_LOCAL_MACHINE, kUninstallKey, "UninstallString"), "(missing)");
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(Installed("_kv*.tmp").c_str(), &found);
    EXPECT_EQ(search, INVALID_HANDLE_VALUE) << "the waiting file stays: " << found.cFileName;
    if (search != INVALID_HANDLE_VALUE) FindClose(search);
}

INSTANTIATE_TEST_SUITE_P(EnvironmentFaults, BlockedFile, ::testing::Values(kReadOnly, kHeldWithoutSharing),
                         [](const ::testing::TestParamInfo<Blocking> &info) {
                             return std::string(info.param == kReadOnly ? "ReadOnly" : "HeldWithoutSharing");
                         });

TEST_F(EnvironmentFaults, AFileTheUserMadeReadOnlyIsRemovedByTheUninstaller)
{
    PackageSpec spec;
    spec.files = {{"Src\\readme.txt", "Read me.\r\n"}, {"Src\\docs\\guide.txt", "Guide.\r\n"}};
    spec.extraInfo = "[Uninstall]\r\nCPLUninstallName=Gadget\r\n";
    InstallThroughTheWizard(spec);
    Finish();
    ASSERT_TRUE(SetFileAttributesA(Installed("docs\\guide.txt").c_str(), FILE_ATTRIBUTE_READONLY));

    Uninstall();
    EXPECT_FALSE(Exists(kInstallFolder));
    EXPECT_EQ(RegistryText(HKEY_LOCAL_MACHINE, kRunOnceKey, "Gadget"), "(missing)") << "the removal waits for a restart";
}

}  // namespace
}  // namespace e2e
