// Reading an existing Package (or uninstall information file) with the module's reader,
// for listing and verifying.
#ifndef KORVANE_KVPACK_PACKAGE_READING_H
#define KORVANE_KVPACK_PACKAGE_READING_H

#include <stdint.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

struct ReadEntry {
    std::string name;
    uint32_t size = 0, stored = 0, crc = 0, dateTime = 0, versionMS = 0, versionLS = 0;
    bool inflated = false;          // the data was inflated and checked
    std::string dataProblem;        // what was wrong with the data, when inflated
    std::vector<uint8_t> data;      // kept for the fixed entries (KVII, KVWB)
};

struct ReadPackage {
    bool uninstallInformation = false;   // a "KVUI0208" file rather than a Package
    std::string title;                   // of an uninstall information file
    int language = 0;
    uint32_t offset = 0;                 // of the ArchiveHeader
    uint32_t totalSize = 0, volumeSize = 0, volumeCount = 0, entryCount = 0;
    std::vector<std::filesystem::path> volumes;
    std::vector<ReadEntry> entries;
    std::vector<std::string> problems;   // anything that would make the module fail
};

// Opens path as a Package (archive at 69632) or, when it begins with the uninstall
// information signature, as that file (archive at 270), and walks every entry. With
// inflate, every entry's data is inflated and checked against its sizes and CRC-32;
// without, only KVII and KVWB are. false with why in error when the archive cannot be
// opened at all; damage found later is in problems.
bool ReadPackageFile(const std::filesystem::path &path, bool inflate, ReadPackage *package, std::string *error);

// "2024-05-01 10:00:00" for an MS-DOS date and time.
std::string FormatDosDateTime(uint32_t dateTime);

// "1.2.3.4", or "-" for an entry without version.
std::string FormatVersion(uint32_t versionMS, uint32_t versionLS);

// The first lines of list and verify: what the file is, its archive header, its volumes.
void PrintPackageHeader(const std::filesystem::path &path, const ReadPackage &package, std::ostream &out);

#endif
