// The install worker on its own thread, as the progress page starts it: files into the install
// folder with their times and records, miscellaneous files with their shared counts, and
// entry names that would leave the install folder.
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "archive/copy_buffer.h"
#include "archive/format.h"
#include "archive/reader.h"
#include "archive/writer.h"
#include "config/install_record.h"
#include "config/path_macros.h"
#include "install/install_worker.h"
#include "startup/run_state.h"
#include "support/gui_driver.h"
#include "support/record_lists.h"
#include "support/win32_test_files.h"
#include "ui/notifications.h"
#include "ui/pages.h"

namespace {

// One archive entry: its name in the archive and its bytes.
struct Entry {
    std::string name, data;
};

// Packed as a DOS date and time: 42 years after 1980, month 3, day 4, hour 5, minute 6 and 7
// two-second units; the first test reads year, day and minute back from the installed file.
constexpr uint32_t kEntryTime = (42u << 25 | 3u << 21 | 4u << 16) | (5u << 11 | 6u << 5 | 7u);  // 2022-03-04 05:06:14

// What the page receives: the codes, the bytes of UM_PROGRESS, the result of UM_COPY_DONE.
struct PageLog {
    // Every code in arrival order, so a test can check which one came last.
    std::vector<WPARAM> codes;
    uint32_t bytes = 0;
    // Stays -1 until UM_COPY_DONE arrives; RunWorker waits on this, and the tests read 1 as a
    // finished copy and 0 as a failed one.
    LPARAM done = -1;
} gLog;

LRESULT CALLBACK PageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The worker reports to the page with WM_USER and a code in wParam; these are handled only
    // while the test thread pumps messages in RunWorker, since the page window belongs to that
    // thread.
    if (message == WM_USER) {
        gLog.codes.push_back(wParam);
        if (wParam == UM_PROGRESS) gLog.bytes += (uint32_t)lParam;
        if (wParam == UM_COPY_DONE) gLog.done = lParam;
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

BOOL CALLBACK FindBox(HWND window, LPARAM found)
{
    DWORD process;
    GetWindowThreadProcessId(window, &process);
    char className[16];
    GetClassNameA(window, className, sizeof className);
    // #32770 is the dialog class message boxes use; the first visible one of this process is
    // taken, and FALSE stops the enumeration.
    if (process == GetCurrentProcessId() && IsWindowVisible(window) && !lstrcmpA(className, "#32770")) {
        *(HWND *)found = window;
        return FALSE;
    }
    return TRUE;
}

class InstallWorker : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Static, so the buffer gCopyBuffer points at lives through every test.
        static uint8_t buffer[kBlockSize];
        gCopyBuffer = buffer;
        gInstance = GetModuleHandleA(NULL);
        GetWindowsDirectoryA(gWindowsDir, kMaxPath);
        // All paths are on drive C:, so the records and lists read back can be compared literally.
        lstrcpyA(gTempDir, "C:\\");
        lstrcpyA(gInstallDir, "C:\\Target");
        lstrcpyA(gInstallInfoPath, "C:\\kvii.ini");
        lstrcpyA(gInstallRecordPath, "C:\\record.ini");
        lstrcpyA(gCaption, "Installation of Worker");
        // CREATE_ALWAYS empties the source list for each test, so what is read back holds only
        // this test's files.
        gSourceFileList = CreateFileA("C:\\sources.bin", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, NULL,
                                      CREATE_ALWAYS, 0, NULL);
        gInteractive = 1;
        gAbortInstall = 0;
        // Reset so one test's messages do not carry into the next.
        gLog = PageLog();
        WNDCLASSA windowClass = {};
        windowClass.lpfnWndProc = PageProc;
        windowClass.hInstance = gInstance;
        windowClass.lpszClassName = "KvTestPage";
        // From the second test on the class already exists; the call fails and the first
        // registration is still used.
        RegisterClassA(&windowClass);
        // A hidden top-level window that receives the worker's messages as gCurrentPage.
        gCurrentPage = CreateWindowA("KvTestPage", "", 0, 0, 0, 0, 0, NULL, NULL, gInstance, NULL);
    }
    void TearDown() override
    {
        // Closing the archive releases the package file so the next OpenArchive can delete and
        // rewrite it.
        ArchiveClose(gArchive);
        gArchive = nullptr;
        CloseHandle(gSourceFileList);
        gSourceFileList = INVALID_HANDLE_VALUE;
        DestroyWindow(gCurrentPage);
    }

    // A Package's archive as start-up leaves it: opened, KVII and KVWB read, entries to come.
    void OpenArchive(const std::vector<Entry> &payload)
    {
        // The package file is rebuilt from nothing on each call.
        DeleteFileA("C:\\package.bin");
        ArchiveWriter *writer = ArchiveWriterCreate("C:\\package.bin", 0, kNoVolumes);
        ASSERT_NE(nullptr, writer);
        // KVII and KVWB lead every package, ahead of the payload.
        std::vector<Entry> entries = {{"KVII", "[General]\r\n"}, {"KVWB", "KV"}};
        entries.insert(entries.end(), payload.begin(), payload.end());
        for (const Entry &entry : entries) {
            ASSERT_EQ(0, ArchiveWriterBeginEntry(writer, entry.name.c_str(), kEntryTime, 0xFFFFFFFF, 0xFFFFFFFF));
            ASSERT_EQ(0, ArchiveWriterWrite(writer, entry.data.data(), (uint32_t)entry.data.size()));
            ASSERT_EQ(0, ArchiveWriterFinishEntry(writer));
        }
        ASSERT_EQ(0, ArchiveWriterClose(writer));
        gArchive = ArchiveOpen("C:\\package.bin", 0);
        ASSERT_NE(nullptr, gArchive);
        ASSERT_EQ(0, ArchiveNextEntry(gArchive));
    }

    // Runs the worker to its end, pumping the page's messages and answering any message box
    // with OK; the texts of the boxes it answered.
    std::vector<std::string> RunWorker()
    {
        std::vector<std::string> boxes;
        std::vector<HWND> answered;
        // The worker runs on its own thread; this thread must keep pumping, or the page's messages
        // and the worker's message boxes would never be handled.
        EXPECT_NE(nullptr, StartInstallWorker());
        gui::WaitFor([&] {
            MSG msg;
            while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
                TranslateMessage(&msg);
                DispatchMessageA(&msg);
            }
            HWND box = NULL;
            EnumWindows(FindBox, (LPARAM)&box);
            // A box still visible after its OK was posted is found again on the next poll; the
            // answered list keeps it from being read and counted twice.
            if (box && std::find(answered.begin(), answered.end(), box) == answered.end()) {
                answered.push_back(box);
                boxes.push_back(gui::MessageBoxText(box));
                // Posting WM_COMMAND with IDOK closes the box as if OK were pressed.
                PostMessageA(box, WM_COMMAND, IDOK, 0);
            }
            // Polls for up to 30 seconds, until UM_COPY_DONE has set done.
            return gLog.done != -1;
        }, 30000);
        return boxes;
    }

    static std::string Content(const char *path)
    {
        std::vector<char> bytes = win32_test_files::Read(path);
        return std::string(bytes.begin(), bytes.end());
    }
};

}  // namespace

TEST_F(InstallWorker, InstallsFilesFoldersAndMiscellaneousFilesAndRecordsThem)
{
    // With overwrite confirmation off, replacing old.txt raises no box, so the worker must finish
    // without any.
    WritePrivateProfileStringA("General", "ConfirmOverwriteSourceFolderFile", "0", gInstallInfoPath);
    WritePrivateProfileStringA("MiscFile", "MiscFile1", "C:\\Shared\\lib.dll,2,0,1,0,0,0", gInstallInfoPath);
    CreateDirectoryA("C:\\Target", NULL);
    ASSERT_TRUE(win32_test_files::Write("C:\\Target\\old.txt", "old"));
    // The entry ending in a backslash is a folder with no data; Misc1 carries the bytes of
    // MiscFile1.
    OpenArchive({{"Src\\docs\\guide.txt", "the guide"},
                 {"Src\\old.txt", "new"},
                 {"Src\\empty\\", ""},
                 {"Misc1", "library"}});
    std::vector<std::string> boxes = RunWorker();
    EXPECT_EQ(std::vector<std::string>(), boxes);
    EXPECT_EQ(1, gLog.done);

    EXPECT_EQ("the guide", Content("C:\\Target\\docs\\guide.txt"));
    EXPECT_EQ("new", Content("C:\\Target\\old.txt"));
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA("C:\\Target\\empty"));
    EXPECT_EQ("library", Content("C:\\Shared\\lib.dll"));
    // "the guide" is 9 bytes, "new" 3 and "library" 7; the folder entry adds nothing.
    EXPECT_EQ(9u + 3u + 7u, gLog.bytes);

    // Only folders the worker created are recorded, in order: docs, empty, then C:\Shared for the
    // miscellaneous file; C:\Target, made by the test, is absent.
    EXPECT_EQ(std::vector<std::string>({"C:\\Target\\docs", "C:\\Target\\empty", "C:\\Shared"}), Records("Folder"));
    std::vector<char> list = win32_test_files::Read("C:\\sources.bin");
    // Each path is preceded by a byte holding its length: 0x18 is the 24 characters of the guide's
    // path, 0x12 the 18 of old.txt's path with its trailing *, which only the file that existed
    // before carries. The miscellaneous file is not in this list.
    EXPECT_EQ(std::string("\x18" "C:\\Target\\docs\\guide.txt" "\x12" "C:\\Target\\old.txt*"), std::string(list.begin(), list.end()));
    // The record is the worker's own line for the miscellaneous file, not a copy of its MiscFile1
    // entry.
    EXPECT_EQ(std::vector<std::string>({"C:\\Shared\\lib.dll,0,1,0,0,0,0"}), Records("MiscFile"));

    // The entry's local time became the file's time.
    WIN32_FILE_ATTRIBUTE_DATA data;
    ASSERT_TRUE(GetFileAttributesExA("C:\\Target\\docs\\guide.txt", GetFileExInfoStandard, &data));
    FILETIME local;
    // Compared in local time because the entry's time is local.
    FileTimeToLocalFileTime(&data.ftLastWriteTime, &local);
    SYSTEMTIME time;
    FileTimeToSystemTime(&local, &time);
    EXPECT_EQ(2022, time.wYear);
    EXPECT_EQ(4, time.wDay);
    EXPECT_EQ(6, time.wMinute);
}

TEST_F(InstallWorker, FilesOfFoldersLeftAndComeBackToAllArriveWithEveryFolderRecordedOnceAndEveryByteReported)
{
    CreateDirectoryA("C:\\Target", NULL);
    std::vector<Entry> payload;
    uint32_t bytes = 0;
    // Folders are left and returned to in this order, 40 files each of 100 to 139 bytes, so the
    // bytes total 5 × 4780 = 23900.
    const char *folders[] = {"a", "b", "a", "a\\deep", "b"};
    for (size_t run = 0; run < sizeof folders / sizeof *folders; run++) {
        for (int k = 0; k < 40; k++) {
            payload.push_back({"Src\\" + std::string(folders[run]) + "\\f" + std::to_string(run) + "_" + std::to_string(k),
                               std::string(100 + k, (char)('a' + run))});
            bytes += 100 + k;
        }
    }
    OpenArchive(payload);
    EXPECT_EQ(std::vector<std::string>(), RunWorker());
    EXPECT_EQ(1, gLog.done);

    // substr(3) drops the leading Src, so Src\a\f0_0 is expected at C:\Target\a\f0_0.
    for (const Entry &entry : payload) EXPECT_EQ(entry.data, Content(("C:\\Target" + entry.name.substr(3)).c_str())) << entry.name;
    // Each folder appears once, in the order first reached, however often the run comes back to
    // it.
    EXPECT_EQ(std::vector<std::string>({"C:\\Target\\a", "C:\\Target\\b", "C:\\Target\\a\\deep"}), Records("Folder"));
    // All 200 files are counted in gSourceFileCount.
    EXPECT_EQ((long)payload.size(), gSourceFileCount);
    // All bytes reach the page before the end of the copy, its last message.
    EXPECT_EQ(bytes, gLog.bytes);
    EXPECT_EQ((WPARAM)UM_COPY_DONE, gLog.codes.back());
}

TEST_F(InstallWorker, AKeptMiscellaneousFileIsStillCountedAndRecordedAsExistingBefore)
{
    // The info line differs from the first test's, and C:\Shared\lib.dll exists beforehand with
    // other content.
    WritePrivateProfileStringA("MiscFile", "MiscFile1", "C:\\Shared\\lib.dll,3,0,1,0,0,0", gInstallInfoPath);
    CreateDirectoryA("C:\\Shared", NULL);
    ASSERT_TRUE(win32_test_files::Write("C:\\Shared\\lib.dll", "mine"));
    OpenArchive({{"Misc1", "library"}});
    RunWorker();
    EXPECT_EQ(1, gLog.done);
    // The existing file is kept, not overwritten with the archive's bytes.
    EXPECT_EQ("mine", Content("C:\\Shared\\lib.dll"));
    // The record for a kept file differs from the first test's record for a newly copied one.
    EXPECT_EQ(std::vector<std::string>({"C:\\Shared\\lib.dll,2,1,0,0,0,1"}), Records("MiscFile"));
    HKEY key;
    DWORD count = 0, size = sizeof count;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs",
                                           0, KEY_QUERY_VALUE, &key));
    RegQueryValueExA(key, "C:\\Shared\\lib.dll", NULL, NULL, (BYTE *)&count, &size);
    RegCloseKey(key);
    // A SharedDLLs value is still written for the kept file; the test expects a count of 2.
    EXPECT_EQ(2u, count);
}

TEST_F(InstallWorker, EntryNamesThatWouldLeaveTheInstallFolderFailTheCopy)
{
    // Each name leaves the install folder in its own way: a parent step, two parent steps after a
    // folder, a drive-relative name, a UNC-style name after Src\, and a dot segment with a forward
    // slash.
    const char *names[] = {"Src\\..\\evil.txt", "Src\\a\\..\\..\\evil.txt", "Src\\C:evil.txt", "Src\\\\\\server\\evil.txt",
                           "Src\\./evil.txt"};
    for (const char *name : names) {
        // Reset per name, so done and the boxes belong to this name alone.
        gLog = PageLog();
        OpenArchive({{name, "evil"}});
        std::vector<std::string> boxes = RunWorker();
        // Each name must fail the copy with exactly one box, whose text speaks of a corrupted or
        // truncated file.
        EXPECT_EQ(0, gLog.done) << name;
        ASSERT_EQ(1u, boxes.size()) << name;
        EXPECT_NE(std::string::npos, boxes[0].find("corrupted or truncated")) << name;
        // Closed here so the next OpenArchive can rewrite the package file.
        ArchiveClose(gArchive);
        gArchive = nullptr;
    }
    // Neither the folder above the target nor the target itself received the file, and no folder
    // was recorded for any name.
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA("C:\\evil.txt"));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA("C:\\Target\\evil.txt"));
    EXPECT_EQ(std::vector<std::string>(), Records("Folder"));
}
