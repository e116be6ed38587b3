// The rules a source path must meet to become an entry that the module can install and
// later uninstall.
#ifndef KORVANE_KVPACK_ENTRY_NAMES_H
#define KORVANE_KVPACK_ENTRY_NAMES_H

#include <stddef.h>

#include <string>

// Entry names are stored with a one-byte length.
constexpr size_t kMaxEntryName = 255;
// Source entries are "Src\" followed by the path relative to the source folder.
constexpr char kSourcePrefix[] = "Src\\";
constexpr size_t kSourcePrefixLength = 4;
// The uninstaller's list of installed files stores each path with a one-byte length, and
// a file that replaced an existing one carries a '*' after its path there.
constexpr size_t kMaxInstalledFilePath = 254;
// CreateDirectoryA refuses paths of 248 characters or more (room for an 8.3 name).
constexpr size_t kMaxInstalledFolderPath = 247;
// What kvpack assumes of the install folder the user will choose, unless told otherwise.
constexpr size_t kDefaultInstallFolderRoom = 64;

// Why the relative path (ANSI bytes, parts separated by backslashes, no trailing
// backslash) of a file or of an empty folder cannot be packaged, or the empty text when it
// can. installFolderRoom is the longest install folder the destination must fit under.
std::string SourcePathProblem(const std::string &relative, bool folder, size_t installFolderRoom);

#endif
