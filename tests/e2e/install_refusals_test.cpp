// Install mode refuses damaged Packages and the wrong platform with their messages and exit
// codes, and goes on after a damaged wizard bitmap.
#include <windows.h>

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "e2e/e2e_fixture.h"
#include "resources/resource_ids.h"

namespace e2e {
namespace {

using InstallRefusals = EndToEnd;

// Shows its one message box, and ends with exitCode once it is answered.
void ExpectRefusal(HANDLE process, const std::string &caption, const std::string &message, DWORD exitCode)
{
    // The message box is looked up among this process's dialogs, waiting up to kLongWait (20000
    // ms, a slow start under Wine), before its caption and text are compared.
    HWND box = gui::FindDialog(GetProcessId(process), "", kLongWait);
    ASSERT_TRUE(box) << "no message";
    EXPECT_EQ(gui::Text(box), caption);
    EXPECT_EQ(gui::MessageBoxText(box), message);
    // The process only ends once the box is answered, so the exit code is read after OK is
    // pressed.
    ASSERT_TRUE(gui::Press(box, IDOK));
    DWORD code = 0;
    ASSERT_TRUE(gui::WaitForExit(process, &code, kLongWait)) << "still runs after the message";
    EXPECT_EQ(code, exitCode);
}

// Each case damages a fresh Package in its own way, and every case expects the same refusal:
// caption "Korvane", kCorrupted and exit code kFailed (0xFFFFFFFF).
TEST_F(InstallRefusals, DamagedPackagesAreRefusedAsCorrupted)
{
    const struct {
        const char *name;
        std::function<bool(const std::string &)> damage;
    } cases[] = {
        {"archive header tag changed", [](const std::string &p) { return FlipByte(p, kModuleSize); }},
        {"cut short by ten bytes",
         [](const std::string &p) { return CutFile(p, (uint32_t)win32_test_files::Read(p).size() - 10); }},
        {"install information changed (CRC mismatch)",
         [](const std::string &p) {
             // FindInArchive searches only past kModuleSize, so the match lies in the archive and
             // not in the module image. Offset 6 is the 'G' just after "Title=". Not finding the
             // text returns false, which fails the ASSERT below.
             long long at = FindInArchive(p, "Title=Gadget");
             return at > 0 && FlipByte(p, (uint32_t)at + 6);
         }},
        {"first entry not named KVII",
         [](const std::string &p) {
             // Offset 3 is the last 'I' of "KVII", so the first entry gets a different name.
             long long at = FindInArchive(p, "KVII");
             return at > 0 && FlipByte(p, (uint32_t)at + 3);
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The Package is rebuilt for each case under the same Setup.exe, overwriting the previous
        // case's damaged file.
        std::string package = Package(PackageSpec());
        ASSERT_TRUE(c.damage(package));
        ExpectRefusal(StartInstall(package), "Korvane", kCorrupted, kFailed);
    }
}

TEST_F(InstallRefusals, APackageForTheOtherFamilyIsRefusedWithExitZero)
{
    // The size must be the first field before GetVersionExA fills the structure in.
    OSVERSIONINFOA version = {sizeof version};
    GetVersionExA(&version);
    // TargetPlatform is set to the family the test does not run on: 1 on NT, 2 otherwise. The
    // message then names the other family ("9x" on NT), and the exit code is 0, unlike a corrupted
    // Package.
    bool nt = version.dwPlatformId == VER_PLATFORM_WIN32_NT;
    PackageSpec spec;
    spec.general = nt ? "TargetPlatform=1\r\n" : "TargetPlatform=2\r\n";
    ExpectRefusal(StartInstall(Package(spec)), kCaption,
                  std::string("This installation requires Microsoft Windows ") + (nt ? "9x" : "NT") +
                      ".\n\nAborting installation.",
                  0);
}

TEST_F(InstallRefusals, ADamagedWizardBitmapIsReportedAndTheWizardStillRuns)
{
    PackageSpec spec;
    std::string package = Package(spec);
    // The bitmap's headers take 14 + 40 = 54 bytes, so offset 60 lies 6 bytes into the pixel
    // pattern. That pattern appears nowhere else in a Package, so these 24 bytes locate the KVWB
    // entry.
    long long at = FindInArchive(package, spec.bitmap.substr(60, 24));
    ASSERT_GT(at, 0);
    ASSERT_TRUE(FlipByte(package, (uint32_t)at));
    HANDLE process = StartInstall(package);
    // Id gives 0 for a null handle, so a failed start does not call GetProcessId with null.
    HWND box = gui::FindDialog(Id(process), "", kLongWait);
    ASSERT_TRUE(box) << "no warning";
    EXPECT_EQ(gui::MessageBoxText(box), "This install file was corrupted or truncated, Can't extract wizard bitmap.");
    ASSERT_TRUE(gui::Press(box, IDOK));
    // A welcome page after the warning shows that a damaged bitmap does not end the run.
    HWND welcome = gui::FindDialogWithControl(Id(process), IDC_WELCOME_LINE1, kCaption, kLongWait);
    ASSERT_TRUE(welcome) << "no welcome page after the warning";
    EXPECT_EQ(gui::ControlText(welcome, IDC_WELCOME_LINE1), "This will install Gadget on your computer.");
}

}  // namespace
}  // namespace e2e
