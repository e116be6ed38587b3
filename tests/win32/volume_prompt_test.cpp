// The volume prompt, through its real message boxes: a missing volume in a folder and on a
// removable drive, Retry once the volume is there, and Cancel.
#include <windows.h>

#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "archive/format.h"
#include "archive/reader.h"
#include "archive/volume_prompt.h"
#include "archive/volumes.h"
#include "archive/writer.h"
#include "startup/run_state.h"
#include "support/gui_driver.h"
#include "support/win32_test_files.h"
#include "ui/message_table.h"

namespace {

// Builds size pseudo-random bytes from a fixed seed, so every run writes and then expects exactly
// the same content.
std::string Noise(size_t size)
{
    std::string bytes(size, '\0');
    uint32_t seed = 7;
    // The multiply-add wraps modulo 2^32 in uint32_t, and the shift keeps the top 8 bits of each
    // new state, which vary more than the low bits of this kind of generator.
    for (char &byte : bytes) byte = (char)((seed = seed * 1664525u + 1013904223u) >> 24);
    return bytes;
}

class VolumePromptTest : public ::testing::Test {
protected:
    // A set of three volumes in folder, the second one moved away to C:\Away.
    void MakeSet(const std::string &folder)
    {
        CreateDirectoryA(folder.c_str(), NULL);
        CreateDirectoryA("C:\\Away", NULL);
        first_ = folder + "\\SETUP.EXE";
        data_ = Noise(2500);
        // 2500 bytes go into a set whose first file is SETUP.EXE; the move below fails the test if
        // the writer did not also make SETUP.001.
        ArchiveWriter *writer = ArchiveWriterCreate(first_.c_str(), 0, 1000);
        ASSERT_NE(nullptr, writer);
        ASSERT_EQ(1, ArchiveWriterAddMemory(writer, data_.data(), (uint32_t)data_.size(), "Src\\big.bin"));
        ASSERT_EQ(0, ArchiveWriterClose(writer));
        // MOVEFILE_COPY_ALLOWED lets the move cross drives (copy, then delete), which the
        // removable-drive test needs when the set is on R: and C:\Away is on C:.
        ASSERT_TRUE(MoveFileExA((folder + "\\SETUP.001").c_str(), "C:\\Away\\SETUP.001", MOVEFILE_COPY_ALLOWED));
        // These globals outlive each test, so they are set afresh here: the package path and
        // caption the prompt shows, and an abort flag cleared so Cancel's 1 can be told apart.
        lstrcpyA(gPackagePath, first_.c_str());
        lstrcpyA(gCaption, "Installation of Volumes");
        gAbortInstall = 0;
        gCurrentPage = NULL;
        // From here on, a missing volume during a read calls VolumePrompt, which raises the
        // message boxes the tests answer.
        ArchiveSetVolumeCallback(VolumePrompt);
    }

    // Reads the whole entry on a thread of its own, as the install worker does.
    void StartReading()
    {
        // The read runs on its own thread because the message box blocks its caller until
        // answered, and the test thread has to find and press it; read_ and ok_ may be looked at
        // only after join.
        reader_ = std::thread([this] {
            ArchiveHandle *archive = ArchiveOpen(first_.c_str(), 0);
            // A failed open leaves ok_ false and read_ empty.
            if (!archive) return;
            uint32_t size = 0;
            void *data = ArchiveReadWholeEntry(archive, &size);
            if (data) read_.assign((const char *)data, size);
            ok_ = data != nullptr;
            MemFree(data);
            ArchiveClose(archive);
        });
    }

    void TearDown() override
    {
        // Joining here keeps a test that stops early on a failed ASSERT from destroying a joinable
        // std::thread, which would call std::terminate.
        if (reader_.joinable()) reader_.join();
        // The Korean test sets gLanguage to 0; it is put back so the texts of later tests are not
        // affected.
        gLanguage = 1;
    }

    std::string first_, data_, read_;
    bool ok_ = false;
    std::thread reader_;
};

}  // namespace

TEST_F(VolumePromptTest, AsksForAVolumeMissingFromItsFolderUntilItIsThere)
{
    MakeSet("C:\\Disk");
    StartReading();
    HWND box = gui::FindDialog(GetCurrentProcessId());
    ASSERT_NE(nullptr, box);
    EXPECT_EQ("Installation of Volumes", gui::Text(box));
    EXPECT_EQ("Can't find volume 'SETUP.001' in the folder 'C:\\Disk'.", gui::MessageBoxText(box));

    // Retry while it is still missing asks again.
    ASSERT_TRUE(gui::Press(box, IDRETRY));
    ASSERT_TRUE(gui::WaitGone(box));
    box = gui::FindDialog(GetCurrentProcessId());
    ASSERT_NE(nullptr, box);

    // The volume is back before the second Retry, so the reader goes on and returns all 2500
    // bytes.
    ASSERT_TRUE(MoveFileA("C:\\Away\\SETUP.001", "C:\\Disk\\SETUP.001"));
    ASSERT_TRUE(gui::Press(box, IDRETRY));
    // Joined before reading ok_ and read_, which the reader thread writes.
    reader_.join();
    EXPECT_TRUE(ok_);
    EXPECT_EQ(data_, read_);
    EXPECT_EQ(0, gAbortInstall);
}

TEST_F(VolumePromptTest, CancelSetsTheAbortFlagAndFailsTheRead)
{
    MakeSet("C:\\Disk");
    StartReading();
    // Answering Cancel must end the read with no data and set gAbortInstall to 1.
    EXPECT_EQ("Can't find volume 'SETUP.001' in the folder 'C:\\Disk'.", gui::Answer(GetCurrentProcessId(), IDCANCEL));
    reader_.join();
    EXPECT_FALSE(ok_);
    EXPECT_EQ(1, gAbortInstall);
}

TEST_F(VolumePromptTest, KoreanTextsNameTheFolderFirst)
{
    MakeSet("C:\\Disk");
    // Set before the reader starts, so the prompt is built from the texts for language 0.
    gLanguage = 0;
    StartReading();
    HWND box = gui::FindDialog(GetCurrentProcessId());
    ASSERT_NE(nullptr, box);
    char expected[680];
    // The expected text is the message table's format with the folder passed first and the volume
    // name second, the order this test is about.
    wsprintfA(expected, MessageText(kMsgVolumeNotInFolder), "C:\\Disk", "SETUP.001");
    EXPECT_EQ(expected, gui::MessageBoxText(box));
    // Cancel lets the reader thread end, so the join in TearDown returns.
    ASSERT_TRUE(gui::Press(box, IDCANCEL));
}

TEST_F(VolumePromptTest, OnARemovableDriveAsksToInsertTheDiskFirst)
{
    // Skipped, not failed, when R: is not a removable drive.
    if (GetDriveTypeA("R:\\") != DRIVE_REMOVABLE) GTEST_SKIP() << "no removable drive R: (the runner makes one)";
    MakeSet("R:\\Set");
    StartReading();
    // On a removable drive an OK box asking for the disk comes first; only after it does the Retry
    // box naming the drive appear.
    EXPECT_EQ("Insert volume 'SETUP.001' disk for drive 'R:'.", gui::Answer(GetCurrentProcessId(), IDOK));
    HWND box = gui::FindDialog(GetCurrentProcessId());
    ASSERT_NE(nullptr, box);
    EXPECT_EQ("Can't find volume 'SETUP.001' on drive 'R:'.", gui::MessageBoxText(box));
    // Copied rather than moved; FALSE lets the copy overwrite an existing file.
    ASSERT_TRUE(CopyFileA("C:\\Away\\SETUP.001", "R:\\Set\\SETUP.001", FALSE));
    ASSERT_TRUE(gui::Press(box, IDRETRY));
    reader_.join();
    EXPECT_TRUE(ok_);
    EXPECT_EQ(data_, read_);
}
