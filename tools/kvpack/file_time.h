// A file's last-write time as the MS-DOS date and time of an archive entry.
#ifndef KORVANE_KVPACK_FILE_TIME_H
#define KORVANE_KVPACK_FILE_TIME_H

#include <stdint.h>

#include <filesystem>

// MS-DOS date (high 16 bits) and time (low 16 bits) of a local calendar time, with the
// seconds rounded down to even; times before 1980 give 1980-01-01 00:00:00 and times after
// 2107 give 2107-12-31 23:59:58, the ends of the range the format holds.
uint32_t DosDateTime(int year, int month, int day, int hour, int minute, int second);

// The file's last-write time in the local time zone of this machine, as it was in effect
// at that moment (so summer times stay summer times), in MS-DOS form; false when the
// file's time cannot be read.
bool FileDosDateTime(const std::filesystem::path &path, uint32_t *dateTime);

#endif
