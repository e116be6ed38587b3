// Walking a folder's entries, and deleting a folder with everything in it.
#ifndef KORVANE_UNINSTALL_DELETE_TREE_H
#define KORVANE_UNINSTALL_DELETE_TREE_H

#include <windows.h>

// Calls visit with the full path and the attributes of each entry of folder but "." and "..",
// in enumeration order, until visit answers 0. An entry whose full path would not fit in
// kMaxPath - 1 characters is passed over: cut, it would name another file.
void ForEachEntry(const char *folder, int (*visit)(const char *path, DWORD attributes));

// Deletes the files of folder and its subfolders plainly (no attribute change, no questions),
// then the folders. A junction or symbolic link inside is removed as a link, never entered.
// A protected folder (IsProtectedFolder) is left alone.
void DeleteTree(const char *folder);

#endif
