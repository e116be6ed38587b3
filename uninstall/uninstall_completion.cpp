// The completion of an uninstallation after the restart: the recorded folders and the key.
#include "uninstall/uninstall_completion.h"

#include <windows.h>

#include "config/text.h"
#include "install/uninstall_registration.h"
#include "uninstall/removal.h"

void CompleteUninstallation(void)
{
    char path[520];
    HKEY key;
    if (!ProductUninstallKey(path)) return;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, path, 0, KEY_QUERY_VALUE, &key) == ERROR_SUCCESS) {
        DWORD count = 0, size = sizeof count, type;
        if (RegQueryValueExA(key, "UninstallFolderCount", NULL, &type, (BYTE *)&count, &size) != ERROR_SUCCESS ||
            size != sizeof count) {
            count = 0;
        }
        // The values are written one after the other: the first missing one ends the record,
        // whatever the count says.
        for (DWORD i = 1; i <= count; i++) {
            char name[16], folder[kMaxPath];
            DWORD folderSize = sizeof folder - 1;
            wsprintfA(name, "%lu", i);
            if (RegQueryValueExA(key, name, NULL, &type, (BYTE *)folder, &folderSize) != ERROR_SUCCESS) break;
            folder[folderSize] = '\0';
            if (type == REG_SZ || type == REG_EXPAND_SZ) RemoveFolder(folder);
        }
        RegCloseKey(key);
    }
    ClearPreviousUninstallKey();
}
