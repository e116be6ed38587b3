// A full disk at each place the installation writes besides the copy of a new file: the work
// files in TEMP, the uninstall information in the install folder, the end-install information
// of a restart-needing installation, and the replacement of a file in use written beside it.
// Drive S: is a 256 KB tmpfs, filled by S:\filler to the point each case needs; after each
// fault the filler goes and a second run puts the machine right.
#include <windows.h>

#include <string>

#include <gtest/gtest.h>

#include "e2e/wizard_run.h"
#include "resources/resource_ids.h"
#include "support/held_files.h"

namespace e2e {
namespace {

const char kFiller[] = "S:\\filler";

// The names of the files in folder that match pattern, each followed by a blank.
std::string FilesIn(const std::string &folder, const char *pattern = "*")
{
    std::string names;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder + "\\" + pattern).c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names += std::string(found.cFileName) + " ";
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return names;
}

class FullDisk : public WizardRun {
protected:
    void SetUp() override
    {
        if (GetDriveTypeA("S:\\") == DRIVE_NO_ROOT_DIR) GTEST_SKIP() << "no small drive S: (the runner mounts one as root)";
        WizardRun::SetUp();
        DWORD sectorsPerCluster = 0, bytesPerSector = 0, freeClusters, clusters;
        ASSERT_TRUE(GetDiskFreeSpaceA("S:\\", &sectorsPerCluster, &bytesPerSector, &freeClusters, &clusters));
        cluster_ = sectorsPerCluster * bytesPerSector;
    }

    // Work files go to S:\Temp from here on, for this process and the ones it starts.
    static void TempOnTheSmallDrive()
    {
        CreateDirectoryA("S:\\Temp", NULL);
        SetEnvironmentVariableA("TEMP", "S:\\Temp");
        SetEnvironmentVariableA("TMP", "S:\\Temp");
    }

    // Fills S: with the filler so that exactly clusters of free space stay.
    void Fill(unsigned clusters = 0)
    {
        ULARGE_INTEGER free = {};
        ASSERT_TRUE(GetDiskFreeSpaceExA("S:\\", &free, NULL, NULL));
        ASSERT_GE(free.QuadPart, (ULONGLONG)clusters * cluster_);
        ASSERT_TRUE(win32_test_files::Write(kFiller, std::string((size_t)(free.QuadPart - clusters * cluster_), 'f')));
        ASSERT_TRUE(GetDiskFreeSpaceExA("S:\\", &free, NULL, NULL));
        ASSERT_EQ(free.QuadPart, (ULONGLONG)clusters * cluster_) << "the filler did not fill the drive as asked";
    }

    // Fills S: to the last byte while the overwrite question holds the copy, then answers it.
    void FillWhileTheOverwriteQuestionHolds(HWND progress, int answer)
    {
        ASSERT_TRUE(progress);
        HWND question = gui::OwnedDialog(progress, kLongWait);
        ASSERT_TRUE(question && gui::ControlText(question, IDC_REPLACE_QUESTION) != "") << "no overwrite question";
        Fill();
        ASSERT_TRUE(gui::Click(question, answer));
        ASSERT_TRUE(gui::WaitGone(question, kLongWait));
    }

    // The clusters that size bytes take.
    unsigned Clusters(size_t size) const { return (unsigned)((size + cluster_ - 1) / cluster_); }

    DWORD cluster_ = 4096;
};

TEST_F(FullDisk, WorkFilesOnAFullDiskRefuseTheStartAndASecondRunAfterFreeingSpaceInstalls)
{
    TempOnTheSmallDrive();
    Fill();
    PackageSpec spec;
    HANDLE process = StartInstall(Package(spec));
    EXPECT_EQ(gui::Answer(Id(process), IDOK, kLongWait), "Can't initialize installation.\n\nAborting installation.");
    EXPECT_EQ(ExitCode(process), kFailed);
    EXPECT_EQ(FilesIn("S:\\Temp"), "") << "work files stay";
    EXPECT_FALSE(Exists(kInstallFolder));

    ASSERT_TRUE(DeleteFileA(kFiller));
    InstallThroughTheWizard(spec);
    Finish();
    EXPECT_EQ(FileText(Installed("readme.txt")), "Read me.\r\n");
    EXPECT_EQ(FilesIn("S:\\Temp"), "") << "work files stay";
}

TEST_F(FullDisk, NoRoomForTheUninstallInformationWarnsAndRegistersNoUninstallerAndASecondRunDoes)
{
    CreateDirectoryA("S:\\Gadget", NULL);
    ASSERT_TRUE(win32_test_files::Write("S:\\Gadget\\notes.txt", kUsersNotes));
    PackageSpec spec;
    spec.general = "ConfirmOverwriteSourceFolderFile=0\r\n";
    spec.files = {{"Src\\readme.txt", "Read me.\r\n"}, {"Src\\big.bin", Incompressible(40000)}};
    spec.extraInfo = "[Uninstall]\r\nCPLUninstallName=Gadget\r\nUninstallType=2\r\n";
    // Room for the payload and not a byte more.
    Fill(Clusters(10) + Clusters(40000));
    InstallThroughTheWizard(spec, "S:\\Gadget");
    HWND progress = ProgressPage();
    ASSERT_TRUE(progress);
    EXPECT_EQ(gui::AnswerOwned(progress, IDOK, kLongWait), "Error creating uninstall information.");
    Finish();
    EXPECT_EQ(FileText("S:\\Gadget\\big.bin"), spec.files[1].second);
    EXPECT_EQ(FileText("S:\\Gadget\\notes.txt"), kUsersNotes);
    EXPECT_EQ(FilesIn("S:\\Gadget", "KVU*"), "") << "a part of the uninstall information stays";
    EXPECT_EQ(RegistryText(HKEY_LOCAL_MACHINE, kUninstallKey, "UninstallString"), "(missing)")
        << "Add/Remove Programs offers an uninstallation whose information is not there";

    ASSERT_TRUE(DeleteFileA(kFiller));
    InstallThroughTheWizard(spec, "S:\\Gadget");
    Finish();
    Uninstall();
    EXPECT_EQ(FilesIn("S:\\Gadget"), "notes.txt ");
    EXPECT_EQ(RegistryText(HKEY_LOCAL_MACHINE, kUninstallKey, "UninstallString"), "(missing)");
}

TEST_F(FullDisk, NoRoomForTheEndInstallInformationWarnsAndARestartAfterASecondRunFinishes)
{
    TempOnTheSmallDrive();
    CreateDirectoryA("C:\\Program Files", NULL);
    CreateDirectoryA(kInstallFolder, NULL);
    ASSERT_TRUE(win32_test_files::Write(Installed("notes.txt"), kUsersNotes));
    PackageSpec spec;
    spec.general = "NeedRestart=1\r\n";
    spec.files = {{"Src\\readme.txt", "Read me.\r\n"}, {"Src\\notes.txt", "new notes"}};

    // No keeps the user's file.
    InstallThroughTheWizard(spec);
    HWND progress = ProgressPage();
    FillWhileTheOverwriteQuestionHolds(progress, IDC_ANSWER_NO);
    EXPECT_EQ(gui::AnswerOwned(progress, IDOK, kLongWait), "Error creating End-install information.");
    DeclineTheRestart();
    EXPECT_EQ(FileText(Installed("notes.txt")), kUsersNotes);

    ASSERT_TRUE(DeleteFileA(kFiller));
    InstallThroughTheWizard(spec);
    progress = ProgressPage();
    ASSERT_TRUE(progress);
    for (const char *file : {"readme.txt", "notes.txt"}) {
        HWND question = gui::OwnedDialog(progress, kLongWait);
        ASSERT_TRUE(question) << "no overwrite question about " << file;
        EXPECT_NE(gui::ControlText(question, IDC_EXISTING_FILE).find(file), std::string::npos);
        ASSERT_TRUE(gui::Click(question, IDC_ANSWER_NO));
        ASSERT_TRUE(gui::WaitGone(question, kLongWait));
    }
    DeclineTheRestart();
    RestartAndFinish();
    EXPECT_EQ(FileText(Installed("readme.txt")), "Read me.\r\n");
    EXPECT_EQ(FileText(Installed("notes.txt")), kUsersNotes);
    EXPECT_EQ(RegistryText(HKEY_LOCAL_MACHINE, kRunOnceKey, "Gadget"), "(missing)");
}

TEST_F(FullDisk, NoRoomForTheReplacementOfAFileInUseFailsTheCopyAndKeepsTheFile)
{
    CreateDirectoryA("S:\\Gadget", NULL);
    ASSERT_TRUE(win32_test_files::Write("S:\\Gadget\\engine.dll", "the engine in use"));
    held_files::Holders holders;
    holders.Hold("S:\\Gadget\\engine.dll");
    PackageSpec spec;
    spec.files = {{"Src\\engine.dll", Incompressible(20000)}, {"Src\\readme.txt", "Read me.\r\n"}};

    // Yes replaces the file in use.
    InstallThroughTheWizard(spec, "S:\\Gadget");
    HWND progress = ProgressPage();
    FillWhileTheOverwriteQuestionHolds(progress, IDC_ANSWER_YES);
    EXPECT_EQ(gui::AnswerOwned(progress, IDOK, kLongWait), "Can't install file 'S:\\Gadget\\engine.dll'.\n\nAborting installation.");
    EXPECT_EQ(ExitCode(process_), 0u);
    EXPECT_EQ(FilesIn("S:\\Gadget"), "engine.dll ") << "a part of the replacement or another file stays";
    EXPECT_EQ(RegistryText(HKEY_LOCAL_MACHINE, kUninstallKey, "DisplayName"), "(missing)");
    holders.Release();
    EXPECT_EQ(FileText("S:\\Gadget\\engine.dll"), "the engine in use");

    // Nothing that waits for the restart replaces the file then.
    held_files::RestartWindows();
    EXPECT_EQ(FileText("S:\\Gadget\\engine.dll"), "the engine in use");

    ASSERT_TRUE(DeleteFileA(kFiller));
    spec.general = "ConfirmOverwriteSourceFolderFile=0\r\n";
    InstallThroughTheWizard(spec, "S:\\Gadget");
    Finish();
    EXPECT_EQ(FileText("S:\\Gadget\\engine.dll"), spec.files[0].second);
    EXPECT_EQ(FileText("S:\\Gadget\\readme.txt"), "Read me.\r\n");
}

}  // namespace
}  // namespace e2e
