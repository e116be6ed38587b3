// Registry items of the install information.
#ifndef KORVANE_INSTALL_REGISTRY_ITEMS_H
#define KORVANE_INSTALL_REGISTRY_ITEMS_H

#include <windows.h>

// The roots that registry items name by index: 0 HKEY_CLASSES_ROOT, 1 HKEY_CURRENT_USER,
// 2 HKEY_LOCAL_MACHINE, 3 HKEY_USERS.
enum { kRootKeyCount = 4 };
extern const HKEY kRootKeys[kRootKeyCount];

// Creates the keys and writes the values of the [Registry] items, recording the outermost
// new key and each value handled unless the item is permanent. 1 when every item succeeded, else 0.
int InstallRegistryItems(void);

#endif
