// The walk over an existing archive: header, file lengths, every entry's header and,
// when asked, its inflated data.
#include "tools/kvpack/package_reading.h"

#include <stdio.h>
#include <string.h>

#include <fstream>
#include <ostream>

#include "archive/format.h"
#include "archive/reader.h"
#include "tools/kvpack/archive_path.h"

namespace fs = std::filesystem;

namespace {

// Compared over 9 bytes, so the NUL after the eight characters must match too.
constexpr char kUninstallSignature[] = "KVUI0208";
// The header read below spans these bytes: the signature at 0, a title of at most 260 bytes from
// 9, and the language byte at 269.
constexpr uint32_t kUninstallHeaderSize = 270;
constexpr uint32_t kReadBlock = 65536;

// Reads the current entry's data; the empty text when it inflates to its size with its CRC.
std::string InflateEntry(ArchiveHandle *archive, ReadEntry *entry, bool keep)
{
    // Reads in blocks until ArchiveRead returns 0 at the end or a negative value on damage; with
    // keep, the bytes are appended to entry->data, otherwise they are only counted.
    if (ArchiveBeginReading(archive) != 0) return "cannot start inflating";
    std::vector<uint8_t> block(kReadBlock);
    uint64_t produced = 0;
    int32_t got;
    while ((got = ArchiveRead(archive, block.data(), kReadBlock)) > 0) {
        produced += (uint32_t)got;
        if (keep) entry->data.insert(entry->data.end(), block.begin(), block.begin() + got);
    }
    if (got < 0) {
        ArchiveEndReading(archive);
        return "the compressed data is damaged or cut short";
    }
    // A failing end is told apart by the count: with a header size of 500 and 500 bytes produced,
    // only the CRC-32 can be wrong; with 480 produced, the length is.
    if (ArchiveEndReading(archive) != 0) {
        return produced == entry->size ? "the CRC-32 of the data does not match the header"
                                       : "the compressed data ends early or does not end where the header says";
    }
    return "";
}

// The length of every volume file against the header: all but the last exactly the
// volume size, the whole set exactly the total size.
void CheckLengths(ReadPackage *package)
{
    uint64_t sum = 0;
    // A volume that cannot be measured ends the check, so neither the remaining volumes nor the
    // sum are judged.
    for (uint32_t k = 0; k < package->volumeCount; k++) {
        const fs::path &volume = package->volumes[k];
        std::error_code error;
        uint64_t length = fs::file_size(volume, error);
        if (error) {
            package->problems.push_back(volume.u8string() + ": volume " + std::to_string(k) + " is missing");
            return;
        }
        // k + 1 < volumeCount excludes the last volume: with 3 volumes of 1,000,000 bytes, volumes
        // 0 and 1 must be exactly that long and volume 2 may be shorter.
        if (package->volumeCount > 1 && k + 1 < package->volumeCount && length != package->volumeSize) {
            package->problems.push_back(volume.u8string() + ": is " + std::to_string(length) +
                                        " bytes long; every volume but the last must be " +
                                        std::to_string(package->volumeSize));
        }
        sum += length;
    }
    // The sum is compared with the header in both directions, reporting the shortfall's sizes or
    // the surplus.
    if (sum < package->totalSize) {
        package->problems.push_back("the files hold " + std::to_string(sum) + " bytes, fewer than the " +
                                    std::to_string(package->totalSize) + " the header announces: cut short");
    } else if (sum > package->totalSize) {
        package->problems.push_back("the files hold " + std::to_string(sum - package->totalSize) +
                                    " bytes more than the header announces");
    }
}

}  // namespace

bool ReadPackageFile(const fs::path &path, bool inflate, ReadPackage *package, std::string *error)
{
    *package = ReadPackage();
    package->offset = kModuleSize;
    {
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            *error = "cannot be opened";
            return false;
        }
        // A file shorter than 270 bytes fails the gcount test below and is read as a Package at
        // kModuleSize.
        char header[kUninstallHeaderSize] = {0};
        in.read(header, sizeof header);
        // The title runs to its first NUL but at most 260 bytes, so it never takes in the language
        // byte at 269.
        if (in.gcount() == (std::streamsize)sizeof header && memcmp(header, kUninstallSignature, 9) == 0) {
            package->uninstallInformation = true;
            package->title = std::string(header + 9, strnlen(header + 9, 260));
            package->language = (uint8_t)header[269];
            package->offset = kUninstallHeaderSize;
        }
    }
    std::string archivePath;
    ArchiveHandle *archive = nullptr;
    // ArchiveOpen gets the offset chosen above: kModuleSize for a Package, or 270 for an uninstall
    // information file.
    if (!ArchivePath(path, false, &archivePath) || !(archive = ArchiveOpen(archivePath.c_str(), package->offset))) {
        *error = "holds no archive at offset " + std::to_string(package->offset) + " (not a Package, or damaged)";
        return false;
    }
    package->totalSize = archive->totalSize;
    package->volumeSize = archive->volumeSize;
    package->volumeCount = archive->volumeCount;
    package->entryCount = archive->entryCount;
    // A set of volumes also needs a path that can name every volume; a single file needs only the
    // first ArchivePath test.
    if (package->volumeCount > 1 && !ArchivePath(path, true, &archivePath)) {
        ArchiveClose(archive);
        *error = "is the first volume of a set, and its path is too long to name the other volumes; "
                 "use a shorter path";
        return false;
    }
    for (uint32_t k = 0; k < package->volumeCount; k++) package->volumes.push_back(VolumePath(path, (int)k));
    // Volume lengths are checked before any entry is read, so their problems come first in the
    // list.
    CheckLengths(package);

    for (uint32_t index = 0; index < package->entryCount; index++) {
        EntryInfo info;
        // The first entry is current right after opening, so ArchiveNextEntry is called only from
        // the second entry on.
        if ((index > 0 && ArchiveNextEntry(archive) != 0) || ArchiveEntryInfo(archive, &info) != 0) {
            package->problems.push_back("entry " + std::to_string(index + 1) + " of " +
                                        std::to_string(package->entryCount) + " cannot be read");
            // Later entries cannot be reached, so entries ends up shorter than entryCount; verify
            // uses that to skip the sequence check.
            break;
        }
        ReadEntry entry;
        entry.name = info.name;
        // Sizes and CRC come from the archive's state for the new entry, before any of its data is
        // read.
        entry.size = archive->remainingUncompressed;
        entry.stored = archive->remainingCompressed;
        entry.crc = archive->storedCrc;
        entry.dateTime = archive->dateTime;
        entry.versionMS = archive->versionMS;
        entry.versionLS = archive->versionLS;
        // In a Package, entries 0 and 1 (KVII and KVWB) are always inflated and their data kept
        // for CheckPackageEntries; an uninstall information file keeps no data.
        bool fixed = !package->uninstallInformation && index < 2;
        if (inflate || fixed) {
            entry.inflated = true;
            entry.dataProblem = InflateEntry(archive, &entry, fixed);
            if (!entry.dataProblem.empty()) {
                package->problems.push_back("entry " + std::to_string(index + 1) + " (" + entry.name +
                                            "): " + entry.dataProblem);
            }
        }
        package->entries.push_back(std::move(entry));
    }
    ArchiveClose(archive);
    return true;
}

std::string FormatDosDateTime(uint32_t dateTime)
{
    // The date sits in the high 16 bits and the time in the low: 0x5821 gives year 44 + 1980 =
    // 2024, month 1, day 1, and time 0x5000 gives 10:00:00; seconds are stored halved.
    uint32_t date = dateTime >> 16, time = dateTime & 0xFFFF;
    char text[32];
    snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u", (date >> 9) + 1980, (date >> 5) & 15, date & 31,
             time >> 11, (time >> 5) & 63, (time & 31) * 2);
    return text;
}

std::string FormatVersion(uint32_t versionMS, uint32_t versionLS)
{
    // Both halves all ones marks an entry without a version.
    if (versionMS == 0xFFFFFFFFu && versionLS == 0xFFFFFFFFu) return "-";
    char text[48];
    // Each 32-bit half holds two 16-bit parts: 0x00010002 and 0x00030004 give 1.2.3.4.
    snprintf(text, sizeof text, "%u.%u.%u.%u", versionMS >> 16, versionMS & 0xFFFF, versionLS >> 16, versionLS & 0xFFFF);
    return text;
}

void PrintPackageHeader(const fs::path &path, const ReadPackage &package, std::ostream &out)
{
    if (package.uninstallInformation) {
        // Language 0 is shown as Korean, and any other value as English.
        out << path.u8string() << ": uninstall information of \"" << package.title << "\", language "
            << package.language << (package.language == 0 ? " (Korean)" : " (English)") << "\n";
    } else {
        out << path.u8string() << ": Package\n";
    }
    out << "  archive at offset " << package.offset << ", total size " << package.totalSize << " bytes, ";
    // Shown as one file only when there is at most one volume and the volume size is all ones;
    // otherwise the count and size are shown, with "volume" for a set of one.
    if (package.volumeCount <= 1 && package.volumeSize == 0xFFFFFFFFu) {
        out << "one file";
    } else {
        out << package.volumeCount << (package.volumeCount == 1 ? " volume" : " volumes") << " of "
            << package.volumeSize << " bytes";
    }
    out << ", " << package.entryCount << " entries\n";
    if (package.volumeCount > 1) {
        out << "  volumes:";
        for (const fs::path &volume : package.volumes) out << " " << volume.filename().u8string();
        out << "\n";
    }
}
