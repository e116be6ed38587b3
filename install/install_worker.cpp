// The install worker: source files into the install folder, then the [MiscFile] files, with the
// overwrite rules, shared counts and registrations, each installed item recorded.
#include "install/install_worker.h"

#include <stdlib.h>
#include <string.h>

#include "archive/extract.h"
#include "config/file_system.h"
#include "config/install_record.h"
#include "config/path_macros.h"
#include "config/paths.h"
#include "config/settings.h"
#include "install/file_info.h"
#include "install/registration.h"
#include "install/services.h"
#include "startup/run_state.h"
#include "startup/system_services.h"
#include "ui/notifications.h"
#include "ui/pages.h"

static const char kGeneral[] = "General";
static HANDLE gWorker;       // the worker's own handle, closed by the worker at its end
static long gMiscNumber = 1; // N of the next "MiscFile%d" key and "Misc%d" entry

static const DWORD kItemIntervalMs = 50;
static DWORD gItemShownAt;  // tick count of the last source file shown

static void Notify(WPARAM code, LPARAM value)
{
    if (!gAbortInstall) SendMessageA(gCurrentPage, WM_USER, code, value);
}

// Shows a source file on the page, at most every kItemIntervalMs unless now is set (a file
// asked about): a cross-thread message and a repaint per small file would cost more than its
// copy, and names shown faster cannot be read.
static void ShowSourceFile(const char *relative, int now)
{
    DWORD tick = GetTickCount();
    if (!now && tick - gItemShownAt < kItemIntervalMs) return;
    gItemShownAt = tick;
    Notify(UM_CURRENT_ITEM, (LPARAM)relative);
}

// Creates every missing folder of path, outermost first, recording each one created.
static void CreateRecordedFolders(const char *path)
{
    for (char *level = CreatePathLevels(path); level; level = CreatePathLevels(NULL)) {
        RecordInstalledItem("Folder", NULL, level);
    }
}

// The packaged file is newer: a higher version, or the same and a later time.
static int IsNewer(const EntryInfo *entry, const FileInfo *existing)
{
    int versions = CompareVersions(entry->versionMS, entry->versionLS, existing->versionHigh, existing->versionLow);
    uint64_t existingTime = (uint64_t)existing->time.dwHighDateTime << 32 | existing->time.dwLowDateTime;
    return versions > 0 || (versions == 0 && entry->lastWriteTime > existingTime);
}

// Whether a path part names a device (CON, nul.txt, COM1.log...), which Windows opens in
// every folder instead of a file there.
static int IsDeviceName(const char *part)
{
    size_t stem = strcspn(part, ". \\/");
    if (stem == 3)
        for (const char *device = "CON PRN AUX NUL "; *device; device += 4)
            if (!_strnicmp(part, device, 3)) return 1;
    return stem == 4 && (!_strnicmp(part, "COM", 3) || !_strnicmp(part, "LPT", 3)) && part[3] >= '1' && part[3] <= '9';
}

// The relative path of a source entry, or null when it would leave the install folder, name a
// device or be cut into another name: no "." or ".." part, no ':', no leading "\\", and the
// joined target short enough for the record of installed files (255 bytes, a replaced file's
// "*" included).
static const char *SafeRelativePath(const char *name)
{
    if (strlen(name) < 5 || name[3] != '\\') return NULL;
    const char *relative = name + 4;
    if (strchr(relative, ':') || (relative[0] == '\\' && relative[1] == '\\')) return NULL;
    for (const char *part = relative; *part;) {
        size_t length = strcspn(part, "\\/");
        if ((length == 1 && part[0] == '.') || (length == 2 && part[0] == '.' && part[1] == '.') ||
            IsDeviceName(part))
            return NULL;
        part += length;
        if (*part) part++;
    }
    while (*relative == '\\' || *relative == ' ' || *relative == '\t') relative++;
    size_t folder = strlen(gInstallDir);
    if (folder && gInstallDir[folder - 1] != '\\') folder++;
    return folder + strlen(relative) + 1 <= 255 ? relative : NULL;
}

static int Failed(void)
{
    ReportArchiveError();
    return 0;
}

// Source entries ("Src\...") into the install folder; 1 done or aborted, 0 failed.
static int CopySourceFiles(void)
{
    gOverwriteSourceAnswer = SettingsReadBool(kGeneral, "ConfirmOverwriteSourceFolderFile", 1, gInstallInfoPath) ? 0 : 1;
    char lastFolder[kMaxPath] = "";  // the folder of the last file written
    gItemShownAt = GetTickCount() - kItemIntervalMs;
    while (!gAbortInstall) {
        int next = ArchiveNextEntry(gArchive);
        if (next == -2) return 1;
        EntryInfo entry;
        if (next != 0 || ArchiveEntryInfo(gArchive, &entry) != 0) return Failed();
        if (strncmp(entry.name, "Src", 3) != 0) return 1;
        const char *relative = SafeRelativePath(entry.name);
        if (!relative) return Failed();
        char target[kMaxPath];
        lstrcpynA(target, JoinPath(gInstallDir, relative), kMaxPath);

        char trimmed[kMaxPath];
        lstrcpynA(trimmed, target, kMaxPath);
        TrimRight(trimmed);
        size_t length = strlen(trimmed);
        if (length && trimmed[length - 1] == '\\') {
            CreateRecordedFolders(target);
            continue;
        }

        // Files of one folder come one after another: its levels are walked for the first. A
        // target that can be created new there needs no description and no question.
        int sameFolder = !strcmp(FolderPart(target), lastFolder);
        if (!sameFolder) CreateRecordedFolders(FolderPart(target));
        HANDLE created = CreateNewTarget(target);
        FileInfo existing;
        lstrcpynA(existing.path, target, kMaxPath);
        int existed = created == INVALID_HANDLE_VALUE && DescribeExistingFile(&existing);
        ShowSourceFile(relative, existed);
        if (existed) {
            ReportProgress();
            int replace = gOverwriteSourceAnswer > 0;
            if (gOverwriteSourceAnswer == 0) {
                if (gAbortInstall) return 1;
                replace = ConfirmOverwrite(0, &entry, &existing);
            }
            if (!replace) {
                if (gAbortInstall) return 1;
                AddProgress(entry.uncompressedSize);
                continue;
            }
        }
        if (ExtractCurrentEntry(gArchive, target, created) < 0) {
            ShowSourceFile(relative, 1);
            return 0;
        }
        if (!sameFolder) lstrcpynA(lastFolder, FolderPart(target), kMaxPath);
        if (existed) AppendBounded(kMaxPath, target, "*");
        RecordInstalledItem("SourceFile", NULL, target);
    }
    return 1;
}

// The source files, with their count written once at the end (when any was recorded, so that
// the InstallRecord is the same as with a write per file) and their bytes reported to the page
// over several files rather than per file.
static int InstallSourceFiles(void)
{
    long before = gSourceFileCount;
    gDeferSourceFileCount = gDeferProgress = 1;
    int done = CopySourceFiles();
    gDeferSourceFileCount = gDeferProgress = 0;
    ReportProgress();
    if (gSourceFileCount != before) WriteSourceFileCount();
    return done;
}

// The seven fields of a [MiscFile] item.
struct MiscFile {
    char destination[kMaxPath];
    long overwriteMode;
    long disposition;
    int shared, registerServer, registerTypeLibrary, stopServices;
};

static void ReadMiscFile(const char *value, MiscFile *item)
{
    char field[kMaxPath];
    NextField(item->destination, value);
    item->overwriteMode = strtol(NextField(field, NULL), NULL, 10);
    item->disposition = strtol(NextField(field, NULL), NULL, 10);
    item->shared = !strcmp(NextField(field, NULL), "1");
    item->registerServer = !strcmp(NextField(field, NULL), "1");
    item->registerTypeLibrary = !strcmp(NextField(field, NULL), "1");
    item->stopServices = !strcmp(NextField(field, NULL), "1");
}

// Whether an existing destination is replaced, by the item's overwrite mode.
static int ReplaceMiscFile(const MiscFile *item, const EntryInfo *entry, const FileInfo *existing)
{
    switch (item->overwriteMode) {
    case 2:
        return 1;
    case 1:
        return IsNewer(entry, existing);
    case 0:
        if (gOverwriteMiscAnswer != 0) return gOverwriteMiscAnswer > 0;
        if (gAbortInstall) return 0;
        {
            EntryInfo named = *entry;
            named.name = item->destination;
            return ConfirmOverwrite(1, &named, existing);
        }
    }
    return 0;
}

// Registers, or lists for after the restart, as the item asks; 1 when registered or listed.
static int Register(int asked, const char *path, int (*now)(const char *), int (*later)(const char *))
{
    if (!asked) return 0;
    if (gRestartNeeded) return later(path) != 0;
    return now(path);
}

// The [MiscFile] items and their "Misc%d" entries; 1 done or aborted, 0 failed.
static int InstallMiscFiles(void)
{
    static char value[520];
    while (!gAbortInstall) {
        char key[24];
        wsprintfA(key, "MiscFile%ld", gMiscNumber);
        if (!SettingsReadString("MiscFile", key, NULL, value, sizeof value, gInstallInfoPath)) return 1;
        MiscFile item;
        ReadMiscFile(value, &item);
        wsprintfA(key, "Misc%ld", gMiscNumber);
        if ((gMiscNumber >= 2 && ArchiveNextEntry(gArchive) != 0) || !ArchiveEntryNameIs(gArchive, key)) return Failed();
        ExpandPathMacros(item.destination);
        Notify(UM_CURRENT_ITEM, (LPARAM)item.destination);

        EntryInfo entry;
        if (ArchiveEntryInfo(gArchive, &entry) != 0) return Failed();
        FileInfo existing;
        lstrcpynA(existing.path, item.destination, kMaxPath);
        int existed = DescribeExistingFile(&existing);
        int write = !existed || ReplaceMiscFile(&item, &entry, &existing);
        if (gAbortInstall) return 1;
        if (write) {
            CreateRecordedFolders(FolderPart(item.destination));
            if (item.stopServices) StopServices();
            if (ExtractCurrentEntry(gArchive, item.destination) < 0) return 0;
        } else {
            Notify(UM_PROGRESS, entry.uncompressedSize);
        }

        if (item.shared) RaiseSharedCount(item.destination, existed);
        int server = Register(item.registerServer, item.destination, SelfRegister, ListForSelfRegistration);
        int typeLibrary = Register(item.registerTypeLibrary, item.destination, RegisterTypeLibrary, ListForTypeLibraryRegistration);
        static char record[kMaxPath + 32];
        wsprintfA(record, "%s,%ld,%d,%d,%d,%d,%d", item.destination, write ? item.disposition : 2L, item.shared, server,
                  typeLibrary, item.stopServices, existed);
        RecordInstalledItem("MiscFile", NULL, record);
        gMiscNumber++;
    }
    return 1;
}

static DWORD WINAPI InstallWorker(LPVOID)
{
    gOverwriteSourceAnswer = gOverwriteMiscAnswer = 0;
    gRestartNeeded = SettingsReadBool(kGeneral, "NeedRestart", 0, gInstallInfoPath);
    if (SettingsReadBool(kGeneral, "NeedStopIISAdminService", 0, gInstallInfoPath)) {
        RecordInstalledItem(kGeneral, "NeedStopIISAdminService", "1");
        StopServices();
    }
    int done = InstallSourceFiles() && InstallMiscFiles();
    SendMessageA(gCurrentPage, WM_USER, UM_COPY_DONE, done || gAbortInstall);
    CloseHandle(gWorker);
    return 0;
}

HANDLE StartInstallWorker(void)
{
    return StartThread(InstallWorker, &gWorker);
}
