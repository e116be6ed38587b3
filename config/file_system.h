// File attributes, file versions, folder creation level by level, registry strings, control rectangles.
#ifndef KORVANE_CONFIG_FILE_SYSTEM_H
#define KORVANE_CONFIG_FILE_SYSTEM_H

#include <windows.h>

// Attributes of path (trimmed, one trailing backslash dropped), or 0xFFFFFFFF; no critical-error box.
DWORD GetAttributes(const char *path);

// Sets the attributes of path, prepared as in GetAttributes; the result of SetFileAttributesA.
BOOL SetAttributes(const char *path, DWORD attributes);

// 1 when path names an existing file (not a folder), else 0.
int FileExists(const char *path);

// 1 when path names an existing folder, else 0.
int FolderExists(const char *path);

// 1 with the fixed file version (dwFileVersionMS, dwFileVersionLS) of path's version
// resource; 0 with 0xFFFFFFFF in both when there is none or it cannot be read.
int GetFileVersion(const char *path, DWORD *versionHigh, DWORD *versionLow);

// Creates the missing folders of path one level per call, outermost first. Called with a
// path, starts a walk over it; called with NULL, goes on with the walk. Returns the full
// path of the folder it just created (in the walk's buffer), or NULL when nothing is left
// to create or a creation failed. Drive roots and \\server\share are never created.
char *CreatePathLevels(const char *path);

// Reads the REG_SZ or REG_EXPAND_SZ value name of key into out (size bytes), unexpanded,
// and answers 1. Otherwise (missing value, other type, too long) out becomes empty and
// the answer is 0.
int ReadRegistryString(HKEY key, const char *name, char *out, DWORD size);

// The window rectangle of dialog's control id in the dialog's client coordinates: 1, or 0
// with an empty rectangle when there is no such control.
int ControlRectInClient(HWND dialog, int id, RECT *rect);

#endif
