// Whole installations through the real wizard: files, shortcuts, registry and INI items and the
// uninstaller's registration end up in place; a failing phase warns and the others still run;
// a restart-needed installation asks and ends without a finish page, and the restart completes
// it; an aborted or failed copy is rolled back.
#include <windows.h>

#include <string>

#include <gtest/gtest.h>

#include "e2e/wizard_run.h"
#include "resources/resource_ids.h"
#include "support/held_files.h"

namespace e2e {
namespace {

using Installation = WizardRun;

// Placeholders in the extra sections are expanded: the checks below expect {InstallDir} to become
// kInstallFolder and {ProgramMenu} to become ProgramsFolder(). Registry2 is written but not
// checked.
TEST_F(Installation, PutsFilesShortcutsRegistryAndIniItemsInPlaceAndRegistersTheUninstaller)
{
    PackageSpec spec;
    spec.files = {{"Src\\readme.txt", "Read me.\r\n"}, {"Src\\docs\\guide.txt", "Guide.\r\n"}};
    spec.extraInfo =
        "[Shortcut]\r\nShortcut1=Gadget Guide,{InstallDir}\\docs\\guide.txt,{ProgramMenu}\\Gadget,{InstallDir},,\r\n"
        "[Registry]\r\nRegistry1=0,0,2,SOFTWARE\\Acme\\Gadget,InstallDir,1,{InstallDir}\r\n"
        "Registry2=0,0,2,SOFTWARE\\Acme\\Gadget,Runs,2,7\r\n"
        "[Ini]\r\nIni1=0,0,{InstallDir}\\gadget.ini,Paths,Guide,{InstallDir}\\docs\\guide.txt\r\n"
        "[Uninstall]\r\nCPLUninstallName=Gadget 1.0\r\n";
    InstallThroughTheWizard(spec);
    // The run is finished first, so every phase has completed before the checks.
    Finish();

    // The entries' "Src\\" prefix is not part of the installed path, while the docs subfolder is
    // kept under the install folder.
    EXPECT_EQ(FileText(Installed("readme.txt")), "Read me.\r\n");
    EXPECT_EQ(FileText(Installed("docs\\guide.txt")), "Guide.\r\n");
    EXPECT_TRUE(Exists(ProgramsFolder() + "\\Gadget\\Gadget Guide.lnk")) << "no shortcut under " << ProgramsFolder();
    EXPECT_EQ(RegistryText(HKEY_LOCAL_MACHINE, "SOFTWARE\\Acme\\Gadget", "InstallDir"), kInstallFolder);
    char guide[MAX_PATH] = "";
    // A missing value leaves the empty default in guide, so the comparison fails visibly rather
    // than reading garbage.
    GetPrivateProfileStringA("Paths", "Guide", "", guide, sizeof guide, Installed("gadget.ini").c_str());
    EXPECT_EQ(std::string(guide), Installed("docs\\guide.txt"));

    // The [Uninstall] CPLUninstallName becomes the DisplayName under kUninstallKey.
    EXPECT_EQ(RegistryText(HKEY_LOCAL_MACHINE, kUninstallKey, "DisplayName"), "Gadget 1.0");
    std::string uninstall = RegistryText(HKEY_LOCAL_MACHINE, kUninstallKey, "UninstallString");
    EXPECT_NE(uninstall.find("KVinst28.exe"), std::string::npos) << uninstall;
    EXPECT_NE(uninstall.find(kInstallFolder), std::string::npos) << "the uninstall information lies in the install folder: "
                                                                 << uninstall;
    // "(missing)" is what RegistryText gives for an absent value. Without NeedRestart no RunOnce
    // entry for the run may exist.
    EXPECT_EQ(RegistryText(HKEY_LOCAL_MACHINE, kRunOnceKey, "Gadget"), "(missing)") << "no restart was needed";
}

TEST_F(Installation, AFailingShortcutPhaseWarnsAndTheLaterPhasesStillRun)
{
    PackageSpec spec;
    // A shortcut folder through an existing file cannot be created.
    ASSERT_TRUE(win32_test_files::Write(ProgramsFolder() + "\\Blocked", "a file"));
    // The shortcut's folder {ProgramMenu}\Blocked\Gadget runs through the file written just above,
    // so creating it fails.
    spec.extraInfo = "[Shortcut]\r\nShortcut1=Broken,{InstallDir}\\readme.txt,{ProgramMenu}\\Blocked\\Gadget,,,\r\n"
                     "[Registry]\r\nRegistry1=0,0,2,SOFTWARE\\Acme\\Gadget,InstallDir,1,{InstallDir}\r\n"
                     "[Uninstall]\r\nCPLUninstallName=Gadget\r\n";
    InstallThroughTheWizard(spec);
    HWND progress = ProgressPage();
    ASSERT_TRUE(progress);
    // The warning owned by the progress page is answered with OK and its text is compared. The
    // registry and uninstall checks after Finish show that the later phases ran despite it.
    EXPECT_EQ(gui::AnswerOwned(progress, IDOK, kLongWait), "Error creating shortcuts.");
    Finish();
    EXPECT_EQ(RegistryText(HKEY_LOCAL_MACHINE, "SOFTWARE\\Acme\\Gadget", "InstallDir"), kInstallFolder);
    EXPECT_EQ(RegistryText(HKEY_LOCAL_MACHINE, kUninstallKey, "DisplayName"), "Gadget");
}

TEST_F(Installation, ARestartNeededInstallationAsksAndNoEndsWithoutAFinishPage)
{
    PackageSpec spec;
    // NeedRestart=1 makes the run ask about a restart at its end, and DeclineTheRestart answers
    // it.
    spec.general = "NeedRestart=1\r\n";
    spec.extraInfo = "[Uninstall]\r\nCPLUninstallName=Gadget\r\n";
    InstallThroughTheWizard(spec);
    DeclineTheRestart();
    // A timeout of 0 looks once, so a finish page must not be up by now.
    EXPECT_FALSE(gui::FindDialogWithControl(Id(process_), IDC_FINISH_TITLE, "", 0)) << "a finish page";
    EXPECT_EQ(FileText(Installed("readme.txt")), "Read me.\r\n");
    std::string runOnce = RegistryText(HKEY_LOCAL_MACHINE, kRunOnceKey, "Gadget");
    // The RunOnce value names the module, which finishes the run after the restart.
    EXPECT_NE(runOnce.find("KVinst28.exe"), std::string::npos) << "the finish of the run waits for the restart: " << runOnce;
}

TEST_F(Installation, AbortDuringTheCopyRollsBackWhatItCopiedAndKeepsWhatWasThere)
{
    // notes.txt exists before the run, so copying Src\notes.txt raises an overwrite question. By
    // then readme.txt and docs\guide.txt have been copied, and last.txt has not.
    CreateDirectoryA(kInstallFolder, NULL);
    ASSERT_TRUE(win32_test_files::Write(Installed("notes.txt"), "the user's notes"));
    PackageSpec spec;
    // The question about notes.txt holds the copy after readme.txt and docs\\guide.txt.
    spec.files = {{"Src\\readme.txt", "Read me.\r\n"},
                  {"Src\\docs\\guide.txt", "Guide.\r\n"},
                  {"Src\\notes.txt", "new notes"},
                  {"Src\\last.txt", "Last.\r\n"}};
    InstallThroughTheWizard(spec);
    HWND progress = ProgressPage();
    ASSERT_TRUE(progress);
    HWND question = gui::OwnedDialog(progress, kLongWait);
    ASSERT_TRUE(question) << "no overwrite question";
    // Abort on the question opens a confirmation owned by the question, which is answered Yes.
    ASSERT_TRUE(gui::Click(question, IDC_ABORT));
    EXPECT_EQ(gui::AnswerOwned(question, IDYES), "Installation is not yet completed.\n\nAbort installation?");
    EXPECT_EQ(ExitCode(process_), 0u);

    // The rollback removes both what the copy wrote and the docs folder it created, never copies
    // last.txt, and leaves the user's notes.txt as it was.
    EXPECT_FALSE(Exists(Installed("readme.txt")));
    EXPECT_FALSE(Exists(Installed("docs"))) << "the folder the copy created stays";
    EXPECT_FALSE(Exists(Installed("last.txt")));
    EXPECT_EQ(FileText(Installed("notes.txt")), "the user's notes");
}

// The first name climbs out of the install folder with "..". The second carries a drive inside its
// name. Each must fail the copy with kCopyFailed and roll back the readme.txt copied before it.
TEST_F(Installation, EntryNamesThatLeaveTheInstallFolderFailTheCopyAndRollBack)
{
    const char *names[] = {"Src\\..\\evil.txt", "Src\\C:\\evil.txt"};
    for (const char *name : names) {
        SCOPED_TRACE(name);
        PackageSpec spec;
        spec.files = {{"Src\\readme.txt", "Read me.\r\n"}, {name, "evil"}};
        // Each iteration starts a new run, and process_ refers to that run.
        InstallThroughTheWizard(spec);
        HWND progress = ProgressPage();
        ASSERT_TRUE(progress);
        EXPECT_EQ(gui::AnswerOwned(progress, IDOK, kLongWait), kCopyFailed);
        EXPECT_EQ(ExitCode(process_), 0u);
        EXPECT_FALSE(Exists(Installed("readme.txt"))) << "not rolled back";
        // With DefInstallFolder {ProgramFiles}\Gadget, ".." would reach C:\Program Files, and the
        // drive name would reach C:\.
        EXPECT_FALSE(Exists("C:\\Program Files\\evil.txt"));
        EXPECT_FALSE(Exists("C:\\evil.txt"));
    }
}

TEST_F(Installation, AFileInUseIsReplacedAtTheRestartWhichRegistersWhatWaitedAndFinishes)
{
    // The library is there and in use: its replacement, and so its registration, wait.
    const std::string library = "C:\\Gadget Shared\\server.dll";
    CreateDirectoryA("C:\\Gadget Shared", NULL);
    ASSERT_TRUE(win32_test_files::Write(library, "an older library in use"));
    // The library is held open before the run, so it cannot be replaced during the install.
    held_files::Holders holders;
    holders.Hold(library);
    PackageSpec spec;
    // Misc1 carries the COM server built beside the tests. MiscFile1 names the held library as its
    // destination.
    spec.files.push_back({"Misc1", FileText(win32_test_files::BesideTest("com_server.dll"))});
    spec.extraInfo = "[MiscFile]\r\nMiscFile1=C:\\Gadget Shared\\server.dll,2,1,0,1,0,0\r\n"
                     "[Run]\r\nRunAppPath={InstallDir}\\readme.txt\r\n"
                     "[Uninstall]\r\nCPLUninstallName=Gadget\r\n";
    InstallThroughTheWizard(spec);
    DeclineTheRestart();
    // The Registered value is checked as absent here and present after the restart, so
    // registration waits with the replacement.
    EXPECT_EQ(RegistryText(HKEY_LOCAL_MACHINE, "Software\\KorvaneFixture", "Registered"), "(missing)");
    std::string runOnce = RegistryText(HKEY_LOCAL_MACHINE, kRunOnceKey, "Gadget");
    // The RunOnce command is the quoted module path followed by -i.
    ASSERT_NE(runOnce.find("KVinst28.exe\" -i"), std::string::npos) << runOnce;

    // The restart replaces the library and runs the registration, which hands over to the finish.
    holders.Release();
    EXPECT_EQ(FileText(library), "an older library in use");
    RestartAndFinish([](HWND finish) {
        EXPECT_TRUE(gui::ControlVisible(finish, IDC_RUN_APPLICATION)) << "the finish page offers the application";
        // RunAppPath makes the run-application box visible. Unchecking it keeps the finish from
        // opening readme.txt.
        SendDlgItemMessageA(finish, IDC_RUN_APPLICATION, BM_SETCHECK, BST_UNCHECKED, 0);
    });
    EXPECT_EQ(FileText(library), FileText(win32_test_files::BesideTest("com_server.dll")));
    EXPECT_NE(RegistryText(HKEY_LOCAL_MACHINE, "Software\\KorvaneFixture", "Registered"), "(missing)");

    // The same command once more finds its information gone: the finish mode it starts says so.
    EXPECT_EQ(ExitCode(StartCommandLine(runOnce)), 0u);
    HWND box = gui::FindDialog(0, "Korvane", kLongWait);
    ASSERT_TRUE(box) << "no message from the finish mode";
    EXPECT_EQ(gui::MessageBoxText(box), "Install information file not found.\n\nAborting installation.");
    EXPECT_TRUE(gui::Press(box, IDOK));
}

}  // namespace
}  // namespace e2e
