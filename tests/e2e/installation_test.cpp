// Whole installations through the real wizard: files, shortcuts, registry and INI items and the
// uninstaller's registration end up in place; a failing phase warns and the others still run;
// a restart-needed installation asks and ends without a finish page.
#include <windows.h>

#include <string>

#include <gtest/gtest.h>

#include "e2e/wizard_run.h"
#include "resources/resource_ids.h"

namespace e2e {
namespace {

using Installation = WizardRun;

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
    Finish();

    EXPECT_EQ(FileText(Installed("readme.txt")), "Read me.\r\n");
    EXPECT_EQ(FileText(Installed("docs\\guide.txt")), "Guide.\r\n");
    EXPECT_TRUE(Exists(ProgramsFolder() + "\\Gadget\\Gadget Guide.lnk")) << "no shortcut under " << ProgramsFolder();
    EXPECT_EQ(RegistryText(HKEY_LOCAL_MACHINE, "SOFTWARE\\Acme\\Gadget", "InstallDir"), kInstallFolder);
    char guide[MAX_PATH] = "";
    GetPrivateProfileStringA("Paths", "Guide", "", guide, sizeof guide, Installed("gadget.ini").c_str());
    EXPECT_EQ(std::string(guide), Installed("docs\\guide.txt"));

    EXPECT_EQ(RegistryText(HKEY_LOCAL_MACHINE, kUninstallKey, "DisplayName"), "Gadget 1.0");
    std::string uninstall = RegistryText(HKEY_LOCAL_MACHINE, kUninstallKey, "UninstallString");
    EXPECT_NE(uninstall.find("KVinst28.exe"), std::string::npos) << uninstall;
    EXPECT_NE(uninstall.find(kInstallFolder), std::string::npos) << "the uninstall information lies in the install folder: "
                                                                 << uninstall;
    EXPECT_EQ(RegistryText(HKEY_LOCAL_MACHINE, kRunOnceKey, "Gadget"), "(missing)") << "no restart was needed";
}

TEST_F(Installation, AFailingShortcutPhaseWarnsAndTheLaterPhasesStillRun)
{
    PackageSpec spec;
    // A shortcut folder through an existing file cannot be created.
    ASSERT_TRUE(win32_test_files::Write(ProgramsFolder() + "\\Blocked", "a file"));
    spec.extraInfo = "[Shortcut]\r\nShortcut1=Broken,{InstallDir}\\readme.txt,{ProgramMenu}\\Blocked\\Gadget,,,\r\n"
                     "[Registry]\r\nRegistry1=0,0,2,SOFTWARE\\Acme\\Gadget,InstallDir,1,{InstallDir}\r\n"
                     "[Uninstall]\r\nCPLUninstallName=Gadget\r\n";
    InstallThroughTheWizard(spec);
    HWND progress = ProgressPage();
    ASSERT_TRUE(progress);
    EXPECT_EQ(gui::AnswerOwned(progress, IDOK, kLongWait), "Error creating shortcuts.");
    Finish();
    EXPECT_EQ(RegistryText(HKEY_LOCAL_MACHINE, "SOFTWARE\\Acme\\Gadget", "InstallDir"), kInstallFolder);
    EXPECT_EQ(RegistryText(HKEY_LOCAL_MACHINE, kUninstallKey, "DisplayName"), "Gadget");
}

TEST_F(Installation, ARestartNeededInstallationAsksAndNoEndsWithoutAFinishPage)
{
    PackageSpec spec;
    spec.general = "NeedRestart=1\r\n";
    spec.extraInfo = "[Uninstall]\r\nCPLUninstallName=Gadget\r\n";
    InstallThroughTheWizard(spec);
    HWND progress = ProgressPage();
    ASSERT_TRUE(progress);
    EXPECT_EQ(gui::AnswerOwned(progress, IDNO, kLongWait),
              "To complete installation, system must be restarted.\n\nRestart system now?");
    EXPECT_EQ(gui::AnswerOwned(progress, IDOK), "Installation will be completed after system restarted.");
    EXPECT_EQ(ExitCode(process_), 0u);
    EXPECT_FALSE(gui::FindDialogWithControl(Id(process_), IDC_FINISH_TITLE, "", 0)) << "a finish page";
    EXPECT_EQ(FileText(Installed("readme.txt")), "Read me.\r\n");
    std::string runOnce = RegistryText(HKEY_LOCAL_MACHINE, kRunOnceKey, "Gadget");
    EXPECT_NE(runOnce.find("KVinst28.exe"), std::string::npos) << "the finish of the run waits for the restart: " << runOnce;
}

TEST_F(Installation, AbortDuringTheCopyRollsBackWhatItCopiedAndKeepsWhatWasThere)
{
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
    ASSERT_TRUE(gui::Click(question, IDC_ABORT));
    EXPECT_EQ(gui::AnswerOwned(question, IDYES), "Installation is not yet completed.\n\nAbort installation?");
    EXPECT_EQ(ExitCode(process_), 0u);

    EXPECT_FALSE(Exists(Installed("readme.txt")));
    EXPECT_FALSE(Exists(Installed("docs"))) << "the folder the copy created stays";
    EXPECT_FALSE(Exists(Installed("last.txt")));
    EXPECT_EQ(FileText(Installed("notes.txt")), "the user's notes");
}

TEST_F(Installation, EntryNamesThatLeaveTheInstallFolderFailTheCopyAndRollBack)
{
    const char *names[] = {"Src\\..\\evil.txt", "Src\\C:\\evil.txt"};
    for (const char *name : names) {
        SCOPED_TRACE(name);
        PackageSpec spec;
        spec.files = {{"Src\\readme.txt", "Read me.\r\n"}, {name, "evil"}};
        InstallThroughTheWizard(spec);
        HWND progress = ProgressPage();
        ASSERT_TRUE(progress);
        EXPECT_EQ(gui::AnswerOwned(progress, IDOK, kLongWait), "This install file was corrupted or truncated, There were some errors while extracting files from archive.\n\nAborting Installation.");
        EXPECT_EQ(ExitCode(process_), 0u);
        EXPECT_FALSE(Exists(Installed("readme.txt"))) << "not rolled back";
        EXPECT_FALSE(Exists("C:\\Program Files\\evil.txt"));
        EXPECT_FALSE(Exists("C:\\evil.txt"));
    }
}

}  // namespace
}  // namespace e2e
