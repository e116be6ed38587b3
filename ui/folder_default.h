// The install folder page's default folder, path form and size text, apart from the window
// so that they can be tested.
#ifndef KORVANE_UI_FOLDER_DEFAULT_H
#define KORVANE_UI_FOLDER_DEFAULT_H

#include <stdint.h>

// In place: C:foo becomes C:\foo, and the text is trimmed and loses a trailing backslash
// unless it is a drive root. Returns path.
char *NormaliseFolder(char *path);

// Resolves the DefInstallFolder value setting into folder (kMaxPath bytes, normalised) and
// the folder tail that Browse appends to the folder picked (kMaxPath bytes):
// - a registry folder reference "{Reg:root,subkey,value}suffix;default" gives the folder or
//   file named by the value (REG_SZ or REG_EXPAND_SZ, environment variables expanded) joined
//   with suffix, and the tail suffix; when the key does not open (root outside 0 to 3
//   included) or the value names nothing that exists, default is used as below;
// - a relative path gets the tail of its text behind the first '}' (all of it without one)
//   and has its path macros expanded; when that leaves it relative, it is placed under
//   {WinDrive} when packageDriveType is DRIVE_REMOVABLE or DRIVE_CDROM, else under the
//   package's folder ({InstallFileDir});
// - any other absolute path gets an empty tail.
void ResolveDefaultFolder(const char *setting, unsigned packageDriveType, char *folder, char *tail);

// bytes in KBytes, rounded to the nearest with halves upward, with thousands separators
// (1536 gives "2"). The text lives in FormatThousands' buffer.
char *FormatKBytes(uint32_t bytes);

#endif
