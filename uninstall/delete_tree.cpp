// Walking a folder's entries, and deleting a folder tree.
#include "uninstall/delete_tree.h"

#include <string.h>

#include "config/text.h"
#include "uninstall/protected_items.h"

// folder, a backslash unless it ends with one, and name in path (kMaxPath bytes): 1, or 0
// when that does not fit. Unlike JoinPath it keeps the name's leading blanks, which are part of it.
static int EntryPath(const char *folder, const char *name, char *path)
{
    size_t length = strlen(folder), nameLength = strlen(name);
    size_t separator = length && folder[length - 1] != '\\';
    if (length + separator + nameLength >= kMaxPath) return 0;
    memcpy(path, folder, length);
    path[length] = '\\';
    memcpy(path + length + separator, name, nameLength + 1);
    return 1;
}

void ForEachEntry(const char *folder, int (*visit)(const char *path, DWORD attributes))
{
    char path[kMaxPath];
    WIN32_FIND_DATAA found;
    HANDLE search = EntryPath(folder, "*.*", path) ? FindFirstFileA(path, &found) : INVALID_HANDLE_VALUE;
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        const char *name = found.cFileName;
        if (name[0] == '.' && (!name[1] || (name[1] == '.' && !name[2]))) continue;
        if (EntryPath(folder, name, path) && !visit(path, found.dwFileAttributes)) break;
    } while (FindNextFileA(search, &found));
    FindClose(search);
}

static void DeleteLevel(const char *folder);

static int DeleteEntry(const char *path, DWORD attributes)
{
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) DeleteFileA(path);
    else if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) RemoveDirectoryA(path);
    else DeleteLevel(path);
    return 1;
}

static void DeleteLevel(const char *folder)
{
    ForEachEntry(folder, DeleteEntry);
    RemoveDirectoryA(folder);
}

void DeleteTree(const char *folder)
{
    if (!IsProtectedFolder(folder)) DeleteLevel(folder);
}
