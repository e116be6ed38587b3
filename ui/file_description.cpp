// The one-line description of a file: name, version, local time and size.
#include "ui/file_description.h"

#include "config/paths.h"
#include "config/text.h"

void SetFileDescription(HWND dialog, int id, const char *path, DWORD size, const FILETIME *time,
                        DWORD versionHigh, DWORD versionLow)
{
    // A name of 259 characters and the longest numbers stay far below wsprintfA's 1024.
    static char text[kMaxPath + 80];
    char *end = text + wsprintfA(text, "%s(", FileNamePart(path));
    if ((versionHigh & versionLow) != 0xFFFFFFFF)
        end += wsprintfA(end, "%d.%d.%d.%d; ", HIWORD(versionHigh), LOWORD(versionHigh), HIWORD(versionLow),
                         LOWORD(versionLow));
    SYSTEMTIME local = {};
    FileTimeToSystemTime(time, &local);
    wsprintfA(end, "%d-%d-%d/%d:%02d; %sBytes)", local.wYear, local.wMonth, local.wDay, local.wHour, local.wMinute,
              FormatThousands(size));
    SetDlgItemTextA(dialog, id, text);
}
