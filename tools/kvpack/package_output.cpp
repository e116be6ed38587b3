// The Package writer: module bytes, then the archive through the module's own
// ArchiveWriter, in a temporary folder; then a move of every volume into place.
#include "tools/kvpack/package_output.h"

#include <fstream>
#include <system_error>

#include "archive/format.h"
#include "archive/writer.h"
#include "tools/kvpack/archive_path.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <stdio.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

// Polled by WriteEntry after each block read from a source file; once it is nonzero, the current
// write fails with "interrupted" and WritePackage removes the temporary folder.
volatile sig_atomic_t gWriteInterrupted = 0;

namespace {

constexpr size_t kReadBlock = 65536;

unsigned long ProcessId()
{
#ifdef _WIN32
    return GetCurrentProcessId();
#else
    return (unsigned long)getpid();
#endif
}

// A new, empty folder beside output for the files being written.
bool MakeTemporaryFolder(const fs::path &output, fs::path *folder, std::string *error)
{
    // A bare file name has an empty parent, so the folder is then made in the current folder.
    fs::path parent = output.parent_path().empty() ? fs::path(".") : output.parent_path();
    // Names combine the process id with attempts 0 to 99; create_directory returns false without
    // an error when the name exists, which moves on to the next attempt, while any real error ends
    // the search.
    for (int attempt = 0; attempt < 100; attempt++) {
        fs::path candidate = parent / fs::u8path(".kvpack-" + std::to_string(ProcessId()) + "-" + std::to_string(attempt));
        std::error_code code;
        if (fs::create_directory(candidate, code)) {
            *folder = candidate;
            return true;
        }
        if (code) {
            *error = "cannot create a temporary folder in " + parent.u8string() + " (" + code.message() + ")";
            return false;
        }
    }
    *error = "cannot find a free temporary folder name in " + parent.u8string();
    return false;
}

bool ReplaceFile(const fs::path &from, const fs::path &to, std::string *error)
{
#ifdef _WIN32
    // MOVEFILE_REPLACE_EXISTING lets the move overwrite an existing file of that name; on other
    // systems std::filesystem::rename replaces an existing file too.
    if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING)) return true;
    *error = "cannot replace " + to.u8string() + " (Windows error " + std::to_string(GetLastError()) + ")";
    return false;
#else
    std::error_code code;
    fs::rename(from, to, code);
    if (!code) return true;
    *error = "cannot replace " + to.u8string() + " (" + code.message() + ")";
    return false;
#endif
}

bool WriteModule(const std::string &path, const std::vector<uint8_t> &module)
{
    KvFile file = FileOpen(path.c_str(), kCreateWrite);
    // The module is written in one call with its size cast to 32 bits, and FileClose is reached
    // whether or not the open succeeded.
    bool ok = file && FileWrite(file, module.data(), (uint32_t)module.size());
    FileClose(file);
    return ok;
}

// Adds one entry; false with why in error.
bool WriteEntry(ArchiveWriter *writer, const PlannedEntry &entry, std::vector<uint8_t> *block, std::string *error)
{
    if (ArchiveWriterBeginEntry(writer, entry.name.c_str(), entry.dateTime, entry.version.ms, entry.version.ls) != 0) {
        *error = "writing failed at entry " + entry.name;
        return false;
    }
    // An empty file path means the bytes are held in data, and they go out in one write.
    if (entry.file.empty()) {
        if (ArchiveWriterWrite(writer, entry.data.data(), (uint32_t)entry.data.size()) != 0) {
            *error = "writing failed at entry " + entry.name;
            return false;
        }
    } else {
        std::ifstream in(entry.file, std::ios::binary);
        if (!in) {
            *error = "cannot read " + entry.file.u8string();
            return false;
        }
        uint64_t done = 0;
        // The final short read leaves the stream failed with eof set while gcount still reports
        // its bytes, so the partial block is written before the loop ends.
        while (in) {
            in.read((char *)block->data(), (std::streamsize)block->size());
            uint32_t got = (uint32_t)in.gcount();
            if (gWriteInterrupted) {
                *error = "interrupted";
                return false;
            }
            if (got && ArchiveWriterWrite(writer, block->data(), got) != 0) {
                *error = "writing failed at entry " + entry.name;
                return false;
            }
            done += got;
        }
        // The bytes read must equal the size recorded when the file was checked: a file that grew
        // from 1000 to 1200 bytes gives done 1200 and fails, and a read error other than end of
        // file fails too.
        if (!in.eof() || done != entry.size) {
            *error = entry.file.u8string() + " changed while it was being packed; build again";
            return false;
        }
    }
    if (ArchiveWriterFinishEntry(writer) != 0) {
        *error = "writing failed at entry " + entry.name;
        return false;
    }
    return true;
}

// Writes the Package into folder under output's file name; the number of volumes, or 0.
int WriteInto(const fs::path &folder, const fs::path &output, const std::vector<uint8_t> &module,
              const std::vector<PlannedEntry> &entries, uint32_t volumeSize, WrittenPackage *written,
              std::string *error)
{
    std::string path;
    if (!ArchivePath(folder / output.filename(), volumeSize != kNoVolumes, &path)) {
        *error = "the output path is too long for a volume set or has characters the ANSI code page lacks; "
                 "write to a shorter, plain path";
        return 0;
    }
    // The module goes first, and ArchiveWriterCreate is given kModuleSize so that the archive
    // follows it in the same file.
    if (!WriteModule(path, module)) {
        *error = "cannot write " + path;
        return 0;
    }
    ArchiveWriter *writer = ArchiveWriterCreate(path.c_str(), kModuleSize, volumeSize);
    if (!writer) {
        *error = "cannot start the archive in " + path;
        return 0;
    }
    std::vector<uint8_t> block(kReadBlock);
    for (const PlannedEntry &entry : entries) {
        if (!WriteEntry(writer, entry, &block, error)) {
            // When a write fails, the generic message is swapped for a limit message if a limit
            // looks reached: the 255th volume in use, or, for instance, a total of 4,000,000,000
            // bytes plus a 300,000,000-byte entry reaching 0xFFFFFFFF.
            if (writer->currentVolume + 1 >= 255 && volumeSize != kNoVolumes) {
                *error = "the Package needs more than 255 volumes of " + std::to_string(volumeSize) +
                         " bytes; choose a larger --volume-size";
            } else if ((uint64_t)writer->totalSize + entry.size >= 0xFFFFFFFFull) {
                *error = "the Package would reach 4 GiB, more than its header can describe; pack fewer files";
            }
            ArchiveWriterClose(writer);
            return 0;
        }
    }
    // Counts are taken from the writer before ArchiveWriterClose completes the header; volume
    // indexes start at 0, so the last index plus one is the count.
    int volumes = writer->currentVolume + 1;
    written->totalSize = writer->totalSize;
    written->entryCount = writer->entryCount;
    if (ArchiveWriterClose(writer) != 0) {
        *error = "cannot complete the archive header in " + path;
        return 0;
    }
    return volumes;
}

}  // namespace

bool WritePackage(const std::vector<uint8_t> &module, const std::vector<PlannedEntry> &entries,
                  const fs::path &output, uint32_t volumeSize, WrittenPackage *written, std::string *error)
{
    fs::path folder;
    if (!MakeTemporaryFolder(output, &folder, error)) return false;
    // A result of 0 means WriteInto failed with error set, and the move loop below then never
    // runs.
    int volumes = WriteInto(folder, output, module, entries, volumeSize, written, error);
    bool ok = volumes > 0;
    // Volume 0 moves last, so that a Package never starts a set whose other volumes are old.
    for (int k = volumes - 1; ok && k >= 0; k--) {
        fs::path target = VolumePath(output, k);
        ok = ReplaceFile(folder / target.filename(), target, error);
        // The moves run from the last volume down, so prepending each target leaves files in order
        // with volume 0 first.
        if (ok) written->files.insert(written->files.begin(), target);
    }
    std::error_code ignored;
    // Runs after success and failure alike; after a full success only the empty folder remains,
    // and a failure to remove it is ignored.
    fs::remove_all(folder, ignored);
    return ok;
}
