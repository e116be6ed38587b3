// File attributes, file versions, folder creation level by level, registry strings, control rectangles.
#include "config/file_system.h"

#include <string.h>

#include "config/text.h"

typedef DWORD(WINAPI *VersionSizeFunction)(LPCSTR, LPDWORD);
typedef BOOL(WINAPI *VersionInfoFunction)(LPCSTR, DWORD, DWORD, LPVOID);
typedef BOOL(WINAPI *VersionQueryFunction)(LPCVOID, LPCSTR, LPVOID *, PUINT);

static int gVersionLoaded;
static VersionSizeFunction gVersionSize;
static VersionInfoFunction gVersionInfo;
static VersionQueryFunction gVersionQuery;

static char gWalk[kMaxPath];
static char *gWalkPosition = gWalk;
static char *gWalkCut;

DWORD GetAttributes(const char *path)
{
    char copy[kMaxPath];
    copy[0] = 0;
    RemoveTrailingBackslash(AppendBounded(kMaxPath, copy, path));
    UINT oldMode = SetErrorMode(SEM_FAILCRITICALERRORS);
    DWORD attributes = GetFileAttributesA(copy);
    SetErrorMode(oldMode);
    return attributes;
}

BOOL SetAttributes(const char *path, DWORD attributes)
{
    char copy[kMaxPath];
    copy[0] = 0;
    RemoveTrailingBackslash(AppendBounded(kMaxPath, copy, path));
    UINT oldMode = SetErrorMode(SEM_FAILCRITICALERRORS);
    BOOL result = SetFileAttributesA(copy, attributes);
    SetErrorMode(oldMode);
    return result;
}

int FileExists(const char *path)
{
    DWORD attributes = GetAttributes(path);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

int FolderExists(const char *path)
{
    DWORD attributes = GetAttributes(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// version.dll is not imported: a copy planted beside the Package would be loaded instead of
// the system's. It is loaded once, by its full path in the system folder.
static int LoadVersionLibrary(void)
{
    if (!gVersionLoaded) {
        char path[kMaxPath];
        gVersionLoaded = 1;
        UINT len = GetSystemDirectoryA(path, kMaxPath);
        if (!len || len >= kMaxPath)
            return 0;
        AppendBounded(kMaxPath, AddTrailingBackslash(path), "version.dll");
        HMODULE library = LoadLibraryA(path);
        if (!library)
            return 0;
        gVersionSize = (VersionSizeFunction)(void *)GetProcAddress(library, "GetFileVersionInfoSizeA");
        gVersionInfo = (VersionInfoFunction)(void *)GetProcAddress(library, "GetFileVersionInfoA");
        gVersionQuery = (VersionQueryFunction)(void *)GetProcAddress(library, "VerQueryValueA");
    }
    return gVersionSize && gVersionInfo && gVersionQuery;
}

int GetFileVersion(const char *path, DWORD *versionHigh, DWORD *versionLow)
{
    int result = 0;
    *versionHigh = *versionLow = 0xFFFFFFFF;
    if (!LoadVersionLibrary())
        return 0;
    DWORD handle;
    UINT oldMode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    DWORD size = gVersionSize(path, &handle);
    SetErrorMode(oldMode);
    if (!size)
        return 0;
    void *data = HeapAlloc(GetProcessHeap(), 0, size);
    if (!data)
        return 0;
    VS_FIXEDFILEINFO *fixed;
    UINT fixedSize;
    if (gVersionInfo(path, 0, size, data) && gVersionQuery(data, "\\", (LPVOID *)&fixed, &fixedSize) && fixed &&
        fixedSize >= sizeof *fixed) {
        *versionHigh = fixed->dwFileVersionMS;
        *versionLow = fixed->dwFileVersionLS;
        result = 1;
    }
    HeapFree(GetProcessHeap(), 0, data);
    return result;
}

// Walk state: gWalk holds the path with a trailing backslash; gWalkPosition is where the
// search for the next level starts; gWalkCut is the backslash that the last created level
// was cut at, to be put back by the next call.
static void StartWalk(const char *path)
{
    gWalk[0] = 0;
    AddTrailingBackslash(AppendBounded(kMaxPath, gWalk, path));
    char *position = gWalk;
    if (gWalk[0] && gWalk[1] == ':') {
        InsertRootBackslash(gWalk);
        position = gWalk + 2;
        position += strspn(position, "\\");
    } else if (gWalk[0] == '\\' && gWalk[1] == '\\') {
        position += strspn(position, "\\");
        position += strcspn(position, "\\");
        if (*position) {
            position += strspn(position, "\\");
            position += strcspn(position, "\\");
            position += strspn(position, "\\");
        }
    }
    gWalkPosition = position;
}

char *CreatePathLevels(const char *path)
{
    if (path) {
        StartWalk(path);
    } else if (gWalkCut) {
        *gWalkCut = '\\';
        gWalkPosition = gWalkCut + 1;
    }
    gWalkCut = NULL;
    for (;;) {
        char *cut = strchr(gWalkPosition, '\\');
        if (!cut)
            return NULL;
        *cut = 0;
        if (!FolderExists(gWalk)) {
            if (CreateDirectoryA(gWalk, NULL)) {
                gWalkCut = cut;
                return gWalk;
            }
            // A level that cannot be created ends the walk: nothing below it can be created either.
            gWalkPosition = cut;
            return NULL;
        }
        *cut = '\\';
        gWalkPosition = cut + 1;
    }
}

int ReadRegistryString(HKEY key, const char *name, char *out, DWORD size)
{
    if (!out || !size)
        return 0;
    DWORD type;
    DWORD length = size;
    if (RegQueryValueExA(key, name, NULL, &type, (BYTE *)out, &length) == ERROR_SUCCESS &&
        (type == REG_SZ || type == REG_EXPAND_SZ)) {
        // Stored strings need not end with a NUL; one that fills the buffer without one does not fit.
        if (length <= 1)
            length = 0;
        if (length < size) {
            out[length] = 0;
            return 1;
        }
        if (!out[size - 1])
            return 1;
    }
    out[0] = 0;
    return 0;
}

int ControlRectInClient(HWND dialog, int id, RECT *rect)
{
    if (!GetWindowRect(GetDlgItem(dialog, id), rect)) {
        SetRectEmpty(rect);
        return 0;
    }
    ScreenToClient(dialog, (POINT *)&rect->left);
    ScreenToClient(dialog, (POINT *)&rect->right);
    return 1;
}
