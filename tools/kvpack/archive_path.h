// Paths handed to the archive code, which takes char strings of at most 259 bytes.
#ifndef KORVANE_KVPACK_ARCHIVE_PATH_H
#define KORVANE_KVPACK_ARCHIVE_PATH_H

#include <filesystem>
#include <string>

// The path as the archive code opens it: the native bytes on POSIX, the ANSI code page
// form on Windows (false when a character has none there). With forVolumes, also false
// when the path is longer than the 259 bytes from which volume names are made.
bool ArchivePath(const std::filesystem::path &path, bool forVolumes, std::string *out);

// The file of volume k of the set whose volume 0 is first (first itself for k = 0).
std::filesystem::path VolumePath(const std::filesystem::path &first, int volume);

#endif
