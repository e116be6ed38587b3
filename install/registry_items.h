// Registry items of the install information.
#ifndef KORVANE_INSTALL_REGISTRY_ITEMS_H
#define KORVANE_INSTALL_REGISTRY_ITEMS_H

// Creates the keys and writes the values of the [Registry] items, recording the outermost
// new key and each value handled unless the item is permanent. 1 when every item succeeded, else 0.
int InstallRegistryItems(void);

#endif
