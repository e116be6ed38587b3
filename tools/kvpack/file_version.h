// The file version of a Windows program or library, read from its version resource without Windows.
#ifndef KORVANE_KVPACK_FILE_VERSION_H
#define KORVANE_KVPACK_FILE_VERSION_H

#include <stddef.h>
#include <stdint.h>

#include <filesystem>
#include <functional>
#include <vector>

// The two halves that an archive entry stores; both 0xFFFFFFFF for a file without version.
struct FileVersion {
    uint32_t ms = 0xFFFFFFFFu;  // major in the high 16 bits, minor in the low
    uint32_t ls = 0xFFFFFFFFu;  // build, revision
    bool Known() const { return !(ms == 0xFFFFFFFFu && ls == 0xFFFFFFFFu); }
};

// Reads n bytes at offset into out; false when the source ends before them.
using ReadAt = std::function<bool(uint64_t offset, void *out, size_t n)>;

// dwFileVersionMS and dwFileVersionLS of the fixed file information of a 32- or 64-bit
// (PE) or 16-bit (NE) executable's version resource 1, as GetFileVersionInfo would find
// it. Among several languages of the resource it takes the neutral one, else US English,
// else the first. Any other file, or a damaged one, has no version. Never reads outside
// the size bytes of the source.
FileVersion FindFileVersion(const ReadAt &read, uint64_t size);

FileVersion FileVersionOfBytes(const std::vector<uint8_t> &bytes);

// The version of a file on disk; no version when it cannot be read.
FileVersion FileVersionOfFile(const std::filesystem::path &path);

#endif
