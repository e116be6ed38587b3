// The installer ended abruptly (TerminateProcess) in the middle of its copy: the user's files
// survive, and a second run of the installer installs.
#include <windows.h>

#include <string>

#include <gtest/gtest.h>

#include "e2e/wizard_run.h"
#include "resources/resource_ids.h"

namespace e2e {
namespace {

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

}  // namespace
}  // namespace e2e
