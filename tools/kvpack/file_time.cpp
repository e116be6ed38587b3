// Last-write times to local MS-DOS times: localtime_r on POSIX, the time zone's rule for
// the file's date on Windows (not FileTimeToLocalFileTime, which applies today's bias).
#include "tools/kvpack/file_time.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#include <time.h>
#endif

uint32_t DosDateTime(int year, int month, int day, int hour, int minute, int second)
{
    // Any year before 1980 gives 1980-01-01 00:00:00: the date half holds year offset 0, month 1
    // and day 1 (1 << 5 | 1 = 0x21), and the time half is 0.
    if (year < 1980) return (1u << 5 | 1u) << 16;
    // Any year after 2107 gives 127 years past 1980, month 12, day 31, 23:59 and 29 two-second
    // units, which is 58 seconds.
    if (year > 2107) return (uint32_t)(127u << 9 | 12u << 5 | 31u) << 16 | (23u << 11 | 59u << 5 | 29u);
    uint32_t date = (uint32_t)(year - 1980) << 9 | (uint32_t)month << 5 | (uint32_t)day;
    // A leap second of 60 is first taken as 59, then halved to 29. Example: 13:45:37 packs as 13
    // << 11 | 45 << 5 | 18.
    uint32_t time = (uint32_t)hour << 11 | (uint32_t)minute << 5 | (uint32_t)((second > 59 ? 59 : second) / 2);
    return date << 16 | time;
}

bool FileDosDateTime(const std::filesystem::path &path, uint32_t *dateTime)
{
#ifdef _WIN32
    WIN32_FILE_ATTRIBUTE_DATA data;
    SYSTEMTIME utc, local;
    // The null time zone means the current zone, whose rule for the file's own date is applied, so
    // a summer date keeps its summer offset.
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data) ||
        !FileTimeToSystemTime(&data.ftLastWriteTime, &utc) || !SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local)) {
        return false;
    }
    *dateTime = DosDateTime(local.wYear, local.wMonth, local.wDay, local.wHour, local.wMinute, local.wSecond);
#else
    struct stat info;
    struct tm local;
    // localtime_r converts st_mtime with the daylight rule in force at that moment.
    if (stat(path.c_str(), &info) != 0 || !localtime_r(&info.st_mtime, &local)) return false;
    *dateTime = DosDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                            local.tm_sec);
#endif
    return true;
}
