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

// The sign of a new version against an old one (high halves first, then low halves), or 0
// when either has no version (0xFFFFFFFF). The halves are compared as unsigned numbers, so
// that a part of 32768 or more still counts as higher than a smaller one.
int CompareVersions(DWORD newHigh, DWORD newLow, DWORD oldHigh, DWORD oldLow);

#endif
