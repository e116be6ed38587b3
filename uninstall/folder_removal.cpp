// Removal of recorded folders: the folder itself, the sweep of what it still holds, and the
// record of folders left for removal after the restart.
#include <windows.h>

#include "config/file_system.h"
#include "config/path_macros.h"
#include "config/paths.h"
#include "install/uninstall_registration.h"
#include "startup/run_state.h"
#include "ui/pages.h"
#include "uninstall/delete_tree.h"
#include "uninstall/protected_items.h"
#include "uninstall/removal.h"

static const char kFolderCountName[] = "UninstallFolderCount";

// Numbers given to recorded folders in this run: written by RecordFolder and ClearFolderRecord
// on the uninstall worker, read by nobody else.
static long gRecordedFolders;

// RemoveDirectory with the Windows folder current, so that the process's own current folder
// does not hold the folder; non-zero when it was removed.
static int RemoveEmptyFolder(const char *folder)
{
    SetCurrentDirectoryA(gWindowsDir);
    return RemoveDirectoryA(folder);
}

int RemoveFolder(const char *folder)
{
    if (!IsAbsolutePath(folder) || !FolderExists(folder) || IsProtectedFolder(folder)) return 1;
    return RemoveEmptyFolder(folder);
}

static void Sweep(const char *folder);

// What the sweep does with one entry; 0 stops it (abort).
static int SweepEntry(const char *path, DWORD attributes)
{
    if (gAbortUninstall) return 0;
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
        // A junction or symbolic link may lead anywhere: it stays as it is.
        if (!(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) Sweep(path);
        return 1;
    }
    if (CheckHandledFile(path)) return 1;
    int remove = gUninstallType == 1;
    if (!gUninstallType) remove = gDeleteForeignAnswer ? gDeleteForeignAnswer > 0 : ConfirmDelete(1, path);
    if (remove && !RemoveFile(path)) DeleteAtRestart(path);
    return 1;
}

static void Sweep(const char *folder)
{
    ForEachEntry(folder, SweepEntry);
    if (!gAbortUninstall && !RemoveEmptyFolder(folder) && gRestartNeeded) RecordFolder(folder);
}

void SweepFolder(const char *folder)
{
    if (FolderExists(folder) && !IsProtectedFolder(folder) && !IsReachedThroughLink(folder)) Sweep(folder);
}

// Opens the product's Uninstall key for reading and writing, created when create is set: 1, or
// 0 when it does not open or gTitle is blank.
static int OpenProductKey(HKEY *key, int create)
{
    char path[520];
    if (!ProductUninstallKey(path)) return 0;
    REGSAM access = KEY_QUERY_VALUE | KEY_SET_VALUE;
    return (create ? RegCreateKeyExA(HKEY_LOCAL_MACHINE, path, 0, NULL, 0, access, NULL, key, NULL)
                   : RegOpenKeyExA(HKEY_LOCAL_MACHINE, path, 0, access, key)) == ERROR_SUCCESS;
}

void RecordFolder(const char *folder)
{
    HKEY key;
    if (!OpenProductKey(&key, 1)) return;
    char name[16];
    wsprintfA(name, "%ld", ++gRecordedFolders);
    RegSetValueExA(key, name, 0, REG_SZ, (const BYTE *)folder, lstrlenA(folder) + 1);
    RegSetValueExA(key, kFolderCountName, 0, REG_DWORD, (const BYTE *)&gRecordedFolders, sizeof gRecordedFolders);
    RegCloseKey(key);
}

void ClearFolderRecord(void)
{
    HKEY key;
    gRecordedFolders = 0;
    if (!OpenProductKey(&key, 0)) return;
    DWORD count, size = sizeof count;
    if (RegQueryValueExA(key, kFolderCountName, NULL, NULL, (BYTE *)&count, &size) == ERROR_SUCCESS) {
        // Up to the first missing value: a damaged count cannot keep the worker here.
        for (DWORD number = 1; number <= count; number++) {
            char name[16];
            wsprintfA(name, "%lu", number);
            if (RegDeleteValueA(key, name) != ERROR_SUCCESS) break;
        }
        RegDeleteValueA(key, kFolderCountName);
    }
    RegCloseKey(key);
}
