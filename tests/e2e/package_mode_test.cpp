// The module started without a switch: the bare module and a cut copy refuse with their
// messages; a Package puts its module image into the Windows folder and starts the wizard.
#include <windows.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/e2e_fixture.h"
#include "resources/resource_ids.h"

namespace e2e {
namespace {

using PackageMode = EndToEnd;

// A copy cut to exactly kModuleSize carries no archive and asks for a command line, with exit code
// 0. One byte less is a damaged module and gets kCorrupted with kFailed.
TEST_F(PackageMode, TheBareModuleAndACutCopyRefuseWithTheirMessages)
{
    const struct {
        const char *name;
        uint32_t size;
        const char *message;
        DWORD exitCode;
    } cases[] = {
        {"exactly the module size", kModuleSize,
         "This file, Korvane install/uninstall module V2.80, must be invoked with proper command line argument.", 0},
        {"one byte short", kModuleSize - 1, kCorrupted, kFailed},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The same copy path is overwritten in each case, because CopyFileA is told not to fail
        // when the file exists.
        std::string copy = std::string(kFolder) + "\\KVinst28.exe";
        ASSERT_TRUE(CopyFileA(ModulePath().c_str(), copy.c_str(), FALSE));
        // Cutting to the full module size leaves the copy unchanged.
        ASSERT_TRUE(CutFile(copy, c.size));
        HANDLE process = Start(copy);
        HWND box = gui::FindDialog(Id(process), "", kLongWait);
        ASSERT_TRUE(box) << "no message";
        EXPECT_EQ(gui::Text(box), "Korvane");
        EXPECT_EQ(gui::MessageBoxText(box), c.message);
        ASSERT_TRUE(gui::Press(box, IDOK));
        EXPECT_EQ(ExitCode(process), c.exitCode);
    }
}

// The welcome page of the wizard that a Package started (it runs in another process).
HWND WelcomePageOfAnyProcess()
{
    // Process id 0 searches every process, since the wizard runs in the copy that the Package
    // started, not in the Package's own process.
    return gui::FindDialogWithControl(0, IDC_WELCOME_LINE1, kCaption, kLongWait);
}

TEST_F(PackageMode, CopiesItsModuleImageToTheWindowsFolderAndStartsTheWizard)
{
    std::string package = Package(PackageSpec());
    HANDLE process = Start(package);
    // The Package's process ends with 0 once it has handed over, possibly before the wizard is up.
    EXPECT_EQ(ExitCode(process), 0u);
    HWND welcome = WelcomePageOfAnyProcess();
    ASSERT_TRUE(welcome) << "no welcome page";
    EXPECT_EQ(gui::Text(welcome), kCaption);
    EXPECT_NE(gui::ProcessOf(welcome), Id(process));

    char windows[MAX_PATH];
    GetWindowsDirectoryA(windows, sizeof windows);
    std::vector<char> copied = win32_test_files::Read(std::string(windows) + "\\KVinst28.exe");
    std::vector<char> packaged = win32_test_files::Read(package);
    ASSERT_EQ(copied.size(), kModuleSize);
    // The Windows folder's copy must equal the first kModuleSize bytes of the Package. The Package
    // is longer, so std::equal does not read past its end.
    EXPECT_TRUE(std::equal(copied.begin(), copied.end(), packaged.begin())) << "not the Package's module image";
}

TEST_F(PackageMode, APackagePathWithSpacesArrivesWhole)
{
    std::string folder = std::string(kFolder) + "\\my setup files";
    ASSERT_TRUE(CreateDirectoryA(folder.c_str(), NULL));
    // Both the folder and the file name contain spaces. Start quotes the program, and the wizard
    // must still receive the whole path after the relaunch.
    std::string package = Package(PackageSpec(), "my setup files\\Gadget Setup.exe");
    HANDLE process = Start(package);
    EXPECT_EQ(ExitCode(process), 0u);
    EXPECT_TRUE(WelcomePageOfAnyProcess()) << "the wizard did not open the Package";
    // A timeout of 0 looks once for a "Korvane" message box.
    EXPECT_FALSE(gui::FindDialog(0, "Korvane", 0)) << "a message instead of the wizard";
}

// The Other Package's wizard runs from the Windows folder's copy. The failed write open proves
// that copy is in use and cannot be replaced.
TEST_F(PackageMode, WhileTheModuleInTheWindowsFolderRunsItIsStartedAsItIs)
{
    // A wizard of another product runs from the Windows folder's copy, which keeps it in use.
    PackageSpec other;
    other.title = "Other";
    std::string first = Package(other, "Other.exe");
    HANDLE running = Start(first);
    EXPECT_EQ(ExitCode(running), 0u);
    ASSERT_TRUE(gui::FindDialogWithControl(0, IDC_WELCOME_LINE1, "Installation of Other", kLongWait));
    char module[MAX_PATH];
    GetWindowsDirectoryA(module, sizeof module);
    lstrcatA(module, "\\KVinst28.exe");
    HANDLE write = CreateFileA(module, GENERIC_WRITE, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    ASSERT_EQ(write, INVALID_HANDLE_VALUE) << "the running copy can be written";

    HANDLE process = Start(Package(PackageSpec()));
    EXPECT_EQ(ExitCode(process), 0u);
    // kCaption names Gadget, so this finds the second Package's wizard and not the Other one's,
    // which is still open.
    HWND welcome = WelcomePageOfAnyProcess();
    EXPECT_TRUE(welcome) << "the copy in use was not started";
    EXPECT_FALSE(gui::FindDialog(0, "Korvane", 0)) << "a message instead of the wizard";
}

}  // namespace
}  // namespace e2e
