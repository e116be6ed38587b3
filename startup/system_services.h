// Small system services shared by the run modes and the engines: platform and privilege
// tests, restarting Windows, work-file names, whole reads and writes, launching programs
// and threads.
#ifndef KORVANE_STARTUP_SYSTEM_SERVICES_H
#define KORVANE_STARTUP_SYSTEM_SERVICES_H

#include <windows.h>

// 1 on the NT family, 0 on the 9x family (and when the version cannot be read).
int IsNtFamily(void);

// 1 when the user may administer the machine: always on the 9x family; on the NT family
// when the service control manager opens with full generic access.
int IsAdministrator(void);

// Asks the system to restart (enabling the shutdown privilege on NT); 1 when it accepted.
int RestartWindows(void);

// A new empty file "_kv*.tmp" in the TempDir; its path goes to name (kMaxPath bytes).
// Non-zero on success.
int MakeWorkFileName(char *name);

// One ReadFile/WriteFile call; 1 only when exactly count bytes were transferred.
int ReadWhole(HANDLE file, void *buffer, DWORD count);
int WriteWhole(HANDLE file, const void *buffer, DWORD count);

// Starts program with arguments (appended unquoted after one blank), in the program's folder
// when it exists; a program path that names no existing file is left to the search path by
// its file name. Waits for the end when wait is set. 1 when the process was created.
int Launch(const char *program, const char *arguments, int wait);

// Creates a thread running routine, suspended, stores its handle in *handle and resumes it:
// the thread can rely on *handle. Answers the handle (the caller owns it) or null.
HANDLE StartThread(LPTHREAD_START_ROUTINE routine, HANDLE *handle);

// Starts a thread running routine and lets it go (its handle is closed at once): the threads
// that end by posting their completion to a window.
void StartDetachedThread(LPTHREAD_START_ROUTINE routine);

#endif
