// The uninstall information file: written from an installation's record, read back into the
// uninstaller's work files, and refused or warned about when damaged.
#include <windows.h>

#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "archive/format.h"
#include "archive/uninstall_info.h"
#include "config/install_record.h"
#include "config/path_macros.h"
#include "config/settings.h"
#include "startup/run_state.h"
#include "support/gui_driver.h"
#include "support/win32_test_files.h"
#include "ui/message_table.h"

namespace {

// Reads a little-endian 32-bit value: bytes 10 27 00 00 give 0x2710, which is 10000. The last byte
// is widened to uint32_t before the 24-bit shift, so a byte of 0x80 or more cannot overflow int.
uint32_t Field(const std::vector<char> &bytes, size_t at)
{
    return (uint8_t)bytes[at] | (uint8_t)bytes[at + 1] << 8 | (uint8_t)bytes[at + 2] << 16 | (uint32_t)(uint8_t)bytes[at + 3] << 24;
}

class UninstallInfo : public ::testing::Test {
protected:
    void SetUp() override
    {
        GetWindowsDirectoryA(gWindowsDir, kMaxPath);
        lstrcpyA(gTempDir, "C:\\Temp");
        CreateDirectoryA(gTempDir, NULL);
        SetEnvironmentVariableA("TEMP", gTempDir);
        CreateDirectoryA("C:\\App", NULL);
        lstrcpyA(gInstallInfoPath, "C:\\kvii.ini");
        lstrcpyA(gInstallRecordPath, "C:\\record.ini");
        lstrcpyA(gUninstallInfoPath, "C:\\App\\Demo.kvu");
        lstrcpyA(gTitle, "Demo Product");
        lstrcpyA(gWizardStamp, "Demo 1.0");
        lstrcpyA(gCaption, "Demo Product uninstall");
        gLanguage = 1;
        // A fresh source list file for each test, which TearDown closes.
        gSourceFileList = CreateFileA("C:\\sources.bin", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, NULL,
                                      CREATE_ALWAYS, 0, NULL);
        gFolderCount = gSourceFileCount = gShortcutCount = 0;
    }
    void TearDown() override
    {
        if (gSourceFileList != INVALID_HANDLE_VALUE) CloseHandle(gSourceFileList);
        gSourceFileList = INVALID_HANDLE_VALUE;
        // Clearing the pointer keeps the next test from seeing a bitmap it did not set.
        gWizardBitmap = nullptr;
    }

    // An installation's record: two folders, three source files, a shortcut; a bitmap.
    void Install(bool withBitmap)
    {
        ASSERT_TRUE(WritePrivateProfileStringA("Uninstall", "CPLUninstallName", "Demo", gInstallInfoPath));
        ASSERT_TRUE(WritePrivateProfileStringA("Uninstall", "UninstallSilentToolPath", "{WinDir}\\cleanup.exe", gInstallInfoPath));
        RecordInstalledItem("Folder", nullptr, "C:\\App");
        RecordInstalledItem("Folder", nullptr, "C:\\App\\Data");
        RecordInstalledItem("SourceFile", nullptr, "C:\\App\\a.txt");
        RecordInstalledItem("SourceFile", nullptr, "C:\\App\\Data\\b.txt");
        // The empty path is still recorded, and the source-file count read back includes it.
        RecordInstalledItem("SourceFile", nullptr, "");
        RecordInstalledItem("Shortcut", nullptr, "C:\\Desk\\Demo.lnk");
        RecordInstalledItem("General", "UninstallType", "2");
        // Static, so gWizardBitmap still points at valid bytes after Install returns. Each byte is
        // i * 7 truncated to 8 bits, which gives a pattern that a copy with shifted or missing
        // bytes would not match.
        static uint8_t bitmap[3000];
        for (size_t i = 0; i < sizeof bitmap; i++) bitmap[i] = (uint8_t)(i * 7);
        gWizardBitmap = withBitmap ? bitmap : nullptr;
        gWizardBitmapSize = withBitmap ? sizeof bitmap : 0;
    }

    // Runs ReadUninstallInfo on a thread of its own, so that its message boxes can be answered.
    int ReadOnAThread(std::string *message)
    {
        int result = -1;
        // The lambda captures result by reference, and join comes before the return, so result is
        // set when it is read.
        std::thread reader([&] { result = ReadUninstallInfo(); });
        // The test thread answers a message box with IDOK while the reader waits on it. The
        // returned text is empty when no box appeared within the 5000 limit.
        if (message) *message = gui::Answer(GetCurrentProcessId(), IDOK, 5000);
        reader.join();
        return result;
    }

    static std::vector<std::string> TempWorkFiles()
    {
        std::vector<std::string> names;
        WIN32_FIND_DATAA found;
        // Finds every file in C:\Temp whose name starts with _kv, the prefix that work files are
        // given.
        HANDLE search = FindFirstFileA("C:\\Temp\\_kv*", &found);
        if (search == INVALID_HANDLE_VALUE) return names;
        do names.push_back(found.cFileName);
        while (FindNextFileA(search, &found));
        FindClose(search);
        return names;
    }
};

}  // namespace

TEST_F(UninstallInfo, WrittenFileHasItsHeaderAndArchive)
{
    Install(true);
    ASSERT_EQ(1, WriteUninstallInfo());
    std::vector<char> bytes = win32_test_files::Read(gUninstallInfoPath);
    // The file must be longer than the two headers together.
    ASSERT_GT(bytes.size(), kUninstallHeaderSize + kArchiveHeaderSize);
    // The marker is compared with its terminating NUL, so it takes 9 bytes.
    EXPECT_EQ(std::string("KVUI0208", 9), std::string(bytes.data(), 9));
    // The title starts at offset 9. "Demo Product" is 12 characters, so the zero padding checked
    // next starts at 21 and runs to 9 + 260 = 269.
    EXPECT_STREQ("Demo Product", bytes.data() + 9);
    EXPECT_EQ(std::string(260 - 12, '\0'), std::string(bytes.data() + 9 + 12, 260 - 12));
    EXPECT_EQ(1, bytes[269]);
    // The archive header starts at 9 + 260 + 1 = 270, right after the single byte at 269.
    EXPECT_EQ("KVAH", std::string(bytes.data() + 270, 4));
    // The value at 274 must equal the whole file's length.
    EXPECT_EQ(bytes.size(), Field(bytes, 274));
    // The value at 283 is 3 here and must drop to 2 when the file is rewritten without the bitmap.
    EXPECT_EQ(3u, Field(bytes, 270 + 13));
    // The written file must be both read-only and hidden.
    EXPECT_EQ((DWORD)(FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN),
              GetFileAttributesA(gUninstallInfoPath) & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN));

    // Written again over the read-only file: replaced whole, now without a bitmap.
    gWizardBitmap = nullptr;
    // Writing must still succeed over the read-only, hidden file left by the first write.
    ASSERT_EQ(1, WriteUninstallInfo());
    bytes = win32_test_files::Read(gUninstallInfoPath);
    EXPECT_EQ(2u, Field(bytes, 270 + 13));
    EXPECT_EQ(bytes.size(), Field(bytes, 274));
}

TEST_F(UninstallInfo, APackageWithoutUninstallerWritesNothing)
{
    // No uninstall entries are in the install information, so writing succeeds but creates no
    // file.
    RecordInstalledItem("Folder", nullptr, "C:\\App");
    EXPECT_EQ(1, WriteUninstallInfo());
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(gUninstallInfoPath));
}

TEST_F(UninstallInfo, ReadBackGivesTheRecordTheSourceListAndTheBitmap)
{
    Install(true);
    ASSERT_EQ(1, WriteUninstallInfo());
    uint8_t *written = gWizardBitmap;
    // Closing and clearing the list, and zeroing the counts, makes the read fill them from the
    // file alone.
    CloseHandle(gSourceFileList);
    gSourceFileList = INVALID_HANDLE_VALUE;
    gFolderCount = gSourceFileCount = gShortcutCount = 0;

    std::string message;
    ASSERT_EQ(1, ReadOnAThread(&message));
    EXPECT_EQ("", message);
    EXPECT_EQ(2, gFolderCount);
    // The three source files include the empty path recorded by Install.
    EXPECT_EQ(3, gSourceFileCount);
    EXPECT_EQ(1, gShortcutCount);
    EXPECT_EQ(2, gUninstallType);
    char value[kMaxPath];
    SettingsReadString("Folder", "2", "", value, kMaxPath, gInstallRecordPath);
    EXPECT_STREQ("C:\\App\\Data", value);
    SettingsReadString("UninstallSilentTool", "Path", "", value, kMaxPath, gInstallRecordPath);
    // The {WinDir} macro in the stored tool path is expanded to the Windows folder.
    EXPECT_EQ(std::string(gWindowsDir) + "\\cleanup.exe", value);
    SettingsReadString("Window", "WizardStamp", "", value, kMaxPath, gInstallRecordPath);
    EXPECT_STREQ("Demo 1.0", value);

    std::vector<char> list = win32_test_files::Read(gSourceFileListPath);
    // Each source path is stored after one length byte: 0x0c is 12 for "C:\App\a.txt" and 0x11 is
    // 17 for the second path. A 0x00 follows for the empty path, so the total is 1 + 12 + 1 + 17 +
    // 1 = 32. The literal is split after each escape because C is a hex digit and would otherwise
    // be taken into "\x0c". The explicit length keeps the trailing NUL.
    EXPECT_EQ(std::string("\x0c" "C:\\App\\a.txt" "\x11" "C:\\App\\Data\\b.txt" "\x00", 32), std::string(list.begin(), list.end()));
    ASSERT_NE(nullptr, gWizardBitmap);
    ASSERT_EQ(3000u, gWizardBitmapSize);
    EXPECT_EQ(0, memcmp(written, gWizardBitmap, 3000));

    CleanUpUninstallInfo();
    // Cleanup must remove every _kv work file the read created.
    EXPECT_EQ(std::vector<std::string>(), TempWorkFiles());
}

TEST_F(UninstallInfo, ATruncatedFileIsRefusedAndLeavesNoWorkFiles)
{
    Install(false);
    ASSERT_EQ(1, WriteUninstallInfo());
    // The written file is read-only, so its attributes are reset before it can be overwritten.
    SetFileAttributesA(gUninstallInfoPath, FILE_ATTRIBUTE_NORMAL);
    std::vector<char> bytes = win32_test_files::Read(gUninstallInfoPath);
    // Cutting the last 5 bytes breaks the file's length against the stored size.
    ASSERT_TRUE(win32_test_files::Write(gUninstallInfoPath, std::string(bytes.data(), bytes.size() - 5)));

    std::string message;
    EXPECT_EQ(0, ReadOnAThread(&message));
    // The read fails with this message and, as checked next, removes any work files it had already
    // made.
    EXPECT_EQ("Uninstall information file was corrupted or Truncated.\n\nAborting uninstallation.", message);
    EXPECT_EQ(std::vector<std::string>(), TempWorkFiles());
}

TEST_F(UninstallInfo, ADamagedBitmapWarnsAndTheRestIsRead)
{
    Install(true);
    ASSERT_EQ(1, WriteUninstallInfo());
    SetFileAttributesA(gUninstallInfoPath, FILE_ATTRIBUTE_NORMAL);
    std::vector<char> bytes = win32_test_files::Read(gUninstallInfoPath);
    // Flips every bit of the 0x55 mask in the last 40 bytes.
    for (size_t i = bytes.size() - 40; i < bytes.size(); i++) bytes[i] ^= 0x55;   // inside KVWB's data
    ASSERT_TRUE(win32_test_files::Write(gUninstallInfoPath, std::string(bytes.data(), bytes.size())));
    CloseHandle(gSourceFileList);
    gSourceFileList = INVALID_HANDLE_VALUE;
    gWizardBitmap = nullptr;

    std::string message;
    // A damaged bitmap only warns, and the read still returns 1. The bitmap pointer stays null and
    // all three source files are still read.
    EXPECT_EQ(1, ReadOnAThread(&message));
    EXPECT_EQ("Uninstall information file was corrupted or truncated, Can't extract wizard bitmap.", message);
    EXPECT_EQ(nullptr, gWizardBitmap);
    EXPECT_EQ(3, gSourceFileCount);
    CleanUpUninstallInfo();
    EXPECT_EQ(std::vector<std::string>(), TempWorkFiles());
}
