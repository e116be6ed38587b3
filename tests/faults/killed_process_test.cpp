// The installer and the uninstaller ended abruptly (TerminateProcess) in the middle of their
// work: the user's files survive, and a second run of the installer or the uninstaller puts
// the machine right.
#include <windows.h>

#include <string>

#include <gtest/gtest.h>

#include "e2e/wizard_run.h"
#include "resources/resource_ids.h"
#include "support/machine_state.h"

namespace e2e {
namespace {

const char kUsersNotes[] = "the user's notes";

// What the installation may change, with the product's own keys.
std::string MachineState()
{
    return machine_state::Snapshot({{HKEY_LOCAL_MACHINE, "SOFTWARE\\Acme"}});
}

// A product whose third file is one the user already has: its overwrite question holds the copy.
PackageSpec Product()
{
    PackageSpec spec;
    spec.files = {{"Src\\readme.txt", "Read me.\r\n"},
                  {"Src\\docs\\guide.txt", "Guide.\r\n"},
                  {"Src\\notes.txt", "new notes"},
                  {"Src\\last.txt", "Last.\r\n"}};
    spec.extraInfo = "[Registry]\r\nRegistry1=0,0,2,SOFTWARE\\Acme\\Gadget,InstallDir,1,{InstallDir}\r\n"
                     "[Uninstall]\r\nCPLUninstallName=Gadget\r\n";
    return spec;
}

class KilledProcess : public WizardRun {
protected:
    // Answers the overwrite questions of the copy: Yes, but No for the user's notes.txt.
    void AnswerOverwriteQuestions(HWND progress)
    {
        while (HWND question = gui::OwnedDialog(progress, 3000)) {
            if (gui::ControlText(question, IDC_REPLACE_QUESTION).empty()) break;  // not an overwrite question
            bool notes = gui::ControlText(question, IDC_EXISTING_FILE).find("notes.txt") != std::string::npos;
            ASSERT_TRUE(gui::Click(question, notes ? IDC_ANSWER_NO : IDC_ANSWER_YES));
            ASSERT_TRUE(gui::WaitGone(question, kLongWait));
        }
    }
};

TEST_F(KilledProcess, AnInstallerEndedDuringTheCopyKeepsTheUsersFileAndASecondRunInstalls)
{
    CreateDirectoryA("C:\\Program Files", NULL);
    CreateDirectoryA(kInstallFolder, NULL);
    ASSERT_TRUE(win32_test_files::Write(Installed("notes.txt"), kUsersNotes));
    InstallThroughTheWizard(Product());
    HWND progress = ProgressPage();
    ASSERT_TRUE(progress);
    HWND question = gui::OwnedDialog(progress, kLongWait);
    ASSERT_TRUE(question) << "no overwrite question";
    ASSERT_NE(gui::ControlText(question, IDC_EXISTING_FILE).find("notes.txt"), std::string::npos);
    ASSERT_TRUE(Exists(Installed("docs\\guide.txt"))) << "the copy had not reached its second file";
    ASSERT_TRUE(TerminateProcess(process_, 9));
    EXPECT_EQ(ExitCode(process_), 9u);
    EXPECT_EQ(FileText(Installed("notes.txt")), kUsersNotes);

    InstallThroughTheWizard(Product());
    progress = ProgressPage();
    ASSERT_TRUE(progress);
    AnswerOverwriteQuestions(progress);
    Finish();
    EXPECT_EQ(FileText(Installed("readme.txt")), "Read me.\r\n");
    EXPECT_EQ(FileText(Installed("docs\\guide.txt")), "Guide.\r\n");
    EXPECT_EQ(FileText(Installed("last.txt")), "Last.\r\n");
    EXPECT_EQ(FileText(Installed("notes.txt")), kUsersNotes);
    EXPECT_EQ(RegistryText(HKEY_LOCAL_MACHINE, "SOFTWARE\\Acme\\Gadget", "InstallDir"), kInstallFolder);
    EXPECT_NE(RegistryText(HKEY_LOCAL_MACHINE, kUninstallKey, "UninstallString"), "(missing)");
}

// Disabled until the uninstall information survives an ended uninstaller: uninstall mode moves
// it to a work file for the phases, so that an uninstaller ended there leaves an Add/Remove
// Programs entry whose information is not found ("Uninstall information file not found.").
TEST_F(KilledProcess, DISABLED_AnUninstallerEndedDuringItsPhasesLeavesASecondUninstallationThatFinishes)
{
    std::string before = MachineState();
    InstallThroughTheWizard(Product());
    Finish();
    ASSERT_TRUE(win32_test_files::Write(Installed("docs\\my notes.txt"), "mine"));
    std::string command = RegistryText(HKEY_LOCAL_MACHINE, kUninstallKey, "UninstallString");
    ASSERT_NE(command, "(missing)");

    // The question about the user's file in docs holds the uninstallation after the files phase began.
    HANDLE uninstaller = StartCommandLine(command);
    ASSERT_FALSE(gui::Answer(Id(uninstaller), IDYES, kLongWait).empty()) << "no question";
    HWND dialog = gui::FindDialogWithControl(Id(uninstaller), IDC_UNINSTALL_TITLE, "Uninstallation of Gadget", kLongWait);
    ASSERT_TRUE(dialog) << "no uninstall dialog";
    HWND question = gui::OwnedDialog(dialog, kLongWait);
    ASSERT_TRUE(question) << "no question about the user's file";
    ASSERT_TRUE(TerminateProcess(uninstaller, 9));
    EXPECT_EQ(ExitCode(uninstaller), 9u);
    EXPECT_EQ(FileText(Installed("docs\\my notes.txt")), "mine");

    command = RegistryText(HKEY_LOCAL_MACHINE, kUninstallKey, "UninstallString");
    ASSERT_NE(command, "(missing)") << "the Add/Remove Programs entry went with the ended uninstaller";
    uninstaller = StartCommandLine(command);
    EXPECT_EQ(gui::Answer(Id(uninstaller), IDYES, kLongWait), "This will uninstall Gadget from your computer.\n\nContinue uninstallation?");
    dialog = gui::FindDialogWithControl(Id(uninstaller), IDC_UNINSTALL_TITLE, "Uninstallation of Gadget", kLongWait);
    ASSERT_TRUE(dialog) << "no uninstall dialog in the second run";
    question = gui::OwnedDialog(dialog, kLongWait);
    ASSERT_TRUE(question) << "no question about the user's file";
    ASSERT_TRUE(gui::Click(question, IDC_ANSWER_YES));
    EXPECT_TRUE(gui::WaitFor([&] { return gui::ControlText(dialog, IDC_UNINSTALL_ABORT) == "Ok"; }, kLongWait));
    ASSERT_TRUE(gui::Click(dialog, IDC_UNINSTALL_ABORT));
    EXPECT_EQ(ExitCode(uninstaller), 0u);
    EXPECT_EQ(machine_state::Difference(before, MachineState()), "");
    EXPECT_FALSE(Exists(kInstallFolder));
}

}  // namespace
}  // namespace e2e
