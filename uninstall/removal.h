// Removal of what an installation recorded: reading the recorded lists, the record of files
// already dealt with, files and their deletion at the restart, folders and their sweep,
// registry and INI items, one function per kind of item for the uninstall worker, and the
// pieces the rollback of an aborted installation shares. Shared counts and unregistration:
// install/registration.h.
//
// Everything here runs on one worker thread at a time (the uninstall worker or the rollback)
// and is not re-entrant: the item fields, the handled record and several path helpers live in
// process-wide buffers. No failure is reported to the user. Nothing here deletes, sweeps or
// removes a protected folder or registry key (uninstall/protected_items.h).
#ifndef KORVANE_UNINSTALL_REMOVAL_H
#define KORVANE_UNINSTALL_REMOVAL_H

#include "config/text.h"

// Bytes of the largest item of any list, its NUL included: the size of a buffer for NextItem.
constexpr int kMaxItemSize = 790;

// The next item of list ("SourceFile", "IniFile", "MiscFile", "Folder", "Shortcut",
// "ShellFolder", "RegistryValue", "RegistrySubKey" or "IniKey") in item, cut at size - 1
// characters and at the list's largest item (256 bytes for SourceFile, 260, 270 for MiscFile,
// 530 for RegistrySubKey, 790 for RegistryValue and IniKey). SourceFile items come from
// gSourceFileList at its current position, in stored order; the other lists from the
// InstallRecord at gInstallRecordPath, key by key from the list's counter down to 1 (a
// missing key gives an empty item). Each item counts its list's counter (config/install_record.h)
// down by one. 1 with an item; 0 when the counter is 0 or below, the SourceFileList ends short
// (the counter then becomes 0), the InstallRecord path is blank, or list names no list.
int NextItem(const char *list, char *item, int size);

// The handled check over the HandledFileList (gHandledFileList): 1 when path is recorded there
// already (ignoring case); otherwise records it and answers 0. A path longer than a record
// holds (255 bytes) is recorded by its short (8.3) form; when even that does not fit, or
// there is no list, the answer is 0 and nothing is recorded, so that the path is never mistaken
// for another one.
int CheckHandledFile(const char *path);

// Deletes path with its read-only attribute cleared. 1 when it is gone, also when it did not
// exist or names a folder; 0 when the deletion failed, with the attributes restored.
int RemoveFile(const char *path);

// Has Windows delete the file path at the next restart and sets gRestartNeeded when it agreed:
// on the NT family through MoveFileEx, on the 9x family through a NUL=<short path> line in
// [Rename] of WININIT.INI in gWindowsDir.
void DeleteAtRestart(const char *path);

// For an absolute path with the extension .HLP (any case): deletes the help index files of the
// same name with .GID and .FTS, each that exists; one that cannot be deleted and is not handled
// yet (CheckHandledFile) is deleted at the restart.
void DeleteHelpIndexFiles(const char *path);

// Removes the empty folder, with gWindowsDir made the current folder so that the process's own
// current folder does not hold it: the result of RemoveDirectory. 1 without doing anything for a
// blank, relative, missing or protected folder.
int RemoveFolder(const char *folder);

// For a recorded folder that could not be removed: deals with every file in it and its
// subfolders, depth first, stopping once gAbortUninstall is set. A file already handled
// (CheckHandledFile) stays; any other is deleted when gUninstallType is 1, kept when it is any
// other non-zero value, and with 0 decided by gDeleteForeignAnswer or, while that is 0, by the
// "not installed by install program" question (ConfirmDelete variant 1). A file chosen for
// deletion that cannot be deleted is deleted at the restart. Then each folder is removed; one
// that stays while gRestartNeeded is set is recorded (RecordFolder) for after the restart.
// Junctions and symbolic links are never entered; a protected folder, or one reached through a
// link (IsReachedThroughLink), is not swept at all.
void SweepFolder(const char *folder);

// Records folder for removal after the restart in the product's Uninstall key: as the string
// value named by the next number (1, 2, ...) of this run, and that number as the REG_DWORD
// UninstallFolderCount. Nothing happens when the key cannot be opened or gTitle is blank.
void RecordFolder(const char *folder);

// Deletes the folder record from the product's Uninstall key: the values 1 to
// UninstallFolderCount (up to the first that is missing), then UninstallFolderCount; the next
// RecordFolder starts at 1 again.
void ClearFolderRecord(void);

// The removal of one item of each list, as the uninstall worker does it. Each answers 1 when
// the item counts as one done (a non-blank item; for a shortcut, an absolute path) and 0 when it
// is passed over.
// - SourceFile "path[*]": the file is deleted, else (unless handled) deleted at the restart;
//   with its help index files.
// - IniFile "path,keep": kept and handled with keep "1", else deleted (no deferral).
// - MiscFile "path,disposition,shared,server,type library,services,existed": the shared count
//   is decremented (only a released file may go); the file is handled, then deleted for
//   disposition 1, asked about for 0 (gDeleteSharedAnswer, ConfirmDelete variant 0), kept for
//   any other; before its deletion the web services are stopped and the file unregistered as
//   flagged; what cannot be deleted is deleted at the restart; then its help index files.
// - Folder: removed, else swept unless gUninstallType is 2. ShellFolder: removed (no sweep).
// - Shortcut: an absolute path is deleted (no deferral).
// - RegistryValue "root,subkey,name": the value is deleted. RegistrySubKey "root,subkey": the key
//   is deleted with everything below it. A root index outside 0 to 3, a blank subkey and a
//   protected key (IsProtectedKey) are passed over.
// - IniKey "file,section,key" (blank file: WIN.INI): the key is deleted, then the section when
//   it has no keys left, then the file when nothing but blank lines is left in it.
int RemoveSourceFileItem(const char *item);
int RemoveIniFileItem(const char *item);
int RemoveMiscFileItem(const char *item);
int RemoveFolderItem(const char *item);
int RemoveShortcutItem(const char *item);
int RemoveShellFolderItem(const char *item);
int RemoveRegistryValueItem(const char *item);
int RemoveRegistrySubKeyItem(const char *item);
int RemoveIniKeyItem(const char *item);

// The rollback of a MiscFile item: the shared count is decremented as flagged; a file that
// exists and did not exist before the installation (existed flag not "1") is released as
// flagged (web services, server, type library) and deleted plainly. A file that was there
// before is kept with its registration.
void RollBackMiscFileItem(const char *item);

#endif
