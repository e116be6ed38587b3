// Deleting a folder tree.
#include "uninstall/delete_tree.h"

#include <windows.h>

#include "config/paths.h"
#include "config/text.h"

void DeleteTree(const char *folder)
{
    char pattern[kMaxPath] = "";
    AppendBounded(sizeof pattern, pattern, JoinPath(folder, "*.*"));
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(pattern, &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            if (!lstrcmpA(found.cFileName, ".") || !lstrcmpA(found.cFileName, "..")) continue;
            char path[kMaxPath] = "";
            AppendBounded(sizeof path, path, JoinPath(folder, found.cFileName));
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) DeleteFileA(path);
            else if (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) RemoveDirectoryA(path);
            else DeleteTree(path);
        } while (FindNextFileA(search, &found));
        FindClose(search);
    }
    RemoveDirectoryA(folder);
}
