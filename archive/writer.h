// Writing an archive: entries deflated one after the other, headers back-patched when an
// entry (and at the end the archive) is complete, optionally cut into volume files.
#ifndef KORVANE_ARCHIVE_WRITER_H
#define KORVANE_ARCHIVE_WRITER_H

#include <stdint.h>
#include <zlib.h>

#include "archive/file_io.h"
#include "config/text.h"

// One archive being written. Owned by its creator; released by ArchiveWriterClose.
struct ArchiveWriter {
    char path[kMaxPath];        // volume 0, the file written first
    uint32_t totalSize;         // bytes before the archive + everything finished so far
    uint32_t volumeSize;        // kNoVolumes for one file
    uint8_t currentVolume;
    uint32_t entryCount;        // finished entries
    KvFile file;                // the current volume, open for writing
    uint32_t position;          // offset in the current volume file
    uint32_t archiveStart;      // offset of the ArchiveHeader in volume 0
    uint8_t patchVolume;        // where the next back-patched byte goes
    uint32_t patchOffset;
    int entryOpen;
    int failed;                 // a write failed; everything after it fails too
    uint32_t crc;               // of the open entry's data so far
    uint32_t dateTime, versionMS, versionLS;
    uint8_t nameLength;
    uint32_t pendingOutput;     // bytes waiting in output to be written
    uint8_t *output;            // kBlockSize bytes
    z_stream stream;
};

// Opens path for writing (created when missing, content kept), reserves the ArchiveHeader at
// its end. bytesBefore is what precedes the archive in the container (the module image, or
// the uninstall information header); volumeSize is kNoVolumes or the size of every volume.
// Null on failure, also when the header would not fit in volume 0 or a set's first volume
// has no extension to number.
ArchiveWriter *ArchiveWriterCreate(const char *path, uint32_t bytesBefore, uint32_t volumeSize);

// Starts an entry: writes its header with the sizes and CRC left open. 0 or -1.
int ArchiveWriterBeginEntry(ArchiveWriter *writer, const char *name, uint32_t dateTime,
                            uint32_t versionMS, uint32_t versionLS);

// Adds data to the open entry. 0 or -1.
int ArchiveWriterWrite(ArchiveWriter *writer, const void *data, uint32_t length);

// Completes the open entry and its header. 0 or -1.
int ArchiveWriterFinishEntry(ArchiveWriter *writer);

// Completes the ArchiveHeader, closes and frees, also after a failure. 0 only when every
// write succeeded and no entry was left open; -1 otherwise.
int ArchiveWriterClose(ArchiveWriter *writer);

// Adds the whole of an open file (from its start) as one entry with time and version 0.
// 1 or 0.
int ArchiveWriterAddFile(ArchiveWriter *writer, KvFile file, const char *name);

// Adds length bytes of data as one entry with time and version 0. 1 or 0.
int ArchiveWriterAddMemory(ArchiveWriter *writer, const void *data, uint32_t length, const char *name);

#endif
