// Libraries whose DllRegisterServer goes wrong during the copy: one crashes, one never
// returns. The installer must outlive the first and let the user abort the second, and the
// user's files survive both.
#include <windows.h>

#include <string>

#include <gtest/gtest.h>

#include "e2e/wizard_run.h"
#include "resources/resource_ids.h"

namespace e2e {
namespace {

// A product with the fixture library as its miscellaneous file, self-registered.
PackageSpec ProductWithServer(const char *fixture)
{
    // The fixture library's bytes become the package's Misc1 entry, so each test installs the very
    // library named by fixture, copied from beside the test.
    PackageSpec spec;
    spec.files = {{"Src\\readme.txt", "Read me.\r\n"}, {"Misc1", FileText(win32_test_files::BesideTest(fixture))}};
    // The [MiscFile] line places Misc1 as server.dll in the install folder; UninstallType=2 is
    // kept as is.
    spec.extraInfo = "[MiscFile]\r\nMiscFile1={InstallDir}\\server.dll,2,1,0,1,0,0\r\n"
                     "[Uninstall]\r\nCPLUninstallName=Gadget\r\nUninstallType=2\r\n";
    return spec;
}

// True once the fixture has written its RegisterCalled value, which shows that its
// DllRegisterServer was entered; it also serves as the predicate for gui::WaitFor.
bool RegisterCalled()
{
    return RegistryText(HKEY_LOCAL_MACHINE, "Software\\KorvaneFixture", "RegisterCalled") != "(missing)";
}

class SelfRegistration : public WizardRun {
protected:
    // Each case starts with the user's own notes.txt in the install folder, so each can check that
    // it survives the fault.
    void SetUp() override
    {
        WizardRun::SetUp();
        CreateDirectoryA("C:\\Program Files", NULL);
        CreateDirectoryA(kInstallFolder, NULL);
        ASSERT_TRUE(win32_test_files::Write(Installed("notes.txt"), kUsersNotes));
    }
};

TEST_F(SelfRegistration, AServerThatCrashesIsReportedTheInstallationFinishesAndRunsAgain)
{
    const std::string message = "Error registering file '" + Installed("server.dll") + "'.";
    // The second run meets the first run's files, so it first answers an overwrite question with
    // Yes; only then does the same registration error come.
    for (int run = 1; run <= 2; run++) {
        SCOPED_TRACE(run);
        InstallThroughTheWizard(ProductWithServer("server_that_crashes.dll"));
        HWND progress = ProgressPage();
        ASSERT_TRUE(progress);
        if (run == 2) {
            HWND question = gui::OwnedDialog(progress, kLongWait);
            ASSERT_TRUE(question && gui::ControlText(question, IDC_REPLACE_QUESTION) != "") << "no overwrite question";
            ASSERT_TRUE(gui::Click(question, IDC_ANSWER_YES));
            ASSERT_TRUE(gui::WaitGone(question, kLongWait));
        }
        EXPECT_EQ(gui::AnswerOwned(progress, IDOK, kLongWait), message);
        // The crash happens inside the call, so the value is there even though registration
        // failed.
        EXPECT_TRUE(RegisterCalled());
        Finish();
        EXPECT_EQ(FileText(Installed("readme.txt")), "Read me.\r\n");
        EXPECT_EQ(FileText(Installed("notes.txt")), kUsersNotes);
        EXPECT_NE(RegistryText(HKEY_LOCAL_MACHINE, kUninstallKey, "UninstallString"), "(missing)");
    }

    // The uninstaller does not call the server it was never registered with, and finishes.
    Uninstall();
    EXPECT_FALSE(Exists(Installed("server.dll")));
    EXPECT_FALSE(Exists(Installed("readme.txt")));
    EXPECT_EQ(FileText(Installed("notes.txt")), kUsersNotes);
}

TEST_F(SelfRegistration, AServerThatNeverReturnsCanBeAbortedAndTheCopyIsRolledBack)
{
    InstallThroughTheWizard(ProductWithServer("server_that_hangs.dll"));
    HWND progress = ProgressPage();
    ASSERT_TRUE(progress);
    // Abort is clicked only after the server is inside DllRegisterServer, so the abort has to get
    // past the call that never returns.
    ASSERT_TRUE(gui::WaitFor(RegisterCalled, kLongWait)) << "the server was not called";
    ASSERT_TRUE(gui::Click(progress, IDC_ABORT));
    EXPECT_EQ(gui::AnswerOwned(progress, IDYES, kLongWait), "Installation is not yet completed.\n\nAbort installation?");
    // Exit code 0 after a confirmed abort; the checks below show that the copy was undone and no
    // uninstaller was registered.
    EXPECT_EQ(ExitCode(process_), 0u) << "the installation does not end";
    EXPECT_FALSE(Exists(Installed("readme.txt")));
    EXPECT_FALSE(Exists(Installed("server.dll")));
    EXPECT_EQ(FileText(Installed("notes.txt")), kUsersNotes);
    EXPECT_EQ(RegistryText(HKEY_LOCAL_MACHINE, kUninstallKey, "UninstallString"), "(missing)");
}

}  // namespace
}  // namespace e2e
