// Uninstall information changed after the installation: what it names outside the product is
// never touched.
#include <windows.h>

#include <string>

#include <gtest/gtest.h>

#include "e2e/wizard_run.h"
#include "resources/resource_ids.h"

namespace e2e {
namespace {

using TamperedUninstallInfo = WizardRun;

// Another product's entry under the same Uninstall key that holds the product's own, which an
// empty title must not reach.
const char kOtherProduct[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Other Product";

TEST_F(TamperedUninstallInfo, AnEmptyTitleLeavesEveryOtherProductsEntryAndTheRunOnceKeyAlone)
{
    HKEY key;
    // The sizes count the terminating null: "Other" is 5 characters plus 1 gives 6, and
    // "other.exe" is 9 plus 1 gives 10.
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, kOtherProduct, 0, NULL, 0, KEY_SET_VALUE, NULL, &key, NULL), ERROR_SUCCESS);
    RegSetValueExA(key, "DisplayName", 0, REG_SZ, (const BYTE *)"Other", 6);
    RegCloseKey(key);
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, kRunOnceKey, 0, NULL, 0, KEY_SET_VALUE, NULL, &key, NULL), ERROR_SUCCESS);
    RegSetValueExA(key, "Other", 0, REG_SZ, (const BYTE *)"other.exe", 10);
    RegCloseKey(key);
    PackageSpec spec;
    spec.extraInfo = "[Uninstall]\r\nCPLUninstallName=Gadget\r\n";
    InstallThroughTheWizard(spec);
    Finish();

    std::string command = RegistryText(HKEY_LOCAL_MACHINE, kUninstallKey, "UninstallString");
    // The information file's path is the rest of the UninstallString after " -U".
    std::string info = command.substr(command.find(" -U") + 3);
    // Clears the file's attributes so that the rewrite below can replace it.
    SetFileAttributesA(info.c_str(), FILE_ATTRIBUTE_NORMAL);
    std::vector<char> bytes = win32_test_files::Read(info);
    ASSERT_GT(bytes.size(), 270u);
    // Zeroes the 260 bytes from offset 9 to 268; the size check above ensures the file reaches
    // past them. The expected texts below, with nothing where a name would go, show the effect.
    std::fill(bytes.begin() + 9, bytes.begin() + 269, '\0');
    ASSERT_TRUE(win32_test_files::Write(info, std::string(bytes.begin(), bytes.end())));

    // It asks and removes the product's files, naming no product.
    HANDLE uninstaller = StartCommandLine(command);
    // The two blanks after "uninstall" are where the product's name would stand.
    EXPECT_EQ(gui::Answer(Id(uninstaller), IDYES, kLongWait), "This will uninstall  from your computer.\n\nContinue uninstallation?");
    HWND dialog = gui::FindDialogWithControl(Id(uninstaller), IDC_UNINSTALL_TITLE, "Uninstallation of ", kLongWait);
    ASSERT_TRUE(dialog) << "no uninstall dialog";
    // The button reads "Ok" once the removal is done, and clicking it then closes the uninstaller.
    EXPECT_TRUE(gui::WaitFor([&] { return gui::ControlText(dialog, IDC_UNINSTALL_ABORT) == "Ok"; }, kLongWait));
    ASSERT_TRUE(gui::Click(dialog, IDC_UNINSTALL_ABORT));
    EXPECT_EQ(ExitCode(uninstaller), 0u);
    EXPECT_EQ(RegistryText(HKEY_LOCAL_MACHINE, kOtherProduct, "DisplayName"), "Other");
    EXPECT_EQ(RegistryText(HKEY_LOCAL_MACHINE, kRunOnceKey, "Other"), "other.exe");
    EXPECT_FALSE(Exists(Installed("readme.txt")));
}

}  // namespace
}  // namespace e2e
