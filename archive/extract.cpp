// Extraction of an entry to a file.
#include "archive/extract.h"

#include <windows.h>

#include "archive/copy_buffer.h"
#include "archive/format.h"
#include "config/install_record.h"
#include "config/paths.h"
#include "config/settings.h"
#include "startup/run_state.h"
#include "startup/system_services.h"
#include "ui/message_table.h"
#include "ui/notifications.h"

static const DWORD kProgressIntervalMs = 50;

int gDeferProgress;
static uint32_t gUnreported;  // bytes written that the page has not heard of yet
static DWORD gReportedAt;     // tick count of the last report

int gExtractionFileError;

static void ShowFileMessage(MessageId message, const char *path, UINT icon)
{
    static char text[680];
    wsprintfA(text, MessageText(message), path);
    MessageBoxA(gCurrentPage, text, gCaption, icon);
}

void ReportProgress(void)
{
    if (gUnreported && !gAbortInstall && gCurrentPage) SendMessageA(gCurrentPage, WM_USER, UM_PROGRESS, gUnreported);
    gUnreported = 0;
    gReportedAt = GetTickCount();
}

// Whether the page is to hear of the bytes not reported yet.
static int ProgressDue(void)
{
    return gUnreported && GetTickCount() - gReportedAt >= kProgressIntervalMs;
}

void AddProgress(uint32_t bytes)
{
    gUnreported += bytes;
    if (ProgressDue()) ReportProgress();
}

void ReportArchiveError(void)
{
    if (!gAbortInstall) MessageBoxA(gCurrentPage, MessageText(kMsgPackageErrorWhileExtracting), gCaption, MB_ICONERROR);
}

void ReportFileError(const char *target)
{
    if (!gAbortInstall) ShowFileMessage(kMsgCannotInstallFile, target, MB_ICONERROR);
}

static HANDLE CreateForWriting(const char *path, DWORD disposition)
{
    return CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ, NULL, disposition, FILE_ATTRIBUTE_NORMAL, NULL);
}

static int InUseOrReadOnly(DWORD error)
{
    return error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION;
}

// A new empty file "_kv*.tmp" beside target, opened for writing; its name goes to temporary.
static HANDLE CreateBeside(const char *target, char *temporary)
{
    const char *folder = FolderPart(target);
    if (!GetTempFileNameA(folder[0] ? folder : ".", "_kv", 0, temporary)) return INVALID_HANDLE_VALUE;
    HANDLE file = CreateForWriting(temporary, CREATE_ALWAYS);
    if (file == INVALID_HANDLE_VALUE) DeleteFileA(temporary);
    return file;
}

// Arranges for temporary to replace target at the next restart.
static void DeferReplacement(const char *target, const char *temporary)
{
    RecordInstalledItem("SourceFile", NULL, temporary);
    if (!IsNtFamily()) {
        // Windows 9x carries out WININIT.INI's [Rename] at start-up, with short names only.
        char shortTarget[kMaxPath], shortTemporary[kMaxPath];
        if (!GetShortPathNameA(target, shortTarget, kMaxPath)) lstrcpynA(shortTarget, target, kMaxPath);
        if (!GetShortPathNameA(temporary, shortTemporary, kMaxPath)) lstrcpynA(shortTemporary, temporary, kMaxPath);
        SettingsWriteString("Rename", shortTarget, shortTemporary, "WININIT.INI");
        gRestartNeeded = 1;
    } else if (IsAdministrator()) {
        if (MoveFileExA(temporary, target, MOVEFILE_REPLACE_EXISTING | MOVEFILE_DELAY_UNTIL_REBOOT)) gRestartNeeded = 1;
    } else if (!gAbortInstall) {
        ShowFileMessage(kMsgNoAdminCannotInstallFile, target, MB_ICONWARNING);
    }
}

// Moves the checked new content over the existing target.
static int ReplaceTarget(const char *temporary, const char *target)
{
    if (IsNtFamily()) return MoveFileExA(temporary, target, MOVEFILE_REPLACE_EXISTING) != 0;
    return DeleteFileA(target) && MoveFileA(temporary, target);
}

HANDLE CreateNewTarget(const char *target)
{
    return CreateForWriting(target, CREATE_NEW);
}

int32_t ExtractCurrentEntry(ArchiveHandle *archive, const char *target, HANDLE created)
{
    // Where the data goes: the target itself when it is new, else a file beside it that
    // replaces it once complete (now, or at the restart when the target is in use).
    char temporary[kMaxPath] = "";
    int replaceNow = 0;
    uint32_t owed = gUnreported;  // what the page still hears of when this entry fails
    // A new target, the common case, takes one call without asking first what is there.
    HANDLE file = created != INVALID_HANDLE_VALUE ? created : CreateNewTarget(target);
    if (file == INVALID_HANDLE_VALUE) {
        DWORD attributes = GetFileAttributesA(target);
        if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
            HANDLE probe = CreateForWriting(target, OPEN_EXISTING);
            DWORD error = GetLastError();
            if (probe != INVALID_HANDLE_VALUE) CloseHandle(probe);
            else if (!InUseOrReadOnly(error)) goto file_error;
            file = CreateBeside(target, temporary);
            if (file == INVALID_HANDLE_VALUE) goto file_error;
            if (probe != INVALID_HANDLE_VALUE) replaceNow = 1;
            else DeferReplacement(target, temporary);
        } else {
            file = CreateForWriting(target, CREATE_ALWAYS);
            if (file == INVALID_HANDLE_VALUE) {
                if (!InUseOrReadOnly(GetLastError()) || (file = CreateBeside(target, temporary)) == INVALID_HANDLE_VALUE) {
                    goto file_error;
                }
                DeferReplacement(target, temporary);
            }
        }
    }

    {
        const char *written = temporary[0] ? temporary : target;
        int32_t total = 0;
        EntryInfo info;
        if (ArchiveEntryInfo(archive, &info) != 0 || ArchiveBeginReading(archive) != 0) goto archive_error;
        for (;;) {
            int32_t got = ArchiveRead(archive, gCopyBuffer, kBlockSize);
            if (got < 0) goto archive_error;
            // The page hears of the bytes at most every kProgressIntervalMs and at the file's
            // end, unless gDeferProgress is set: a cross-thread message and a repaint per
            // block, or per small file, would cost more than its copy.
            if ((got == 0 && !gDeferProgress) || ProgressDue()) {
                ReportProgress();
                owed = 0;
            }
            if (got == 0) break;
            if (!WriteWhole(file, gCopyBuffer, (DWORD)got)) {
                CloseHandle(file);
                DeleteFileA(written);
                goto file_error;
            }
            total += got;
            gUnreported += got;
        }
        owed = gUnreported;
        if (ArchiveEndReading(archive) != 0) goto archive_error;

        FILETIME local, utc;
        local.dwLowDateTime = (DWORD)info.lastWriteTime;
        local.dwHighDateTime = (DWORD)(info.lastWriteTime >> 32);
        LocalFileTimeToFileTime(&local, &utc);
        SetFileTime(file, NULL, NULL, &utc);
        CloseHandle(file);
        if (replaceNow && !ReplaceTarget(temporary, target)) {
            DeleteFileA(temporary);
            goto file_error;
        }
        return total;

    archive_error:
        gUnreported = owed;
        CloseHandle(file);
        DeleteFileA(written);
        if (gInteractive) ReportArchiveError();
        return -1;
    }

file_error:
    gExtractionFileError = 1;
    gUnreported = owed;
    if (gInteractive) ReportFileError(target);
    return -1;
}
