// The installer ended abruptly (TerminateProcess) after the copy, while its later phases run or
// while its finish page is shown, and the uninstaller ended while a delete question holds its
// files phase: the user's files survive, and a second run of the installer, then its
// uninstallation, remove everything that run made and change nothing else.
#include <windows.h>

#include <string>

#include <gtest/gtest.h>

#include "e2e/wizard_run.h"
#include "resources/resource_ids.h"
#include "support/machine_state.h"

namespace e2e {
namespace {

const char kUsersFile[] = "the user's own";

std::string MachineState()
{
    return machine_state::Snapshot({{HKEY_LOCAL_MACHINE, "SOFTWARE\\Acme"}});
}

// A product with a shortcut, a registry value and an uninstaller; gadget.dll is a [MiscFile]
// whose removal asks (disposition 0, not shared). A second run replaces the first one's files
// without asking.
PackageSpec Product()
{
    PackageSpec spec;
    spec.files = {{"Src\\readme.txt", "Read me.\r\n"}, {"Src\\docs\\guide.txt", "Guide.\r\n"}, {"Misc1", "library"}};
    spec.general = "ConfirmOverwriteSourceFolderFile=0\r\n";
    spec.extraInfo = "[MiscFile]\r\nMiscFile1={InstallDir}\\gadget.dll,2,0,0,0,0,0\r\n"
                     "[Shortcut]\r\nShortcut1=Gadget Guide,{InstallDir}\\docs\\guide.txt,{ProgramMenu}\\Gadget,{InstallDir},,\r\n"
                     "[Registry]\r\nRegistry1=0,0,2,SOFTWARE\\Acme\\Gadget,InstallDir,1,{InstallDir}\r\n"
                     "[Uninstall]\r\nCPLUninstallName=Gadget\r\n";
    return spec;
}

class KilledFinishing : public WizardRun {
protected:
    // Installs the product through the wizard to its finish page and closes it.
    void Install()
    {
        InstallThroughTheWizard(Product());
        Finish();
    }

    // Uninstalls through the UninstallString, answering Yes to the question about gadget.dll.
    void UninstallWithGadget()
    {
        HWND dialog = StartUninstallation();
        ASSERT_TRUE(dialog);
        HWND question = gui::OwnedDialog(dialog, kLongWait);
        ASSERT_TRUE(question) << "no question about gadget.dll";
        ASSERT_TRUE(gui::Click(question, IDC_ANSWER_YES));
        CloseUninstallEndScreen(dialog);
    }

    // After the second run's uninstallation: everything that run made is gone, nothing of before
    // is lost, and nothing outside the product's places changed. The second run's record names
    // only what it made, so the folders, the product's key and the information file that the
    // first run alone made stay.
    void ExpectTheSecondRunRemoved(const std::string &before)
    {
        EXPECT_EQ(machine_state::ChangesOutside(machine_state::Difference(before, MachineState()),
                                                {Installed(""), "HKLM\\SOFTWARE\\Acme\\"}), "");
        for (const char *file : {"readme.txt", "docs\\guide.txt", "gadget.dll"}) EXPECT_FALSE(Exists(Installed(file))) << file;
        EXPECT_EQ(RegistryText(HKEY_LOCAL_MACHINE, "SOFTWARE\\Acme\\Gadget", "InstallDir"), "(missing)");
        EXPECT_EQ(RegistryText(HKEY_LOCAL_MACHINE, kUninstallKey, "DisplayName"), "(missing)");
    }

    void EndInstaller()
    {
        ASSERT_TRUE(TerminateProcess(process_, 9));
        EXPECT_EQ(ExitCode(process_), 9u);
    }
};

TEST_F(KilledFinishing, AnInstallerEndedWhileALaterPhaseWarnsLeavesASecondRunThatInstallsAndUninstalls)
{
    CreateDirectoryA("C:\\Program Files", NULL);
    CreateDirectoryA(kInstallFolder, NULL);
    ASSERT_TRUE(win32_test_files::Write(Installed("mine.txt"), kUsersFile));
    std::string before = MachineState();
    // A file where the shortcut folder goes: the shortcut phase warns and holds the later ones.
    const std::string blocker = ProgramsFolder() + "\\Gadget";
    ASSERT_TRUE(win32_test_files::Write(blocker, "a file"));
    InstallThroughTheWizard(Product());
    HWND progress = ProgressPage();
    ASSERT_TRUE(progress);
    HWND warning = gui::OwnedDialog(progress, kLongWait);
    ASSERT_TRUE(warning) << "no warning";
    EXPECT_EQ(gui::MessageBoxText(warning), "Error creating shortcuts.");
    EXPECT_EQ(FileText(Installed("gadget.dll")), "library") << "the copy had not ended";
    EndInstaller();
    EXPECT_EQ(FileText(Installed("mine.txt")), kUsersFile);

    ASSERT_TRUE(DeleteFileA(blocker.c_str()));
    Install();
    EXPECT_TRUE(Exists(ProgramsFolder() + "\\Gadget\\Gadget Guide.lnk"));
    UninstallWithGadget();
    ExpectTheSecondRunRemoved(before);
    EXPECT_EQ(FileText(Installed("mine.txt")), kUsersFile);
}

TEST_F(KilledFinishing, AnInstallerEndedOnItsFinishPageLeavesASecondRunThatInstallsAndUninstalls)
{
    CreateDirectoryA("C:\\Program Files", NULL);
    CreateDirectoryA(kInstallFolder, NULL);
    ASSERT_TRUE(win32_test_files::Write(Installed("mine.txt"), kUsersFile));
    std::string before = MachineState();
    InstallThroughTheWizard(Product());
    ASSERT_TRUE(gui::FindDialogWithControl(Id(process_), IDC_FINISH_TITLE, "", kLongWait)) << "no finish page";
    EndInstaller();
    EXPECT_EQ(FileText(Installed("mine.txt")), kUsersFile);
    EXPECT_NE(RegistryText(HKEY_LOCAL_MACHINE, kUninstallKey, "UninstallString"), "(missing)") << "the phases had ended";

    Install();
    UninstallWithGadget();
    ExpectTheSecondRunRemoved(before);
    EXPECT_EQ(FileText(Installed("mine.txt")), kUsersFile);
}

// The uninstaller moved the uninstall information to a work file in TEMP for its phases: after
// it ended, the repair is a second run of the installer, then its uninstallation.
TEST_F(KilledFinishing, AnUninstallerEndedAtADeleteQuestionLeavesASecondInstallationThatUninstalls)
{
    std::string before = MachineState();
    Install();
    HWND dialog = StartUninstallation();
    ASSERT_TRUE(dialog);
    HWND question = gui::OwnedDialog(dialog, kLongWait);
    ASSERT_TRUE(question) << "no question about gadget.dll";
    EXPECT_FALSE(Exists(Installed("readme.txt"))) << "the files phase had not begun";
    ASSERT_TRUE(TerminateProcess(uninstaller_, 9));
    EXPECT_EQ(ExitCode(uninstaller_), 9u);
    EXPECT_EQ(FileText(Installed("gadget.dll")), "library");

    Install();
    UninstallWithGadget();
    ExpectTheSecondRunRemoved(before);
}

}  // namespace
}  // namespace e2e
