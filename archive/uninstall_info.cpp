// Writing and reading the uninstall information file.
#include "archive/uninstall_info.h"

#include <windows.h>

#include "archive/copy_buffer.h"
#include "archive/extract.h"
#include "archive/format.h"
#include "archive/writer.h"
#include "config/install_record.h"
#include "config/path_macros.h"
#include "config/settings.h"
#include "startup/run_state.h"
#include "startup/system_services.h"
#include "ui/message_table.h"

// Eight characters and the NUL; all nine bytes open the header.
const char kUninstallSignature[9] = "KVUI0208";

static const char kUninstall[] = "Uninstall";

// Records [UninstallSilentTool] Path and Arg, expanded, when the package names such a tool.
static void RecordUninstallSilentTool(void)
{
    char value[kMaxPath];
    // Nothing is recorded without a Path; a missing Arg is recorded as an empty value.
    if (!SettingsReadString(kUninstall, "UninstallSilentToolPath", NULL, value, kMaxPath, gInstallInfoPath)) return;
    ExpandPathMacros(value);
    RecordInstalledItem("UninstallSilentTool", "Path", value);
    SettingsReadString(kUninstall, "UninstallSilentToolArg", "", value, kMaxPath, gInstallInfoPath);
    ExpandPathMacros(value);
    RecordInstalledItem("UninstallSilentTool", "Arg", value);
}

// The file's first 270 bytes, in a new file.
static int WriteHeader(const char *path)
{
    // A previous installation's file is read-only and hidden; it is replaced whole.
    SetFileAttributesA(path, FILE_ATTRIBUTE_NORMAL);
    HANDLE file = CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE) return 0;
    // Layout: the signature at offset 0, the title from offset 9 cut to kMaxPath - 1 characters,
    // the language in byte 269; all else stays zero.
    static uint8_t header[kUninstallHeaderSize];
    ZeroMemory(header, sizeof header);
    CopyMemory(header, kUninstallSignature, sizeof kUninstallSignature);
    lstrcpynA((char *)header + 9, gTitle, kMaxPath);
    header[269] = (uint8_t)gLanguage;
    int ok = WriteWhole(file, header, sizeof header);
    CloseHandle(file);
    return ok;
}

int WriteUninstallInfo(void)
{
    // A package naming neither uninstall entry gets no uninstall file, and that counts as success.
    if (!SettingsKeyExists(kUninstall, "CPLUninstallName", gInstallInfoPath) &&
        !SettingsKeyExists(kUninstall, "UninstallShortcutName", gInstallInfoPath)) {
        return 1;
    }
    RecordUninstallSilentTool();
    RecordInstalledItem("Window", "WizardStamp", gWizardStamp);

    if (!WriteHeader(gUninstallInfoPath)) {
        DeleteFileA(gUninstallInfoPath);
        return 0;
    }
    int ok = 0;
    // The archive starts right after the header, in one file with no volumes.
    ArchiveWriter *writer = ArchiveWriterCreate(gUninstallInfoPath, kUninstallHeaderSize, kNoVolumes);
    if (writer) {
        // Flushed first, so the record file opened next for reading holds what was recorded
        // through the settings calls.
        SettingsFlush(gInstallRecordPath);
        KvFile record = FileOpen(gInstallRecordPath, kOpenRead);
        // Entries go in the order KVUI, KVFL, then an optional KVWB; ReadUninstallInfo expects
        // exactly that order.
        ok = record && ArchiveWriterAddFile(writer, record, "KVUI");
        FileClose(record);
        FlushFileBuffers(gSourceFileList);
        // On Win32 a KvFile is the file's HANDLE, so the open list handle is passed as it is.
        ok = ok && ArchiveWriterAddFile(writer, (KvFile)gSourceFileList, "KVFL");
        if (ok && gWizardBitmap) ok = ArchiveWriterAddMemory(writer, gWizardBitmap, gWizardBitmapSize, "KVWB");
        // The writer is closed even after a failed add, and its result is folded into ok.
        ok = ArchiveWriterClose(writer) == 0 && ok;
    }
    if (!ok) {
        DeleteFileA(gUninstallInfoPath);
        return 0;
    }
    // These attributes are why WriteHeader resets them before overwriting.
    SetFileAttributesA(gUninstallInfoPath, FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN);
    return 1;
}

static void FreeCopyBuffer(void)
{
    MemFree(gCopyBuffer);
    gCopyBuffer = NULL;
}

static int Refuse(MessageId message)
{
    MessageBoxA(NULL, MessageText(message), gCaption, MB_ICONERROR);
    return 0;
}

static void CloseAndDelete(HANDLE *file, const char *path)
{
    // The handle is reset so a second call neither closes it twice nor closes a stale value.
    if (*file != INVALID_HANDLE_VALUE) CloseHandle(*file);
    *file = INVALID_HANDLE_VALUE;
    DeleteFileA(path);
}

int ReadUninstallInfo(void)
{
    GetWindowsDirectoryA(gWindowsDir, kMaxPath);
    // All four work files are named in the temp folder and any stale copies deleted; naming stops
    // at the first failure, but each name already set is still cleaned up.
    char *const workFiles[] = {gInstallRecordPath, gSourceFileListPath, gHandledFileListPath, gUninstallBackupPath};
    int prepared = FindTempFolder(gTempDir);
    for (char *name : workFiles) prepared = prepared && MakeWorkFileName(name);
    for (char *name : workFiles) {
        if (name[0]) DeleteFileA(name);
    }
    // Extraction copies through gCopyBuffer, so it must exist before ExtractCurrentEntry runs.
    if (prepared) gCopyBuffer = (uint8_t *)MemAlloc(kBlockSize);
    if (!prepared || !gCopyBuffer) return Refuse(kMsgCannotInitializeUninstallation);

    ArchiveHandle *archive = ArchiveOpen(gUninstallInfoPath, kUninstallHeaderSize);
    KvFile whole = FileOpen(gUninstallInfoPath, kOpenRead);
    int64_t length = whole ? FileLength(whole) : -1;
    FileClose(whole);
    // A file shorter than the archive's stated total size is refused before anything is extracted;
    // KVUI and KVFL must come first and in this order.
    if (!archive || length < archive->totalSize || !ArchiveEntryNameIs(archive, "KVUI") ||
        ExtractCurrentEntry(archive, gInstallRecordPath) < 0 || ArchiveNextEntry(archive) != 0 ||
        !ArchiveEntryNameIs(archive, "KVFL") || ExtractCurrentEntry(archive, gSourceFileListPath) < 0) {
        DeleteFileA(gInstallRecordPath);
        DeleteFileA(gSourceFileListPath);
        ArchiveClose(archive);
        FreeCopyBuffer();
        return Refuse(kMsgUninstallInfoCorrupted);
    }

    gSourceFileList = CreateFileA(gSourceFileListPath, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    if (gSourceFileList == INVALID_HANDLE_VALUE) {
        DeleteFileA(gInstallRecordPath);
        DeleteFileA(gSourceFileListPath);
        ArchiveClose(archive);
        FreeCopyBuffer();
        return Refuse(kMsgCannotInitializeUninstallation);
    }

    // The bitmap is optional; a missing entry is silent, an unreadable one only warns.
    if (ArchiveNextEntry(archive) == 0 && ArchiveEntryNameIs(archive, "KVWB")) {
        gWizardBitmap = (uint8_t *)ArchiveReadWholeEntry(archive, &gWizardBitmapSize);
        if (!gWizardBitmap) MessageBoxA(NULL, MessageText(kMsgUninstallInfoWithoutWizardBitmap), gCaption, MB_ICONWARNING);
    }
    ArchiveClose(archive);
    FreeCopyBuffer();

    // The handled list starts empty each run, open for reading and writing.
    gHandledFileList = CreateFileA(gHandledFileListPath, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, NULL,
                                   CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (gHandledFileList == INVALID_HANDLE_VALUE) {
        MemFree(gWizardBitmap);
        gWizardBitmap = NULL;
        CloseAndDelete(&gSourceFileList, gSourceFileListPath);
        DeleteFileA(gInstallRecordPath);
        return Refuse(kMsgCannotInitializeUninstallation);
    }

    gUninstallType = SettingsReadInt("General", "UninstallType", 0, gInstallRecordPath);
    LoadRecordCounters();
    return 1;
}

// Undoes ReadUninstallInfo: the bitmap is freed, the record deleted, and both lists closed and
// deleted.
void CleanUpUninstallInfo(void)
{
    MemFree(gWizardBitmap);
    gWizardBitmap = NULL;
    DeleteFileA(gInstallRecordPath);
    CloseAndDelete(&gSourceFileList, gSourceFileListPath);
    CloseAndDelete(&gHandledFileList, gHandledFileListPath);
}
