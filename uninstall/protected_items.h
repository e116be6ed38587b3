// Folders and registry keys that no removal touches, whatever the uninstall record names:
// the record lies in the install folder, where anyone may change it.
#ifndef KORVANE_UNINSTALL_PROTECTED_ITEMS_H
#define KORVANE_UNINSTALL_PROTECTED_ITEMS_H

#include <windows.h>

// 1 when folder must not be removed, swept or deleted as a tree:
// - a path that is not absolute (C:name included) or cannot be made full, or a device path
//   (\\?\..., \\.\...);
// - a drive root or a share (\\server\share);
// - a folder that is, or contains, one of the system's own folders: the Windows and system
//   folders, program files and common files, TEMP, the user-profile folders (USERPROFILE,
//   ALLUSERSPROFILE, PUBLIC, and so the folder that holds the profiles) and the shell folders
//   Desktop, Start Menu, Programs, Startup, SendTo and Quick Launch.
// Paths are compared in their full short (8.3) form ignoring case, so that "." and ".."
// parts, short names and letter case name the same folder. The shell folders, program files,
// common files and TEMP are the path macro values (gDesktopDir and the rest), which the mode
// finds at its start (FindSpecialFolders); the Windows, system and TEMP folders and the
// profile folders are also asked of the system here, so they are protected in any mode.
int IsProtectedFolder(const char *folder);

// With hold set, takes the forms of the system's own folders above once, for the checks that
// follow, until it is called with hold clear: for a run of checks in which neither the current
// folder nor those folders' parents change (removals never touch them).
void HoldProtectedFolders(int hold);

// 1 when folder, or a folder it lies in (below its drive or share), is a junction, symbolic
// link or other reparse point, or when folder cannot be made full: what is found there may lie
// anywhere, so it is not swept. Removing such a folder when empty touches only the link or the
// empty folder.
int IsReachedThroughLink(const char *folder);

// 1 when the registry subkey of root must not be deleted: a blank subkey (the root itself), a
// key directly below HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE or HKEY_USERS (Software, SYSTEM,
// .DEFAULT and the like: below HKEY_CLASSES_ROOT, file types and program identifiers are made
// there), the Uninstall, RunOnce or SharedDLLs key, another system key that products add keys
// below (Run, App Paths, Services, CLSID, TypeLib and the like), or a key that contains one of
// them (under any root). Blanks and backslashes at either end do not count; letter case does not matter.
int IsProtectedKey(HKEY root, const char *subkey);

#endif
