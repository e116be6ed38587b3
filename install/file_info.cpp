// Describing an existing file: size, local time and version.
#include "install/file_info.h"

#include <string.h>

#include "config/file_system.h"

int DescribeExistingFile(FileInfo *info)
{
    // Nothing of that name, the common case, is known without a directory search; a name with
    // wildcards, which the attributes cannot answer for, is still searched.
    if (GetFileAttributesA(info->path) == INVALID_FILE_ATTRIBUTES && !strpbrk(info->path, "*?")) {
        DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return 0;
    }
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(info->path, &found);
    if (search == INVALID_HANDLE_VALUE) return 0;
    FindClose(search);
    info->size = found.nFileSizeLow;
    FileTimeToLocalFileTime(&found.ftLastWriteTime, &info->time);
    GetFileVersion(info->path, &info->versionHigh, &info->versionLow);
    return 1;
}

int CompareVersions(DWORD newHigh, DWORD newLow, DWORD oldHigh, DWORD oldLow)
{
    if (newHigh == 0xFFFFFFFF || newLow == 0xFFFFFFFF || oldHigh == 0xFFFFFFFF || oldLow == 0xFFFFFFFF) return 0;
    if (newHigh != oldHigh) return newHigh > oldHigh ? 1 : -1;
    return newLow == oldLow ? 0 : newLow > oldLow ? 1 : -1;
}
