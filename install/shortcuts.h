// Shortcut items of the install information, shortcut creation, and the list reader the item phases share.
#ifndef KORVANE_INSTALL_SHORTCUTS_H
#define KORVANE_INSTALL_SHORTCUTS_H

#include "config/text.h"

// Creates the shell link folder\name.LNK (COM must be initialised on the calling thread).
// Changes folder (trailing blanks and backslashes dropped) and name (blanks and backslashes
// at both ends dropped) in place; both are kMaxPath buffers. The icon is set only when
// iconFile is not blank. 1 when the link file was saved, else 0.
int CreateShortcut(char *folder, char *name, const char *target, const char *arguments, const char *workingFolder,
                   const char *iconFile, int iconIndex);

// Records under ShellFolder every level of folder below its first component, shell-folder
// macros expanded ({ProgramMenu}\A\B: the Programs folder\A, then the Programs folder\A\B),
// whether or not the folders exist.
void RecordShellFolderLevels(const char *folder);

// Creates the [Shortcut] items of the install information, recording each created one.
// 1 when every item succeeded, else 0.
int InstallShortcuts(void);

// Reads item number of section's list ("<section><number>", at most size - 1 characters)
// and splits it: fields[0] to fields[count - 1] are the first count comma-separated fields,
// fields[count] everything after the count-th comma; each cut at kMaxPath - 1 characters,
// empty when missing. Returns the process-wide field array, or NULL when the item is missing.
char (*ReadListItem(const char *section, int number, int count, int size))[kMaxPath];

#endif
