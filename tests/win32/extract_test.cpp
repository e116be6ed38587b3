// Extraction of entries to files on the NT family: new and existing targets, damaged data,
// full disks, and targets in use or read-only, replaced at the restart.
#include "support/extract_fixture.h"

#include "archive/extract.h"
#include "config/settings.h"

using extract_fixture::Entry;
using extract_fixture::Extraction;
using extract_fixture::kEntryTime;
using extract_fixture::Noise;

namespace {

FILETIME LastWriteTime(const std::string &path)
{
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data);
    return data.ftLastWriteTime;
}

FILETIME EntryTimeUtc()
{
    FILETIME local, utc;
    // kEntryTime holds the DOS date in its upper 16 bits and the DOS time in its lower 16 bits;
    // the result is local and is converted to UTC to match what the file system keeps.
    DosDateTimeToFileTime((WORD)(kEntryTime >> 16), (WORD)kEntryTime, &local);
    LocalFileTimeToFileTime(&local, &utc);
    return utc;
}

bool SameTime(FILETIME a, FILETIME b)
{
    // An exact match is possible because DOS times fall on 2-second steps, which a FILETIME can
    // hold exactly.
    return CompareFileTime(&a, &b) == 0;
}

}  // namespace

TEST_F(Extraction, WritesANewFileWithTheEntrysTime)
{
    std::string data = Noise(50000, 1);
    ASSERT_NE(nullptr, Open({{"Src\\a.bin", data, kEntryTime}, {"Src\\empty", "", kEntryTime}}));
    // The result is the number of bytes written; the file must also carry the entry's time rather
    // than the time it was extracted.
    EXPECT_EQ(50000, ExtractCurrentEntry(archive_, "C:\\a.bin"));
    EXPECT_EQ(data, Content("C:\\a.bin"));
    EXPECT_TRUE(SameTime(EntryTimeUtc(), LastWriteTime("C:\\a.bin")));

    ASSERT_EQ(0, ArchiveNextEntry(archive_));
    // An empty entry answers 0 but still creates the file, which the attribute check confirms.
    EXPECT_EQ(0, ExtractCurrentEntry(archive_, "C:\\empty.txt"));
    EXPECT_EQ("", Content("C:\\empty.txt"));
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA("C:\\empty.txt"));
    EXPECT_TRUE(SameTime(EntryTimeUtc(), LastWriteTime("C:\\empty.txt")));
    EXPECT_EQ(0, gRestartNeeded);
}

TEST_F(Extraction, ReplacesAnExistingFileAndLeavesNoWorkFile)
{
    CreateDirectoryA("C:\\App", NULL);
    ASSERT_TRUE(win32_test_files::Write("C:\\App\\old.txt", "old content"));
    ASSERT_NE(nullptr, Open({{"Src\\old.txt", "new content", kEntryTime}}));
    EXPECT_EQ(11, ExtractCurrentEntry(archive_, "C:\\App\\old.txt"));
    EXPECT_EQ("new content", Content("C:\\App\\old.txt"));
    // The replacement goes through a work file beside the target, and after success no such file
    // may be left.
    EXPECT_TRUE(WorkFiles("C:\\App").empty());
}

TEST_F(Extraction, ACrcMismatchLeavesNoNewFileAndTheOldOneUntouched)
{
    CreateDirectoryA("C:\\App", NULL);
    ASSERT_TRUE(win32_test_files::Write("C:\\App\\keep.txt", "the user's old content"));
    // With true, the entry's data fails its CRC check; -1 must leave the old content as it was and
    // no work file behind.
    ASSERT_NE(nullptr, Open({{"Src\\keep.txt", Noise(40000, 2), kEntryTime}}, true));
    EXPECT_EQ(-1, ExtractCurrentEntry(archive_, "C:\\App\\keep.txt"));
    EXPECT_EQ("the user's old content", Content("C:\\App\\keep.txt"));
    EXPECT_TRUE(WorkFiles("C:\\App").empty());

    // Open sets archive_ again, so the previous archive is closed first.
    ArchiveClose(archive_);
    ASSERT_NE(nullptr, Open({{"Src\\new.txt", Noise(40000, 3), kEntryTime}}, true));
    EXPECT_EQ(-1, ExtractCurrentEntry(archive_, "C:\\App\\new.txt"));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA("C:\\App\\new.txt"));
}

TEST_F(Extraction, AFullDiskLeavesTheExistingFileUntouched)
{
    // The entry is bigger than the small drive can hold, so the write fails part-way and must not
    // touch the old file.
    if (GetDriveTypeA("S:\\") == DRIVE_NO_ROOT_DIR) GTEST_SKIP() << "no small drive S: (the runner mounts one as root)";
    ASSERT_TRUE(win32_test_files::Write("S:\\big.bin", "old bytes"));
    ASSERT_NE(nullptr, Open({{"Src\\big.bin", Noise(600000, 4), kEntryTime}}));
    EXPECT_EQ(-1, ExtractCurrentEntry(archive_, "S:\\big.bin"));
    EXPECT_EQ("old bytes", Content("S:\\big.bin"));
    EXPECT_TRUE(WorkFiles("S:").empty());
}

TEST_F(Extraction, UnwritableTargetIsAFileError)
{
    ASSERT_NE(nullptr, Open({{"Src\\x.txt", "x", kEntryTime}}));
    EXPECT_EQ(-1, ExtractCurrentEntry(archive_, "C:\\No\\Such\\Folder\\x.txt"));
}

TEST_F(Extraction, ATargetInUseIsReplacedAtTheRestart)
{
    CreateDirectoryA("C:\\App", NULL);
    ASSERT_TRUE(win32_test_files::Write("C:\\App\\used.dll", "old used"));
    // Hold keeps the file open, so it cannot be replaced now.
    Hold("C:\\App\\used.dll");

    ASSERT_NE(nullptr, Open({{"Src\\used.dll", "new used", kEntryTime}}));
    // The answer is still the entry's size, 8, even though the target is replaced only at the
    // restart.
    EXPECT_EQ(8, ExtractCurrentEntry(archive_, "C:\\App\\used.dll"));
    EXPECT_EQ(1, gRestartNeeded);
    EXPECT_EQ(1, gSourceFileCount);                 // the waiting file is recorded
    EXPECT_EQ(1u, WorkFiles("C:\\App").size());   // the new content waits beside its target

    // Restart carries out the pending replacement, which moves the waiting work file over the
    // target.
    Restart();
    EXPECT_EQ("new used", Content("C:\\App\\used.dll"));
    EXPECT_TRUE(WorkFiles("C:\\App").empty());
}

TEST_F(Extraction, AReadOnlyTargetIsReplacedAtTheRestart)
{
    CreateDirectoryA("C:\\App", NULL);
    ASSERT_TRUE(win32_test_files::Write("C:\\App\\readonly.txt", "old read-only"));
    SetFileAttributesA("C:\\App\\readonly.txt", FILE_ATTRIBUTE_READONLY);
    // This probe works out whether the system honours the read-only bit; if it does not, the file
    // could be replaced at once and the test's expectations would not hold.
    HANDLE probe = CreateFileA("C:\\App\\readonly.txt", GENERIC_WRITE, 0, NULL, OPEN_EXISTING, 0, NULL);
    if (probe != INVALID_HANDLE_VALUE) {
        CloseHandle(probe);
        GTEST_SKIP() << "this system lets a read-only file be opened for writing (Wine run as root)";
    }
    ASSERT_NE(nullptr, Open({{"Src\\readonly.txt", "new read-only", kEntryTime}}));
    // 13 is the length of "new read-only"; the old content stays until the restart.
    EXPECT_EQ(13, ExtractCurrentEntry(archive_, "C:\\App\\readonly.txt"));
    EXPECT_EQ(1, gRestartNeeded);
    EXPECT_EQ("old read-only", Content("C:\\App\\readonly.txt"));
    Restart();
    EXPECT_EQ("new read-only", Content("C:\\App\\readonly.txt"));
}
