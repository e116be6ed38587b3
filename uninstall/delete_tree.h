// Deleting a folder with everything in it.
#ifndef KORVANE_UNINSTALL_DELETE_TREE_H
#define KORVANE_UNINSTALL_DELETE_TREE_H

// Deletes the files of folder and its subfolders plainly (no attribute change, no questions),
// then the folders. A junction or symbolic link inside is removed as a link, never entered.
void DeleteTree(const char *folder);

#endif
