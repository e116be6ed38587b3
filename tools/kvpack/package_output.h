// Writing a Package (one file or a volume set) so that it appears whole or not at all.
#ifndef KORVANE_KVPACK_PACKAGE_OUTPUT_H
#define KORVANE_KVPACK_PACKAGE_OUTPUT_H

#include <signal.h>
#include <stdint.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tools/kvpack/file_version.h"

// One archive entry: the data of a file, or bytes held in memory.
struct PlannedEntry {
    std::string name;
    std::filesystem::path file;     // the data's file; empty when data holds it
    std::vector<uint8_t> data;
    uint64_t size = 0;              // the file's size when it was checked
    uint32_t dateTime = 0;          // MS-DOS date and time, local
    FileVersion version;
};

struct WrittenPackage {
    std::vector<std::filesystem::path> files;   // volume 0 first
    uint64_t totalSize = 0;
    uint32_t entryCount = 0;
};

// Set by a signal handler to make a running write stop and remove what it wrote.
extern volatile sig_atomic_t gWriteInterrupted;

// Writes module followed by an archive of entries, in that order, to output: one file,
// or with volumeSize other than 0xFFFFFFFF, a set of volumes of that size named as the
// module expects (output's extension replaced by .001, .002, ...). Everything is written
// into a new temporary folder beside output and moved into place only when complete;
// on failure that folder is removed with everything in it, so nothing is left behind
// and an existing output stays as it was. false with why in error on failure.
bool WritePackage(const std::vector<uint8_t> &module, const std::vector<PlannedEntry> &entries,
                  const std::filesystem::path &output, uint32_t volumeSize, WrittenPackage *written,
                  std::string *error);

#endif
