// Test fixture for extraction: an archive of chosen entries, opened at its first entry, and
// the run state extraction needs (CopyBuffer, InstallRecord, SourceFileList).
#ifndef KORVANE_TESTS_EXTRACT_FIXTURE_H
#define KORVANE_TESTS_EXTRACT_FIXTURE_H

#include <windows.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "archive/copy_buffer.h"
#include "archive/format.h"
#include "archive/reader.h"
#include "archive/writer.h"
#include "config/install_record.h"
#include "config/path_macros.h"
#include "startup/run_state.h"
#include "support/held_files.h"
#include "support/win32_test_files.h"

namespace extract_fixture {

struct Entry {
    std::string name;
    std::string data;
    uint32_t dateTime;
};

// An MS-DOS date and time: 2021-06-15 10:20:30.
constexpr uint32_t kEntryTime = (41u << 25 | 6u << 21 | 15u << 16) | (10u << 11 | 20u << 5 | 15u);

inline std::string Noise(size_t size, uint32_t seed)
{
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; i++) {
        seed = seed * 1664525u + 1013904223u;
        bytes[i] = (char)(seed >> 24);
    }
    return bytes;
}

// Writes the entries to path; with corruptCrc, the first entry's stored CRC is wrong.
inline void WriteArchive(const std::string &path, const std::vector<Entry> &entries, bool corruptCrc = false)
{
    DeleteFileA(path.c_str());
    ArchiveWriter *writer = ArchiveWriterCreate(path.c_str(), 0, kNoVolumes);
    ASSERT_NE(nullptr, writer);
    for (const Entry &entry : entries) {
        ASSERT_EQ(0, ArchiveWriterBeginEntry(writer, entry.name.c_str(), entry.dateTime, 0, 0));
        ASSERT_EQ(0, ArchiveWriterWrite(writer, entry.data.data(), (uint32_t)entry.data.size()));
        ASSERT_EQ(0, ArchiveWriterFinishEntry(writer));
    }
    ASSERT_EQ(0, ArchiveWriterClose(writer));
    if (corruptCrc) {
        HANDLE file = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, NULL, OPEN_EXISTING, 0, NULL);
        SetFilePointer(file, kArchiveHeaderSize + 12, NULL, FILE_BEGIN);
        DWORD done;
        uint32_t wrong = 0x12345678;
        WriteFile(file, &wrong, 4, &done, NULL);
        CloseHandle(file);
    }
}

class Extraction : public ::testing::Test {
protected:
    void SetUp() override
    {
        static uint8_t buffer[kBlockSize];
        gCopyBuffer = buffer;
        GetWindowsDirectoryA(gWindowsDir, kMaxPath);
        GetTempPathA(kMaxPath, gTempDir);
        lstrcpyA(gInstallRecordPath, "C:\\record.ini");
        gSourceFileList = CreateFileA("C:\\sources.bin", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, NULL,
                                      CREATE_ALWAYS, 0, NULL);
        gRestartNeeded = 0;
        gInteractive = 0;
        gAbortInstall = 0;
    }
    void TearDown() override
    {
        if (archive_) ArchiveClose(archive_);
        CloseHandle(gSourceFileList);
        gSourceFileList = INVALID_HANDLE_VALUE;
        holders_.Release();
    }

    // Opens an archive of the entries; the current entry is the first.
    ArchiveHandle *Open(const std::vector<Entry> &entries, bool corruptCrc = false)
    {
        WriteArchive("C:\\archive.bin", entries, corruptCrc);
        archive_ = ArchiveOpen("C:\\archive.bin", 0);
        return archive_;
    }

    // Starts a process that holds path open without sharing, and waits until it does.
    void Hold(const std::string &path) { holders_.Hold(path); }

    // Ends the holders, then restarts Windows the way Wine does: pending renames are carried out.
    void Restart()
    {
        holders_.Release();
        held_files::RestartWindows();
    }

    // Files named _kv*.tmp in folder.
    static std::vector<std::string> WorkFiles(const std::string &folder)
    {
        std::vector<std::string> names;
        WIN32_FIND_DATAA found;
        HANDLE search = FindFirstFileA((folder + "\\_kv*.tmp").c_str(), &found);
        if (search == INVALID_HANDLE_VALUE) return names;
        do names.push_back(found.cFileName);
        while (FindNextFileA(search, &found));
        FindClose(search);
        return names;
    }

    static std::string Content(const std::string &path)
    {
        std::vector<char> bytes = win32_test_files::Read(path);
        return std::string(bytes.begin(), bytes.end());
    }

    ArchiveHandle *archive_ = nullptr;
    held_files::Holders holders_;
};

}  // namespace extract_fixture

#endif
