// Removal of recorded files and INI items: the list reader, the handled record, deletion now
// and at the restart, help index files, and the file and INI items of the uninstall record.
#include "uninstall/removal.h"

#include <windows.h>
#include <string.h>

#include "archive/file_io.h"
#include "config/file_system.h"
#include "config/install_record.h"
#include "config/path_macros.h"
#include "config/paths.h"
#include "config/settings.h"
#include "install/registration.h"
#include "install/services.h"
#include "startup/run_state.h"
#include "startup/system_services.h"
#include "ui/pages.h"

// Bytes of the longest path a record of the SourceFileList or the HandledFileList holds.
enum { kMaxRecordPath = 255 };

struct ItemList {
    const char *name;
    long *counter;
    int size;  // the largest item, NUL included
};

static const ItemList kItemLists[] = {
    {"SourceFile", &gSourceFileCount, kMaxRecordPath + 1},
    {"IniFile", &gIniFileCount, kMaxPath},
    {"MiscFile", &gMiscFileCount, kMaxPath + 10},
    {"Folder", &gFolderCount, kMaxPath},
    {"Shortcut", &gShortcutCount, kMaxPath},
    {"ShellFolder", &gShellFolderCount, kMaxPath},
    {"RegistryValue", &gRegistryValueCount, kMaxItemSize},
    {"RegistrySubKey", &gRegistrySubKeyCount, 2 * kMaxPath + 10},
    {"IniKey", &gIniKeyCount, kMaxItemSize},
};

int NextItem(const char *list, char *item, int size)
{
    for (const ItemList &candidate : kItemLists) {
        if (strcmp(candidate.name, list)) continue;
        long *counter = candidate.counter;
        if (*counter <= 0 || size < 1) return 0;
        if (size > candidate.size) size = candidate.size;
        if (counter == &gSourceFileCount) {
            BYTE length;
            char path[kMaxRecordPath + 1];
            if (!ReadWhole(gSourceFileList, &length, 1) || (length && !ReadWhole(gSourceFileList, path, length))) {
                *counter = 0;
                return 0;
            }
            path[length] = '\0';
            lstrcpynA(item, path, size);
        } else {
            if (IsBlank(gInstallRecordPath)) return 0;
            char key[16];
            wsprintfA(key, "%ld", *counter);
            SettingsReadString(list, key, "", item, size, gInstallRecordPath);
        }
        --*counter;
        return 1;
    }
    return 0;
}

// The whole of file (its size at most limit bytes) on the heap with a NUL after it, its size in
// *size; null when it is larger or cannot be read. Release with MemFree.
static char *ReadWholeFile(HANDLE file, DWORD limit, DWORD *size)
{
    *size = GetFileSize(file, NULL);
    if (*size > limit) return NULL;
    char *bytes = (char *)MemAlloc(*size + 1);
    if (bytes && (SetFilePointer(file, 0, NULL, FILE_BEGIN) != 0 || !ReadWhole(file, bytes, *size))) {
        MemFree(bytes);
        bytes = NULL;
    }
    return bytes;
}

// Largest HandledFileList and WININIT.INI read whole: far more than a run or the system writes.
enum { kMaxWorkFileSize = 16 << 20 };

int CheckHandledFile(const char *path)
{
    char name[kMaxPath];
    lstrcpynA(name, path, kMaxPath);
    DWORD length = lstrlenA(name);
    if (length > kMaxRecordPath) {
        length = GetShortPathNameA(path, name, kMaxPath);
        if (!length || length > kMaxRecordPath) return 0;
    }
    DWORD size;
    char *records = ReadWholeFile(gHandledFileList, kMaxWorkFileSize, &size);
    if (!records) return 0;
    int found = 0;
    for (DWORD at = 0; !found && at < size;) {
        DWORD recordLength = (BYTE)records[at];
        if (recordLength > size - at - 1) break;
        found = CompareStringA(LOCALE_SYSTEM_DEFAULT, NORM_IGNORECASE, records + at + 1, recordLength, name, length) ==
                CSTR_EQUAL;
        at += 1 + recordLength;
    }
    MemFree(records);
    if (!found) {
        BYTE record[kMaxRecordPath + 1];
        record[0] = (BYTE)length;
        memcpy(record + 1, name, length);
        SetFilePointer(gHandledFileList, 0, NULL, FILE_END);
        WriteWhole(gHandledFileList, record, length + 1);
    }
    return found;
}

int RemoveFile(const char *path)
{
    // A file that goes at once, the common case, needs no look at its attributes first.
    UINT oldMode = SetErrorMode(SEM_FAILCRITICALERRORS);
    BOOL deleted = DeleteFileA(path);
    SetErrorMode(oldMode);
    if (deleted) return 1;
    DWORD attributes = GetAttributes(path);
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return 1;
    SetAttributes(path, FILE_ATTRIBUTE_NORMAL);
    if (DeleteFileA(path)) return 1;
    SetAttributes(path, attributes);
    return 0;
}

// Windows 9x deletes at start-up the files named in NUL= lines of WININIT.INI's [Rename], with
// short names only. The profile functions cannot write a key twice, so the line is written as
// "***=" + short path and its three asterisks are overwritten in the file. Non-zero when done.
static int DeleteThroughWininit(const char *path)
{
    static const char kRename[] = "Rename", kMark[] = "***";
    char wininit[kMaxPath], line[kMaxPath + 8];
    lstrcpynA(wininit, JoinPath(gWindowsDir, "WININIT.INI"), kMaxPath);
    lstrcpyA(line, "***=");
    DWORD length = GetShortPathNameA(path, line + 4, kMaxPath);
    if (!length || length >= kMaxPath) lstrcpynA(line + 4, path, kMaxPath);
    SettingsWriteString(kRename, kMark, line + 4, wininit);
    SettingsFlush(wininit);
    int done = 0;
    HANDLE file = CreateFileA(wininit, GENERIC_READ | GENERIC_WRITE, 0, NULL, OPEN_EXISTING, 0, NULL);
    if (file != INVALID_HANDLE_VALUE) {
        DWORD size;
        char *text = ReadWholeFile(file, kMaxWorkFileSize, &size);
        length = lstrlenA(line);
        // The whole line, not a longer path that begins the same.
        for (char *at = text; !done && at && (at = strstr(at, line)) != NULL; at++) {
            char after = at[length];
            if ((at == text || at[-1] == '\n') && (after == '\r' || after == '\n' || after == '\0')) {
                done = SetFilePointer(file, (LONG)(at - text), NULL, FILE_BEGIN) != INVALID_SET_FILE_POINTER &&
                       WriteWhole(file, "NUL", 3);
            }
        }
        MemFree(text);
        CloseHandle(file);
    }
    SettingsDeleteKey(kRename, kMark, wininit);
    return done;
}

void DeleteAtRestart(const char *path)
{
    int done = IsNtFamily() ? MoveFileExA(path, NULL, MOVEFILE_DELAY_UNTIL_REBOOT | MOVEFILE_REPLACE_EXISTING)
                            : DeleteThroughWininit(path);
    if (done) gRestartNeeded = 1;
}

// Deletes path; when that fails and the handled check does not know it yet, at the restart.
static void RemoveOrDefer(const char *path)
{
    if (!RemoveFile(path) && !CheckHandledFile(path)) DeleteAtRestart(path);
}

void DeleteHelpIndexFiles(const char *path)
{
    static const char *const kIndexExtensions[] = {".GID", ".FTS"};
    if (!IsAbsolutePath(path) || lstrcmpiA(ExtensionPart(path), ".HLP")) return;
    for (const char *extension : kIndexExtensions) {
        char index[kMaxPath];
        lstrcpynA(index, path, kMaxPath);
        ReplaceExtension(index, extension);
        if (FileExists(index)) RemoveOrDefer(index);
    }
}

// An item's text in a kMaxPath buffer, trailing blanks dropped: 1, or 0 for a blank item.
static int ItemPath(const char *item, char *path)
{
    lstrcpynA(path, item, kMaxPath);
    return !IsBlank(TrimRight(path));
}

int RemoveSourceFileItem(const char *item)
{
    char path[kMaxPath];
    if (!ItemPath(item, path)) return 0;
    size_t length = strlen(path);
    if (path[length - 1] == '*') path[length - 1] = '\0';
    if (IsAbsolutePath(path)) {
        RemoveOrDefer(path);
        DeleteHelpIndexFiles(path);
    }
    return 1;
}

int RemoveIniFileItem(const char *item)
{
    if (IsBlank(item)) return 0;
    char path[kMaxPath];
    Trim(NextField(path, item));
    int keep = !strcmp(NextField(NULL, NULL), "1");
    SettingsFlush(path);
    if (IsAbsolutePath(path) && FileExists(path)) {
        if (keep) CheckHandledFile(path);
        else RemoveFile(path);
    }
    return 1;
}

// The fields of a MiscFile item after its path, each "1" or not.
enum { kShared, kServer, kTypeLibrary, kServices, kExisted, kMiscFlagCount };

struct MiscFileItem {
    char path[kMaxPath];
    const char *disposition;  // "0" ask, "1" delete, anything else keep
    char flags[kMiscFlagCount];
};

// Splits a MiscFile item; 0 when its path is not absolute (nothing to do).
static int ReadMiscFileItem(const char *item, MiscFileItem *file)
{
    Trim(NextField(file->path, item));
    file->disposition = NextField(NULL, NULL);
    for (char &flag : file->flags) flag = !strcmp(NextField(NULL, NULL), "1");
    return IsAbsolutePath(file->path);
}

// Before a flagged file goes: the web services stopped (at most once a run), the file
// unregistered as a server and as a type library.
static void ReleaseMiscFile(const MiscFileItem *file)
{
    if (file->flags[kServices]) StopServices();
    if (file->flags[kServer]) UnregisterServer(file->path);
    if (file->flags[kTypeLibrary]) UnregisterTypeLibrary(file->path);
}

int RemoveMiscFileItem(const char *item)
{
    if (IsBlank(item)) return 0;
    static MiscFileItem file;
    if (!ReadMiscFileItem(item, &file)) return 1;
    int allowed = file.flags[kShared] ? DecrementSharedCount(file.path) : 1;
    if (FileExists(file.path)) {
        CheckHandledFile(file.path);
        int remove = !strcmp(file.disposition, "1");
        if (!strcmp(file.disposition, "0")) {
            remove = gDeleteSharedAnswer ? gDeleteSharedAnswer > 0 : allowed && ConfirmDelete(0, file.path);
        }
        if (remove && allowed) {
            ReleaseMiscFile(&file);
            if (!RemoveFile(file.path)) DeleteAtRestart(file.path);
        }
    }
    DeleteHelpIndexFiles(file.path);
    return 1;
}

void RollBackMiscFileItem(const char *item)
{
    static MiscFileItem file;
    if (!ReadMiscFileItem(item, &file)) return;
    if (file.flags[kShared]) DecrementSharedCount(file.path);
    if (FileExists(file.path) && !file.flags[kExisted]) {
        ReleaseMiscFile(&file);
        DeleteFileA(file.path);
    }
}

int RemoveFolderItem(const char *item)
{
    char path[kMaxPath];
    if (!ItemPath(item, path)) return 0;
    if (!RemoveFolder(path) && gUninstallType != 2) SweepFolder(path);
    return 1;
}

int RemoveShellFolderItem(const char *item)
{
    char path[kMaxPath];
    if (!ItemPath(item, path)) return 0;
    RemoveFolder(path);
    return 1;
}

int RemoveShortcutItem(const char *item)
{
    char path[kMaxPath];
    if (!ItemPath(item, path) || !IsAbsolutePath(path)) return 0;
    RemoveFile(path);
    return 1;
}

// 1 when path holds nothing but blanks and line ends: an INI file left without sections may
// still hold comments or other text, which is kept.
static int HoldsOnlyBlanks(const char *path)
{
    enum { kLargestBlankFile = 4096 };
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    if (file == INVALID_HANDLE_VALUE) return 0;
    DWORD size;
    char *text = ReadWholeFile(file, kLargestBlankFile, &size);
    CloseHandle(file);
    int blank = text && strspn(text, " \t\r\n") == size;
    MemFree(text);
    return blank;
}

int RemoveIniKeyItem(const char *item)
{
    if (IsBlank(item)) return 0;
    char file[kMaxPath];
    Trim(NextField(file, item));
    const char *section = NextField(NULL, NULL);
    const char *key = NextField(NULL, NULL);
    int winIni = IsBlank(file);
    if (!winIni && !FileExists(file)) return 1;
    SettingsDeleteKey(section, key, file);
    if (SettingsSectionIsEmpty(section, file)) {
        SettingsDeleteSection(section, file);
        if (!winIni && SettingsFileIsEmpty(file)) {
            SettingsFlush(file);
            if (HoldsOnlyBlanks(file)) DeleteFileA(file);
        }
    }
    return 1;
}
