// Removal of recorded registry items: values, and keys with everything below them.
#include <windows.h>
#include <stdlib.h>

#include "archive/file_io.h"
#include "install/registry_items.h"
#include "uninstall/protected_items.h"
#include "uninstall/removal.h"

// Splits a registry item "root index,subkey[,value name]" with NextField (the value name is
// the next field): 1 with the root and the subkey, 0 for a root index outside 0 to 3 or a blank
// subkey, which would name the root itself.
static int SplitRegistryItem(const char *item, HKEY *root, const char **subkey)
{
    const char *index = NextField(NULL, item);
    *subkey = NextField(NULL, NULL);
    char *end;
    long number = strtol(index, &end, 10);
    if (end == index || number < 0 || number >= kRootKeyCount || IsBlank(*subkey)) return 0;
    *root = kRootKeys[number];
    return 1;
}

int RemoveRegistryValueItem(const char *item)
{
    if (IsBlank(item)) return 0;
    HKEY root, key;
    const char *subkey;
    if (SplitRegistryItem(item, &root, &subkey) && RegOpenKeyExA(root, subkey, 0, KEY_SET_VALUE, &key) == ERROR_SUCCESS) {
        RegDeleteValueA(key, NextField(NULL, NULL));
        RegCloseKey(key);
    }
    return 1;
}

// Deletes the key name below parent with every subkey, depth first: after a subkey that could
// not be deleted the enumeration moves on to the next index, after one that was deleted it stays.
// 1 when name itself was deleted; 0 when it does not open or stays. The walk is done on every
// family: the 9x family's RegDeleteKey deletes whole trees by itself, the NT family's only empty
// keys, and going by key handles no path is ever built, so none can be cut into another key's.
static int DeleteKeyTree(HKEY parent, const char *name)
{
    HKEY key;
    if (RegOpenKeyExA(parent, name, 0, KEY_ENUMERATE_SUB_KEYS | KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return 0;
    DWORD longest = 0;
    RegQueryInfoKeyA(key, NULL, NULL, NULL, NULL, &longest, NULL, NULL, NULL, NULL, NULL, NULL);
    // The longest name counts characters; in a double-byte code page each may take two bytes.
    DWORD capacity = 2 * longest + 2;
    char *child = (char *)MemAlloc(capacity);
    for (DWORD index = 0; child;) {
        DWORD size = capacity;
        if (RegEnumKeyExA(key, index, child, &size, NULL, NULL, NULL, NULL) != ERROR_SUCCESS) break;
        if (!DeleteKeyTree(key, child)) index++;
    }
    MemFree(child);
    RegCloseKey(key);
    return RegDeleteKeyA(parent, name) == ERROR_SUCCESS;
}

int RemoveRegistrySubKeyItem(const char *item)
{
    if (IsBlank(item)) return 0;
    HKEY root;
    const char *subkey;
    if (SplitRegistryItem(item, &root, &subkey) && !IsProtectedKey(root, subkey)) DeleteKeyTree(root, subkey);
    return 1;
}
