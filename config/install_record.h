// The InstallRecord: the INI record of every installed item, its list counters, and the SourceFileList.
#ifndef KORVANE_CONFIG_INSTALL_RECORD_H
#define KORVANE_CONFIG_INSTALL_RECORD_H

#include <windows.h>

#include "config/text.h"

// One counter per list of the InstallRecord: the number of the list's last item. In install
// mode they start at 0 and RecordInstalledItem (install worker, then the main thread's later
// phases, never both at once) increases them. In uninstall mode the uninstall information
// reader loads them from the count keys and the uninstaller's item reader counts them down.
extern long gFolderCount;          // [Folder] FolderCount
extern long gSourceFileCount;      // [SourceFile] SourceFileCount: records in gSourceFileList
extern long gMiscFileCount;        // [MiscFile] MiscFileCount
extern long gShortcutCount;        // [Shortcut] ShortcutCount
extern long gShellFolderCount;     // [ShellFolder] ShellFolderCount
extern long gRegistrySubKeyCount;  // [RegistrySubKey] RegistrySubKeyCount
extern long gRegistryValueCount;   // [RegistryValue] RegistryValueCount
extern long gIniFileCount;         // [IniFile] IniFileCount
extern long gIniKeyCount;          // [IniKey] IniKeyCount

// Path of the InstallRecord work file. Written by start-up when it creates the work file
// (install mode) or by the uninstall information reader when it extracts it (uninstall mode);
// read by RecordInstalledItem, the uninstall information writer and the uninstaller.
extern char gInstallRecordPath[kMaxPath];

// The SourceFileList work file, open for reading and writing; INVALID_HANDLE_VALUE when none.
// Opened by start-up (install mode) or the uninstall information reader (uninstall mode);
// appended to by RecordInstalledItem, read by the uninstall information writer and the uninstaller.
extern HANDLE gSourceFileList;

// Records one installed item in the InstallRecord (section names compared case-sensitively):
// - "SourceFile": increases gSourceFileCount, writes SourceFileCount (unless gDeferSourceFileCount
//   is set), and appends to the end of gSourceFileList one length byte and the bytes of value
//   (key unused).
// - "ShellFolder": nothing when an item already equals value ignoring case; else as below.
// - the other seven lists: increases the list's counter to c and writes <section>Count = c,
//   then c = value (key unused).
// - any other section: writes key = value.
// Returns 1, also when a write failed (write failures are ignored). Returns 0, recording
// nothing, for a source file path of 256 bytes or more (its length does not fit the length
// byte) and while gInstallRecordPath is blank (a blank settings file name means WIN.INI).
int RecordInstalledItem(const char *section, const char *key, const char *value);

// Set by the install worker while it copies the source files: each SourceFileCount write
// rewrites the whole InstallRecord, once per file; the worker writes the count once at the end
// (WriteSourceFileCount), before anyone reads it.
extern int gDeferSourceFileCount;

// Writes SourceFileCount = gSourceFileCount to the InstallRecord.
void WriteSourceFileCount(void);

// Sets the nine counters from the count keys of the InstallRecord at gInstallRecordPath
// (0 for a missing key), for the uninstaller.
void LoadRecordCounters(void);

#endif
