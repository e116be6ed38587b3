// The inputs of a Package in a test folder, kvpack run in-process on them, and a Package
// read back entry by entry with the module's reader.
#ifndef KORVANE_TESTS_KVPACK_PACKAGE_INPUTS_H
#define KORVANE_TESTS_KVPACK_PACKAGE_INPUTS_H

#include <stdint.h>
#include <stdlib.h>
#include <time.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "archive/format.h"
#include "archive/reader.h"
#include "support/test_files.h"
#include "tools/kvpack/commands.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#include <utime.h>
#endif

namespace kvtest {

namespace fs = std::filesystem;

inline std::vector<uint8_t> Bytes(const std::string &text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

// Through std::filesystem paths, so that names outside the ANSI code page work on Windows.
inline void WriteFile(const fs::path &path, const std::vector<uint8_t> &bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write((const char *)bytes.data(), (std::streamsize)bytes.size());
    out.close();
    ASSERT_TRUE(out.good()) << path.u8string();
}

inline void WriteFile(const fs::path &path, const std::string &text)
{
    WriteFile(path, Bytes(text));
}

// Sets a file's last-write time to a moment given in seconds since 1970 (UTC).
inline void SetFileTime(const fs::path &path, int64_t unixSeconds)
{
#ifdef _WIN32
    HANDLE file = CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    uint64_t ticks = (uint64_t)(unixSeconds + 11644473600LL) * 10000000ull;
    FILETIME time = {(DWORD)ticks, (DWORD)(ticks >> 32)};
    ::SetFileTime(file, nullptr, nullptr, &time);
    CloseHandle(file);
#else
    struct utimbuf times = {(time_t)unixSeconds, (time_t)unixSeconds};
    ASSERT_EQ(0, utime(path.c_str(), &times));
#endif
}

// A stand-in for the module: the right size and signature; only its bytes matter here.
inline std::vector<uint8_t> FakeModule(size_t size = kModuleSize)
{
    std::vector<uint8_t> module = test_files::Pattern(size, 77, false);
    if (size >= 2) module[0] = 'M', module[1] = 'Z';
    return module;
}

// An uncompressed bottom-up BMP file: 8 bits with a 256-colour table, or 24 bits.
inline std::vector<uint8_t> Bitmap(int width, int height, int bits)
{
    uint32_t colors = bits == 8 ? 256 : 0;
    uint32_t row = (uint32_t)((width * bits + 31) / 32 * 4);
    uint32_t offset = 54 + 4 * colors, size = offset + row * (uint32_t)height;
    std::vector<uint8_t> b(size, 0);
    auto put32 = [&b](size_t at, uint32_t v) {
        for (int i = 0; i < 4; i++) b[at + (size_t)i] = (uint8_t)(v >> (8 * i));
    };
    b[0] = 'B', b[1] = 'M';
    put32(2, size);
    put32(10, offset);
    put32(14, 40);
    put32(18, (uint32_t)width);
    put32(22, (uint32_t)height);
    b[26] = 1;
    b[28] = (uint8_t)bits;
    for (uint32_t i = 0; i < colors; i++) put32(54 + 4 * i, i * 0x010101u);
    for (uint32_t i = offset; i < size; i++) b[i] = (uint8_t)(i * 7);
    return b;
}

struct Result {
    int status;
    std::string out, err;
};

inline Result Kvpack(const std::vector<std::string> &args)
{
    std::ostringstream out, err;
    int status = RunKvpack(args, out, err);
    return {status, out.str(), err.str()};
}

struct Entry {
    std::string name;
    std::vector<uint8_t> data;
    uint32_t dateTime, versionMS, versionLS;
};

struct Archive {
    bool opened = false;
    uint32_t totalSize = 0, volumeSize = 0, volumeCount = 0;
    std::vector<Entry> entries;
};

// Every entry of the archive at offset of path, inflated and CRC-checked by the module's reader.
inline Archive ReadArchive(const fs::path &path, uint32_t offset = kModuleSize)
{
    Archive result;
    std::string name = path.u8string();
    ArchiveHandle *archive = ArchiveOpen(name.c_str(), offset);
    if (!archive) return result;
    result.opened = true;
    result.totalSize = archive->totalSize;
    result.volumeSize = archive->volumeSize;
    result.volumeCount = archive->volumeCount;
    int step = 0;
    for (uint32_t i = 0; i < archive->entryCount && step == 0; i++, step = ArchiveNextEntry(archive)) {
        EntryInfo info;
        EXPECT_EQ(0, ArchiveEntryInfo(archive, &info));
        Entry entry{info.name, {}, archive->dateTime, info.versionMS, info.versionLS};
        EXPECT_EQ(0, ArchiveBeginReading(archive)) << entry.name;
        std::vector<uint8_t> block(4096);
        int32_t got;
        while ((got = ArchiveRead(archive, block.data(), (uint32_t)block.size())) > 0) {
            entry.data.insert(entry.data.end(), block.begin(), block.begin() + got);
        }
        EXPECT_EQ(0, got) << entry.name;
        EXPECT_EQ(0, ArchiveEndReading(archive)) << entry.name;
        result.entries.push_back(entry);
    }
    EXPECT_EQ(-2, step);
    ArchiveClose(archive);
    return result;
}

// The names of everything in folder, sorted, to see what a run left behind.
inline std::vector<std::string> Listing(const fs::path &folder)
{
    std::vector<std::string> names;
    for (const auto &item : fs::directory_iterator(folder)) names.push_back(item.path().filename().u8string());
    std::sort(names.begin(), names.end());
    return names;
}

// Removes the test folders of this process when it ends, unless KV_KEEP_TEST_FILES is set
// (some tests write tens of megabytes).
struct FolderCleanup {
    std::vector<fs::path> folders;
    ~FolderCleanup()
    {
        if (getenv("KV_KEEP_TEST_FILES")) return;
        std::error_code ignored;
        for (const fs::path &folder : folders) {
            fs::remove_all(folder, ignored);
            fs::remove(folder.parent_path(), ignored);
        }
    }
};

// A fresh folder for one test, named after it.
inline fs::path TestFolder()
{
    static FolderCleanup cleanup;
    const ::testing::TestInfo *test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(test->test_suite_name()) + "." + test->name();
    for (char &c : name) {
        if (c == '/') c = '_';
    }
    fs::path folder = fs::u8path(test_files::Folder()) / fs::u8path(name);
    fs::remove_all(folder);
    fs::create_directories(folder);
    cleanup.folders.push_back(folder);
    return folder;
}

}  // namespace kvtest

#endif
