// The archive's file and memory operations on POSIX systems, for the package builder and
// the native tests.
#include "archive/file_io.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

// The handle holds the descriptor plus one, so descriptor 0 never becomes the null handle;
// subtracting one recovers it (handle 4 is descriptor 3).
static int Descriptor(KvFile file)
{
    return (int)(intptr_t)file - 1;
}

KvFile FileOpen(const char *path, FileOpenMode mode)
{
    // Indexed by FileOpenMode in its declared order; only the last two modes create a missing file
    // (with permissions 0644), and only kCreateWrite truncates.
    static const int kFlags[] = {O_RDONLY, O_WRONLY, O_WRONLY | O_CREAT, O_WRONLY | O_CREAT | O_TRUNC};
    int fd = open(path, kFlags[mode] | O_CLOEXEC, 0644);
    if (fd < 0) return nullptr;
    struct stat info;
    // open can succeed on a directory when reading, so a directory is refused here and its
    // descriptor closed.
    if (fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        close(fd);
        return nullptr;
    }
    return (KvFile)(intptr_t)(fd + 1);
}

int32_t FileRead(KvFile file, void *buffer, uint32_t n)
{
    uint32_t done = 0;
    // read may return fewer bytes than asked, so the loop keeps reading; only 0 (end of file) ends
    // it early, which is why a short count means the end.
    while (done < n) {
        ssize_t got = read(Descriptor(file), (char *)buffer + done, n - done);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return -1;
        if (got == 0) break;
        done += (uint32_t)got;
    }
    return (int32_t)done;
}

int FileWrite(KvFile file, const void *buffer, uint32_t n)
{
    uint32_t done = 0;
    while (done < n) {
        ssize_t put = write(Descriptor(file), (const char *)buffer + done, n - done);
        if (put < 0 && errno == EINTR) continue;
        // A write that reports 0 bytes counts as failure, so the loop cannot spin forever.
        if (put <= 0) return 0;
        done += (uint32_t)put;
    }
    return 1;
}

int FileSeek(KvFile file, uint32_t offset)
{
    // Succeeds only when the resulting position is exactly the one asked for.
    return lseek(Descriptor(file), (off_t)offset, SEEK_SET) == (off_t)offset;
}

int FileSeekEnd(KvFile file, uint32_t *position)
{
    off_t end = lseek(Descriptor(file), 0, SEEK_END);
    // Positions past 0xFFFFFFFF do not fit the uint32_t result and are refused.
    if (end < 0 || end > (off_t)0xFFFFFFFFu) return 0;
    *position = (uint32_t)end;
    return 1;
}

int64_t FileLength(KvFile file)
{
    struct stat info;
    return fstat(Descriptor(file), &info) == 0 ? (int64_t)info.st_size : -1;
}

void FileClose(KvFile file)
{
    if (file) close(Descriptor(file));
}

void *MemAlloc(uint32_t size)
{
    // Asking for at least one byte keeps a null result meaning only failure, even for size 0.
    return calloc(1, size ? size : 1);
}

void MemFree(void *memory)
{
    free(memory);
}
