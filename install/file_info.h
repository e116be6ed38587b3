// The facts about a file on disk that the overwrite and delete questions show and compare.
#ifndef KORVANE_INSTALL_FILE_INFO_H
#define KORVANE_INSTALL_FILE_INFO_H

#include <windows.h>

#include "config/text.h"

struct FileInfo {
    char path[kMaxPath];   // full path (input)
    DWORD size;            // low 32 bits of the size
    FILETIME time;         // last-write time, local
    DWORD versionHigh;     // dwFileVersionMS; 0xFFFFFFFF when the file has no version
    DWORD versionLow;      // dwFileVersionLS; 0xFFFFFFFF when the file has no version
};

// Fills info for info->path: 1 when a file or folder of that name exists, else 0.
int DescribeExistingFile(FileInfo *info);

#endif
