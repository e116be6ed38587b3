// Describing an existing file: size, local time and version.
#include "install/file_info.h"

#include "config/file_system.h"

int DescribeExistingFile(FileInfo *info)
{
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(info->path, &found);
    if (search == INVALID_HANDLE_VALUE) return 0;
    FindClose(search);
    info->size = found.nFileSizeLow;
    FileTimeToLocalFileTime(&found.ftLastWriteTime, &info->time);
    GetFileVersion(info->path, &info->versionHigh, &info->versionLow);
    return 1;
}
