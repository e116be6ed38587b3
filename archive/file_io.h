// The few file and memory operations the archive code needs, with a Win32 and a POSIX
// implementation, so that the same reader and writer serve the module and the builder.
#ifndef KORVANE_ARCHIVE_FILE_IO_H
#define KORVANE_ARCHIVE_FILE_IO_H

#include <stdint.h>

// An open file; null means none. On Win32 it is the file's HANDLE.
typedef struct KvFileHandle *KvFile;

enum FileOpenMode {
    kOpenRead,        // read, others may read too; the file must exist
    kOpenWrite,       // write, others may read; the file must exist, its content is kept
    kOpenWriteAlways, // write, others may read; created when missing, content kept
    kCreateWrite,     // write, others may read; always a new, empty file
};

KvFile FileOpen(const char *path, FileOpenMode mode);

// Reads up to n bytes; answers the count read (short only at the end of the file) or -1.
int32_t FileRead(KvFile file, void *buffer, uint32_t n);

// Writes n bytes; 1 when all of them were written, else 0.
int FileWrite(KvFile file, const void *buffer, uint32_t n);

// Moves to offset from the start of the file; 1 or 0.
int FileSeek(KvFile file, uint32_t offset);

// Moves to the end of the file and stores that position; 0 for files of 4 GiB or more.
int FileSeekEnd(KvFile file, uint32_t *position);

// The file's length in bytes, or -1.
int64_t FileLength(KvFile file);

void FileClose(KvFile file);

// Zeroed heap memory, or null.
void *MemAlloc(uint32_t size);
void MemFree(void *memory);

#endif
