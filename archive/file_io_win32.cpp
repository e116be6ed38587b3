// The archive's file and memory operations on Win32: CreateFileA handles and the process heap.
#include "archive/file_io.h"

#include <windows.h>

KvFile FileOpen(const char *path, FileOpenMode mode)
{
    // Indexed by FileOpenMode in order: both open modes need an existing file, OPEN_ALWAYS creates
    // a missing one and keeps content, CREATE_ALWAYS truncates.
    static const DWORD kDisposition[] = {OPEN_EXISTING, OPEN_EXISTING, OPEN_ALWAYS, CREATE_ALWAYS};
    DWORD access = mode == kOpenRead ? GENERIC_READ : GENERIC_WRITE;
    HANDLE file = CreateFileA(path, access, FILE_SHARE_READ, NULL, kDisposition[mode],
                              FILE_ATTRIBUTE_NORMAL, NULL);
    // INVALID_HANDLE_VALUE becomes null so callers test every handle against null, as KvFile
    // requires.
    return file == INVALID_HANDLE_VALUE ? NULL : (KvFile)file;
}

int32_t FileRead(KvFile file, void *buffer, uint32_t n)
{
    DWORD got = 0;
    if (!ReadFile((HANDLE)file, buffer, n, &got, NULL)) return -1;
    return (int32_t)got;
}

int FileWrite(KvFile file, const void *buffer, uint32_t n)
{
    DWORD written = 0;
    // A write that stores fewer than n bytes counts as a failure.
    return WriteFile((HANDLE)file, buffer, n, &written, NULL) && written == n;
}

int FileSeek(KvFile file, uint32_t offset)
{
    LONG high = 0;
    // INVALID_SET_FILE_POINTER is also a valid low half, so the error is cleared first and a
    // failure is told apart by GetLastError.
    SetLastError(NO_ERROR);
    // With high given as 0, the move is a 64-bit distance, so offsets of 2 GiB and more are not
    // taken as negative LONG values.
    DWORD low = SetFilePointer((HANDLE)file, (LONG)offset, &high, FILE_BEGIN);
    return !(low == INVALID_SET_FILE_POINTER && GetLastError() != NO_ERROR);
}

int FileSeekEnd(KvFile file, uint32_t *position)
{
    LONG high = 0;
    SetLastError(NO_ERROR);
    DWORD low = SetFilePointer((HANDLE)file, 0, &high, FILE_END);
    // A non-zero high half means the end lies at 4 GiB or beyond.
    if ((low == INVALID_SET_FILE_POINTER && GetLastError() != NO_ERROR) || high != 0) return 0;
    *position = low;
    return 1;
}

int64_t FileLength(KvFile file)
{
    DWORD high = 0;
    SetLastError(NO_ERROR);
    DWORD low = GetFileSize((HANDLE)file, &high);
    // INVALID_FILE_SIZE can be a true low half of a large file, so only a set last error marks
    // failure.
    if (low == INVALID_FILE_SIZE && GetLastError() != NO_ERROR) return -1;
    return ((int64_t)high << 32) | low;
}

void FileClose(KvFile file)
{
    if (file) CloseHandle((HANDLE)file);
}

void *MemAlloc(uint32_t size)
{
    // Zero sizes become one byte so a null result means only failure.
    return HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, size ? size : 1);
}

void MemFree(void *memory)
{
    // Null is skipped rather than passed to HeapFree.
    if (memory) HeapFree(GetProcessHeap(), 0, memory);
}
