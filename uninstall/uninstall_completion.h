// The completion of an uninstallation after the restart.
#ifndef KORVANE_UNINSTALL_UNINSTALL_COMPLETION_H
#define KORVANE_UNINSTALL_UNINSTALL_COMPLETION_H

// Removes, in their recorded order, the folders that the product's Uninstall key records
// (UninstallFolderCount and the values "1" to n; a folder still holding something stays),
// then deletes the key. Silent; nothing for a blank gTitle.
void CompleteUninstallation(void);

#endif
