// Files for tests that run natively and under Wine: a private folder, whole-file reads and writes.
#ifndef KORVANE_TESTS_TEST_FILES_H
#define KORVANE_TESTS_TEST_FILES_H

#include <stdint.h>
#include <stdio.h>

#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <stdlib.h>
#include <unistd.h>
#endif

namespace test_files {

// A folder of this test process's own, created on first use; paths end with a separator.
inline const std::string &Folder()
{
    static std::string folder;
    if (folder.empty()) {
#ifdef _WIN32
        char temp[MAX_PATH];
        GetTempPathA(sizeof temp, temp);
        folder = std::string(temp) + "kvtest" + std::to_string(GetCurrentProcessId());
        CreateDirectoryA(folder.c_str(), nullptr);
        folder += "\\";
#else
        char pattern[] = "/tmp/kvtest.XXXXXX";
        folder = std::string(mkdtemp(pattern)) + "/";
#endif
    }
    return folder;
}

inline std::string Path(const std::string &name)
{
    return Folder() + name;
}

inline std::vector<uint8_t> Read(const std::string &path)
{
    std::vector<uint8_t> bytes;
    if (FILE *file = fopen(path.c_str(), "rb")) {
        uint8_t block[4096];
        size_t got;
        while ((got = fread(block, 1, sizeof block, file)) > 0) bytes.insert(bytes.end(), block, block + got);
        fclose(file);
    }
    return bytes;
}

inline bool Write(const std::string &path, const std::vector<uint8_t> &bytes)
{
    FILE *file = fopen(path.c_str(), "wb");
    if (!file) return false;
    bool ok = bytes.empty() || fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return fclose(file) == 0 && ok;
}

inline bool Exists(const std::string &path)
{
    FILE *file = fopen(path.c_str(), "rb");
    if (file) fclose(file);
    return file != nullptr;
}

// Deterministic bytes: text-like when compressible, else noise.
inline std::vector<uint8_t> Pattern(size_t size, uint32_t seed, bool compressible)
{
    std::vector<uint8_t> bytes(size);
    uint32_t state = seed * 2654435761u + 1;
    for (size_t i = 0; i < size; i++) {
        state = state * 1664525u + 1013904223u;
        bytes[i] = compressible ? (uint8_t)("korvane install "[(state >> 28) & 15]) : (uint8_t)(state >> 24);
    }
    return bytes;
}

}  // namespace test_files

#endif
