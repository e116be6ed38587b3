// Libraries planted beside a Package under the names of libraries that programs load: neither
// the Package nor the module in install mode loads one of them. Wine is told to prefer them to
// its own, so that it searches the program's folder as Windows does.
#include <windows.h>

#include <string>

#include <gtest/gtest.h>

#include "e2e/wizard_run.h"
#include "resources/resource_ids.h"

namespace e2e {
namespace {

// The usual planting targets, and libraries that the system's own libraries load on demand,
// separated by commas (the build names them, and tells Wine to prefer them). Libraries that
// Windows only ever loads from the system folder (its known libraries, among them every
// library the module imports) are not among them.
const char kPlanted[] = KV_PLANTED;
const char kMarkers[] = "C:\\canary";

class PlantedLibraries : public WizardRun {
protected:
    void SetUp() override
    {
        WizardRun::SetUp();
        std::string names = std::string(kPlanted) + ",";
        for (size_t at = 0, comma; (comma = names.find(',', at)) != std::string::npos; at = comma + 1)
            ASSERT_TRUE(CopyFileA(win32_test_files::BesideTest("canary.dll").c_str(),
                                  (std::string(kFolder) + "\\" + names.substr(at, comma - at) + ".dll").c_str(), FALSE));
    }

    // The names of the markers the canaries left, or "".
    static std::string Markers()
    {
        std::string names;
        WIN32_FIND_DATAA found;
        HANDLE search = FindFirstFileA((std::string(kMarkers) + "\\*.dll").c_str(), &found);
        if (search == INVALID_HANDLE_VALUE) return "";
        do names += std::string(names.empty() ? "" : " ") + found.cFileName;
        while (FindNextFileA(search, &found));
        FindClose(search);
        return names;
    }
};

TEST_F(PlantedLibraries, ACanaryThatIsLoadedLeavesItsMarker)
{
    // A program started as the module is loads a planted library that it is given.
    char system[MAX_PATH];
    GetSystemDirectoryA(system, MAX_PATH);
    HANDLE rundll = Start(std::string(system) + "\\rundll32.exe", std::string(kFolder) + "\\winmm.dll,Nothing");
    ExitCode(rundll);
    EXPECT_EQ(Markers(), "winmm.dll");
}

TEST_F(PlantedLibraries, NoneIsLoadedByThePackageOrTheWizardThroughAWholeInstallation)
{
    // Wine's own system libraries import version.dll, and Wine resolves their imports like a
    // program's, from the program's folder first, before the Package runs a single instruction;
    // Windows resolves the imports of its known libraries from the system folder only.
    ASSERT_TRUE(DeleteFileA((std::string(kFolder) + "\\version.dll").c_str()));
    PackageSpec spec;
    spec.extraInfo = "[Shortcut]\r\nShortcut1=Gadget,{InstallDir}\\readme.txt,{ProgramMenu}\\Gadget,{InstallDir},,\r\n"
                     "[Uninstall]\r\nCPLUninstallName=Gadget\r\n";
    HANDLE package = Start(Package(spec));
    HWND welcome = gui::FindDialogWithControl(0, IDC_WELCOME_LINE1, kCaption, kLongWait);
    ASSERT_TRUE(welcome) << "no welcome page";
    EXPECT_EQ(ExitCode(package), 0u) << "the Package ends once the module runs";
    ASSERT_TRUE(gui::Click(welcome, IDC_NEXT));
    HWND folder = gui::FindDialogWithControl(0, IDC_FOLDER_EDIT, kCaption, kLongWait);
    ASSERT_TRUE(folder) << "no install folder page";
    ASSERT_TRUE(gui::Click(folder, IDC_INSTALL));
    HWND finish = gui::FindDialogWithControl(0, IDC_FINISH_TITLE, "", kLongWait);
    ASSERT_TRUE(finish) << "no finish page";
    ASSERT_TRUE(gui::Click(finish, IDC_OK));
    EXPECT_TRUE(gui::WaitGone(finish, kLongWait));
    EXPECT_EQ(FileText(Installed("readme.txt")), "Read me.\r\n");
    EXPECT_EQ(Markers(), "") << "loaded from the Package's folder";
}

TEST_F(PlantedLibraries, NoneIsLoadedByTheModuleInInstallModeStartedFromThePackagesFolder)
{
    HANDLE process = StartInstall(Package(PackageSpec()));
    HWND welcome = gui::FindDialogWithControl(Id(process), IDC_WELCOME_LINE1, kCaption, kLongWait);
    ASSERT_TRUE(welcome) << "no welcome page";
    ASSERT_TRUE(gui::Click(welcome, IDC_CANCEL));
    EXPECT_EQ(ExitCode(process), 0u);
    EXPECT_EQ(Markers(), "") << "loaded from the Package's folder";
}

}  // namespace
}  // namespace e2e
