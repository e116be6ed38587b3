// Whole installations through the real wizard: files, shortcuts, registry and INI items and the
// uninstaller's registration end up in place; a failing phase warns and the others still run;
// a restart-needed installation asks and ends without a finish page.
#include <windows.h>
#include <shlobj.h>

#include <string>

#include <gtest/gtest.h>

#include "e2e/e2e_fixture.h"
#include "resources/resource_ids.h"

namespace e2e {
namespace {

const char kInstallFolder[] = "C:\\Program Files\\Gadget";
const char kUninstallKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Gadget";
const char kRunOnceKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\RunOnce";

std::string Installed(const std::string &relative)
{
    return std::string(kInstallFolder) + "\\" + relative;
}

bool Exists(const std::string &path)
{
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string FileText(const std::string &path)
{
    std::vector<char> bytes = win32_test_files::Read(path);
    return std::string(bytes.begin(), bytes.end());
}

// A string value, or "(missing)".
std::string RegistryText(HKEY root, const std::string &key, const char *value)
{
    char data[1024] = "";
    DWORD size = sizeof data, type = 0;
    HKEY opened;
    if (RegOpenKeyExA(root, key.c_str(), 0, KEY_QUERY_VALUE, &opened) != ERROR_SUCCESS) return "(missing)";
    LONG result = RegQueryValueExA(opened, value, NULL, &type, (BYTE *)data, &size);
    RegCloseKey(opened);
    return result == ERROR_SUCCESS ? std::string(data) : "(missing)";
}

// The Programs folder of the Start menu that {ProgramMenu} names.
std::string ProgramsFolder()
{
    char folder[MAX_PATH] = "";
    SHGetSpecialFolderPathA(NULL, folder, CSIDL_PROGRAMS, FALSE);
    return folder;
}

class Installation : public EndToEnd {
protected:
    // Starts install mode for spec and goes through the welcome and the folder page (default
    // folder) to the copy.
    void InstallThroughTheWizard(const PackageSpec &spec)
    {
        process_ = StartInstall(Package(spec));
        HWND welcome = gui::FindDialogWithControl(Id(process_), IDC_WELCOME_LINE1, kCaption, kLongWait);
        ASSERT_TRUE(welcome) << "no welcome page";
        ASSERT_TRUE(gui::Click(welcome, IDC_NEXT));
        HWND folder = gui::FindDialogWithControl(Id(process_), IDC_FOLDER_EDIT, kCaption, kLongWait);
        ASSERT_TRUE(folder) << "no install folder page";
        EXPECT_EQ(gui::ControlText(folder, IDC_FOLDER_EDIT), kInstallFolder);
        ASSERT_TRUE(gui::Click(folder, IDC_INSTALL));
    }

    HWND ProgressPage() { return gui::FindDialogWithControl(Id(process_), IDC_CURRENT_ITEM, kCaption, kLongWait); }

    // Closes the finish page with Ok and waits for the end of the run.
    void Finish()
    {
        HWND finish = gui::FindDialogWithControl(Id(process_), IDC_FINISH_TITLE, "", kLongWait);
        ASSERT_TRUE(finish) << "no finish page";
        ASSERT_TRUE(gui::Click(finish, IDC_OK));
        EXPECT_EQ(ExitCode(process_), 0u);
    }

    HANDLE process_ = NULL;
};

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

}  // namespace
}  // namespace e2e
