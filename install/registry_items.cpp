// Registry items: keys, string, number and binary values, and their records.
#include "install/registry_items.h"

#include <windows.h>
#include <stdlib.h>
#include <string.h>

#include "config/install_record.h"
#include "config/path_macros.h"
#include "install/shortcuts.h"

const HKEY kRootKeys[kRootKeyCount] = {HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE, HKEY_USERS};

// Records the outermost key of subKey below root that cannot be opened, if any.
static void RecordNewKey(HKEY root, int rootNumber, const char *subKey)
{
    char prefix[kMaxPath];
    lstrcpynA(prefix, subKey, kMaxPath);
    AddTrailingBackslash(prefix);
    for (char *cut = prefix; (cut = strchr(cut, '\\')); *cut++ = '\\') {
        *cut = 0;
        HKEY key;
        if (RegOpenKeyExA(root, prefix, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) {
            static char record[kMaxPath + 16];
            wsprintfA(record, "%d,%s", rootNumber, prefix);
            RecordInstalledItem("RegistrySubKey", NULL, record);
            return;
        }
        RegCloseKey(key);
    }
}

// 1 when key has the value name; the default value (empty name) counts only when an
// enumeration meets it, because the 9x family answers a query for it even when it is unset.
static int HasValue(HKEY key, const char *name)
{
    if (*name) return RegQueryValueExA(key, name, NULL, NULL, NULL, NULL) == ERROR_SUCCESS;
    for (DWORD index = 0;; index++) {
        char found[4];
        DWORD size = sizeof found;
        LONG result = RegEnumValueA(key, index, found, &size, NULL, NULL, NULL, NULL);
        if (result == ERROR_SUCCESS && !size) return 1;
        if (result != ERROR_SUCCESS && result != ERROR_MORE_DATA) return 0;
    }
}

// Writes data as a value of type 1 (string), 2 (number) or 3 (binary); the RegSetValueEx result.
static LONG WriteValue(HKEY key, const char *name, int type, char *data)
{
    static BYTE bytes[256];
    DWORD size;
    DWORD kind = REG_SZ;
    if (type == 1) {
        ExpandPathMacros(data);
        return RegSetValueExA(key, name, 0, REG_SZ, (const BYTE *)data, lstrlenA(data) + 1);
    }
    if (type == 2) {
        Trim(data);
        // Not a number at all: 0.
        *(DWORD *)bytes = strtoul(data, NULL, data[0] == '0' && (data[1] | 0x20) == 'x' ? 16 : 10);
        size = 4;
        kind = REG_DWORD;
    } else {
        // Each token's low byte, so a token that is not hexadecimal gives 0; at most 130 tokens fit in 259 characters.
        size = 0;
        for (char *token = strtok(data, " \t,;"); token; token = strtok(NULL, " \t,;")) {
            bytes[size++] = (BYTE)strtoul(token, NULL, 16);
        }
        kind = REG_BINARY;
    }
    return RegSetValueExA(key, name, 0, kind, bytes, size);
}

int InstallRegistryItems(void)
{
    int ok = 1;
    char (*item)[kMaxPath];
    for (int number = 1; (item = ReadListItem("Registry", number, 6, 1040)); number++) {
        int keep = !strcmp(item[0], "1"), permanent = !strcmp(item[1], "1");
        unsigned rootNumber = atoi(item[2]);
        char *subKey = item[3], *name = item[4];
        int type = atoi(item[5]);
        HKEY key;
        // A root number outside the table names no root: the item fails.
        if (rootNumber >= kRootKeyCount) {
            ok = 0;
            continue;
        }
        HKEY root = kRootKeys[rootNumber];
        if (!permanent) RecordNewKey(root, rootNumber, subKey);
        if (RegCreateKeyExA(root, subKey, 0, NULL, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, NULL, &key, NULL) !=
            ERROR_SUCCESS) {
            ok = 0;
            continue;
        }
        if (type >= 1 && type <= 3) {
            if (!(keep && HasValue(key, name)) && WriteValue(key, name, type, item[6]) != ERROR_SUCCESS) ok = 0;
            if (!permanent) {
                static char record[3 * kMaxPath];
                wsprintfA(record, "%s,%s,%s", item[2], subKey, name);
                RecordInstalledItem("RegistryValue", NULL, record);
            }
        }
        RegCloseKey(key);
    }
    return ok;
}
