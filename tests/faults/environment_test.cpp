// Faults of the machine, made real: a disk that fills up during the copy (drive S: is a small
// tmpfs) and a TEMP folder that is not there.
#include <windows.h>

#include <string>

#include <gtest/gtest.h>

#include "e2e/wizard_run.h"
#include "resources/resource_ids.h"

namespace e2e {
namespace {

using EnvironmentFaults = WizardRun;

// Bytes that deflate cannot make smaller.
std::string Incompressible(size_t size)
{
    std::string bytes(size, '\0');
    uint32_t state = 2463534242u;
    for (char &byte : bytes) {
        state ^= state << 13, state ^= state >> 17, state ^= state << 5;
        byte = (char)state;
    }
    return bytes;
}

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

}  // namespace
}  // namespace e2e
