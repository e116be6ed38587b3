// Reading an archive: opening it at an offset of a file (or volume set), walking its
// entries in order, and inflating an entry's data with its CRC-32 check.
#ifndef KORVANE_ARCHIVE_READER_H
#define KORVANE_ARCHIVE_READER_H

#include <stdint.h>
#include <zlib.h>

#include "archive/file_io.h"
#include "config/text.h"

// One open archive. Owned by whoever opened it; released only by ArchiveClose.
struct ArchiveHandle {
    char path[kMaxPath];        // volume 0, the file that was opened
    uint32_t totalSize;         // from the ArchiveHeader
    uint32_t volumeSize;
    uint8_t volumeCount;
    uint32_t entryCount;
    uint8_t currentVolume;      // advanced by the volume switches
    KvFile file;                // the current volume, read-only; null after a failed switch
    uint32_t position;          // offset in the current volume file
    uint32_t entryIndex;        // the current entry, 0 after opening
    int inflating;              // a decompression of the current entry is running
    int headerRead;             // the current entry's header has been read
    uint32_t computedCrc;       // of the data produced so far
    uint32_t remainingUncompressed;
    uint32_t remainingCompressed;
    uint32_t storedCrc;
    uint32_t dateTime;          // MS-DOS date (high half) and time (low half), local
    uint32_t versionMS;
    uint32_t versionLS;
    uint8_t nameLength;
    char name[256];
    uint8_t *input;             // kBlockSize bytes of compressed input
    z_stream stream;
};

// What the reader reports of the current entry.
struct EntryInfo {
    const char *name;           // inside the handle, valid until the next entry
    uint32_t uncompressedSize;  // what is still to come; the full size before reading
    uint64_t lastWriteTime;     // the entry's time as a FILETIME value, still local time
    uint32_t versionMS;
    uint32_t versionLS;
};

// Asked before volume k (k >= 1) of a set is opened: 0 to go on, non-zero to give up.
typedef int (*VolumeCallback)(int volume);

// The process-wide volume callback; -1 when none is given, else 0.
int ArchiveSetVolumeCallback(VolumeCallback callback);

// Opens the archive whose ArchiveHeader is at offset of path; null on any failure.
ArchiveHandle *ArchiveOpen(const char *path, uint32_t offset);

// Describes the current entry, reading its header when needed; 0 or -1.
int ArchiveEntryInfo(ArchiveHandle *archive, EntryInfo *info);

// 1 when the current entry's name equals name, ignoring case; else 0.
int ArchiveEntryNameIs(ArchiveHandle *archive, const char *name);

// Moves to the next entry without inflating the rest of this one: 0, -1 on error, -2 when
// there is no further entry.
int ArchiveNextEntry(ArchiveHandle *archive);

// Starts inflating the current entry; 0 or -1.
int ArchiveBeginReading(ArchiveHandle *archive);

// Inflates up to capacity bytes; the count produced (0 at the end of the entry) or -1.
int32_t ArchiveRead(ArchiveHandle *archive, void *buffer, uint32_t capacity);

// Ends inflating; 0 only when all the entry's data was produced and its CRC-32 matches.
int ArchiveEndReading(ArchiveHandle *archive);

// The current entry's whole data on the heap (MemFree), or null. With size, stores the
// size there; without, appends a NUL (for texts).
void *ArchiveReadWholeEntry(ArchiveHandle *archive, uint32_t *size);

// Closes the file and frees everything; -1 only when there is no handle.
int ArchiveClose(ArchiveHandle *archive);

// The FILETIME value (100 ns units since 1601) of an MS-DOS date and time; fields out of
// range are taken at their nearest valid value, so a zero date reads as 1 January 1980.
uint64_t DosDateTimeToFileTimeValue(uint32_t dateTime);

#endif
