// INI items of the install information.
#ifndef KORVANE_INSTALL_INI_ITEMS_H
#define KORVANE_INSTALL_INI_ITEMS_H

// Writes the keys of the [Ini] items (a blank file means WIN.INI), creating and recording
// the missing folders of each file, recording new files and, unless the item is permanent,
// each key handled. 1 when every item succeeded, else 0.
int InstallIniItems(void);

#endif
