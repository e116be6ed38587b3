// Path macros ({InstallDir}, {ProgramMenu}, ...) and the special folders they stand for.
#ifndef KORVANE_CONFIG_PATH_MACROS_H
#define KORVANE_CONFIG_PATH_MACROS_H

#include "config/text.h"

// The macro values. Folders carry no trailing backslash unless they are a drive root; the
// program-files and common-files values from the registry are used as stored. Empty when
// not found. Written on the main thread before any worker exists (gInstallDir and
// gInstallDrive by the install folder page, before the copy starts); read everywhere.
extern char gWindowsDrive[kMaxPath];    // {WinDrive}, start-up
extern char gWindowsDir[kMaxPath];      // {WinDir}, start-up
extern char gSystemDir[kMaxPath];       // {WinSysDir}, start-up
extern char gProgramFilesDir[kMaxPath]; // {ProgramFiles}, FindProgramFilesFolder
extern char gCommonFilesDir[kMaxPath];  // {CommonFiles}, FindCommonFilesFolder
extern char gInstallDrive[kMaxPath];    // {InstallDrive}, install folder page
extern char gInstallDir[kMaxPath];      // {InstallDir}, install folder page
extern char gSourceDrive[kMaxPath];     // {InstallFileDrive}, start-up: drive of the Package's folder
extern char gSourceFolder[kMaxPath];    // {InstallFileDir}, start-up: the Package's folder
extern char gTempDir[kMaxPath];         // {TempDir}, start-up through FindTempFolder
extern char gWorkFolder[kMaxPath];      // {UserTempDir}, start-up: the run's private folder
extern char gDesktopDir[kMaxPath];      // {DeskTop}
extern char gStartMenuDir[kMaxPath];    // {StartMenu}
extern char gProgramMenuDir[kMaxPath];  // {ProgramMenu}
extern char gStartupMenuDir[kMaxPath];  // {StartupMenu}
extern char gQuickLaunchDir[kMaxPath];  // {QuickLaunch}, FindQuickLaunchFolder
extern char gSendToDir[kMaxPath];       // {SendTo}

// Replaces every occurrence of macro (exact, case-sensitive) in text (kMaxPath bytes) by
// value, cut at 259 characters; a backslash right after the macro is dropped when value
// already ends with one. Non-zero when the macro occurred.
int ReplaceMacro(char *text, const char *macro, const char *value);

// Expands every macro of text in place, the escapes "{{}" and "{}}" last. Non-zero when one
// of the folder macros ({WinDrive} to {UserTempDir}) occurred; 0 for a blank text.
int ExpandPathMacros(char *text);

// Expands only the six shell-folder macros ({DeskTop} to {SendTo}).
void ExpandShellFolderMacros(char *text);

// Set gProgramFilesDir and gCommonFilesDir from the registry, else below the Windows drive,
// creating the folder when it is missing.
void FindProgramFilesFolder(void);
void FindCommonFilesFolder(void);

// The TempDir: TEMP, TMP or the Windows folder, the first that is or can be made a folder.
// Non-zero on success.
int FindTempFolder(char *folder);

// The special folder csidl from the shell, else the Shell Folders value valueName of the
// current user; created when missing. Non-zero when found; folder is empty otherwise.
int FindShellFolder(int csidl, const char *valueName, char *folder);

// Sets gQuickLaunchDir below the application-data folder, creating it when missing.
void FindQuickLaunchFolder(void);

// The start-up search of the install mode, in its order: program files, common files, TempDir
// (the only one that can fail: 0), then the shell folders and Quick Launch.
int FindSpecialFolders(void);

#endif
