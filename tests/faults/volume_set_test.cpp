// A Package made as a volume set, installed through the wizard with a volume missing or swapped:
// the volume question holds the copy until the volume is back (Retry) or the user cancels, which
// rolls the copy back; another volume's file under a volume's name fails the copy, which rolls
// back. The user's files stay as they were.
#include <windows.h>

#include <random>
#include <string>

#include <gtest/gtest.h>

#include "e2e/wizard_run.h"
#include "resources/resource_ids.h"

namespace e2e {
namespace {

const char kMissingVolume[] = "Can't find volume 'Setup.001' in the folder 'C:\\e2e'.";
const char kUsersFile[] = "mine";

std::string Volume(int number)
{
    char name[16];
    wsprintfA(name, "Setup.%03d", number);
    return std::string(kFolder) + "\\" + name;
}

// Bytes that deflate cannot make smaller, so that the file fills volumes.
std::string Incompressible(size_t size)
{
    std::minstd_rand random(7);
    std::string bytes(size, '\0');
    for (char &byte : bytes) byte = (char)(random() >> 8);
    return bytes;
}

// Four volumes: the first holds the module, the install information, the wizard bitmap,
// readme.txt and the start of big.bin, which runs through the second and third into the last,
// where notes.txt (a file the user has) and last.txt follow.
PackageSpec VolumeSet()
{
    PackageSpec spec;
    spec.volumeSize = kModuleSize + 4096;
    spec.files = {{"Src\\readme.txt", "Read me.\r\n"},
                  {"Src\\big.bin", Incompressible(160000)},
                  {"Src\\notes.txt", "new notes"},
                  {"Src\\last.txt", "Last.\r\n"}};
    spec.general = "ConfirmOverwriteSourceFolderFile=0\r\n";
    spec.extraInfo = "[Uninstall]\r\nCPLUninstallName=Gadget\r\n";
    return spec;
}

class VolumeSetFaults : public WizardRun {
protected:
    void SetUp() override
    {
        WizardRun::SetUp();
        CreateDirectoryA("C:\\Program Files", NULL);
        CreateDirectoryA(kInstallFolder, NULL);
        ASSERT_TRUE(win32_test_files::Write(Installed("mine.txt"), kUsersFile));
        // The set's files are written when the wizard starts; the test builds them first to damage them.
        ASSERT_TRUE(BuildPackage(std::string(kFolder) + "\\Setup.exe", VolumeSet()));
        ASSERT_TRUE(Exists(Volume(3))) << "the set has fewer volumes than the test needs";
        ASSERT_FALSE(Exists(Volume(4)));
    }

    // Starts the wizard for the set as it lies in the folder now (without rebuilding it) and
    // goes to the copy.
    void StartCopy()
    {
        InstallPackageThroughTheWizard(std::string(kFolder) + "\\Setup.exe");
    }

    // The copy was rolled back: only the user's files are in the install folder, unchanged.
    void ExpectRolledBack()
    {
        EXPECT_EQ(ExitCode(process_), 0u);
        EXPECT_FALSE(Exists(Installed("readme.txt"))) << "not rolled back";
        EXPECT_FALSE(Exists(Installed("big.bin"))) << "a part of a file stays";
        EXPECT_FALSE(Exists(Installed("last.txt")));
        EXPECT_EQ(FileText(Installed("notes.txt")), kUsersNotes);
        EXPECT_EQ(FileText(Installed("mine.txt")), kUsersFile);
        EXPECT_EQ(RegistryText(HKEY_LOCAL_MACHINE, kUninstallKey, "UninstallString"), "(missing)");
    }
};

TEST_F(VolumeSetFaults, AMissingVolumeIsAskedForUntilRetryFindsItAndTheInstallationCompletes)
{
    const std::string aside = std::string(kFolder) + "\\aside.bin";
    ASSERT_TRUE(MoveFileA(Volume(1).c_str(), aside.c_str()));
    StartCopy();
    HWND progress = ProgressPage();
    ASSERT_TRUE(progress);
    EXPECT_EQ(gui::AnswerOwned(progress, IDRETRY, kLongWait), kMissingVolume);
    EXPECT_EQ(gui::AnswerOwned(progress, IDRETRY, kLongWait), kMissingVolume) << "Retry without the volume goes on";
    HWND question = gui::OwnedDialog(progress, kLongWait);
    ASSERT_TRUE(question) << "no third question";
    ASSERT_TRUE(MoveFileA(aside.c_str(), Volume(1).c_str()));
    ASSERT_TRUE(gui::Press(question, IDRETRY));
    Finish();
    EXPECT_EQ(FileText(Installed("readme.txt")), "Read me.\r\n");
    EXPECT_EQ(FileText(Installed("big.bin")), VolumeSet().files[1].second);
    EXPECT_EQ(FileText(Installed("notes.txt")), "new notes");
    EXPECT_EQ(FileText(Installed("last.txt")), "Last.\r\n");
    EXPECT_EQ(FileText(Installed("mine.txt")), kUsersFile);
    EXPECT_EQ(RegistryText(HKEY_LOCAL_MACHINE, kUninstallKey, "DisplayName"), "Gadget");
}

TEST_F(VolumeSetFaults, CancelAtTheVolumeQuestionAbortsTheCopyAndRollsItBack)
{
    ASSERT_TRUE(win32_test_files::Write(Installed("notes.txt"), kUsersNotes));
    ASSERT_TRUE(DeleteFileA(Volume(1).c_str()));
    StartCopy();
    HWND progress = ProgressPage();
    ASSERT_TRUE(progress);
    EXPECT_EQ(gui::AnswerOwned(progress, IDCANCEL, kLongWait), kMissingVolume);
    ExpectRolledBack();
    EXPECT_FALSE(gui::FindDialog(Id(process_), "", 0)) << "a message after the cancel";
}

// Another volume's file under the second volume's name: a full one of the wrong bytes, or the
// shorter last one.
class SwappedVolume : public VolumeSetFaults, public ::testing::WithParamInterface<int> {};

TEST_P(SwappedVolume, FailsTheCopyWhichRollsBackAndKeepsTheUsersFiles)
{
    ASSERT_TRUE(win32_test_files::Write(Installed("notes.txt"), kUsersNotes));
    ASSERT_TRUE(CopyFileA(Volume(GetParam()).c_str(), Volume(1).c_str(), FALSE));
    StartCopy();
    HWND progress = ProgressPage();
    ASSERT_TRUE(progress);
    EXPECT_EQ(gui::AnswerOwned(progress, IDOK, kLongWait), kCopyFailed);
    ExpectRolledBack();
}

INSTANTIATE_TEST_SUITE_P(VolumeSets, SwappedVolume, ::testing::Values(2, 3),
                         [](const ::testing::TestParamInfo<int> &info) {
                             return info.param == 2 ? std::string("AFullVolumeOfOtherBytes") : std::string("TheShorterLastVolume");
                         });

}  // namespace
}  // namespace e2e
