// The one-line description of a file that the confirmation dialogs show.
#ifndef KORVANE_UI_FILE_DESCRIPTION_H
#define KORVANE_UI_FILE_DESCRIPTION_H

#include <windows.h>

// Sets dialog's control id to "name(major.minor.build.revision; year-month-day/hour:minute;
// sizeBytes)": name is the last component of path, the time a local FILETIME, the size with
// thousands separators. Without the version part when both version halves are 0xFFFFFFFF.
void SetFileDescription(HWND dialog, int id, const char *path, DWORD size, const FILETIME *time,
                        DWORD versionHigh, DWORD versionLow);

#endif
