// Install mode: prepares the run's folders and work files, opens the Package, reads the
// install information, refuses unsuitable systems, and runs the wizard's main window.
#include <windows.h>

#include "archive/copy_buffer.h"
#include "archive/extract.h"
#include "archive/format.h"
#include "archive/volume_prompt.h"
#include "config/file_system.h"
#include "config/install_record.h"
#include "config/path_macros.h"
#include "config/paths.h"
#include "config/settings.h"
#include "startup/modes.h"
#include "startup/run_state.h"
#include "startup/system_services.h"
#include "ui/main_window.h"
#include "ui/message_table.h"
#include "ui/pages.h"
#include "uninstall/delete_tree.h"

static const char kGeneral[] = "General";

// Makes the five work files' names (each a new file, deleted again) and the work folder.
static int PrepareWorkFiles(void)
{
    // The order is fixed: install information, installation record, source file list, end-install
    // information, work folder.
    char *const names[] = {gInstallInfoPath, gInstallRecordPath, gSourceFileListPath, gEndInstallInfoPath, gWorkFolder};
    // Each name is made while the earlier names' files still exist, so the five names differ; the
    // files are deleted afterwards, newest first, since only the names are wanted.
    int made = 0;
    while (made < 5 && MakeWorkFileName(names[made])) made++;
    while (made > 0) DeleteFileA(names[--made]);
    // A name that could not be made stops the loop early; an empty work folder name ends here with
    // 0.
    if (!gWorkFolder[0] || !CreateDirectoryA(gWorkFolder, NULL)) return 0;
    // The source file list stays open for the whole run through gSourceFileList; CREATE_ALWAYS
    // starts it empty.
    gSourceFileList = CreateFileA(gSourceFileListPath, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, NULL,
                                  CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    gCopyBuffer = (uint8_t *)HeapAlloc(GetProcessHeap(), 0, kBlockSize);
    // The copy buffer, if it was allocated, is left for CleanUpWorkFiles, which the failure path
    // of RunInstallMode calls.
    if (gSourceFileList == INVALID_HANDLE_VALUE || !gCopyBuffer) {
        if (gSourceFileList != INVALID_HANDLE_VALUE) CloseHandle(gSourceFileList);
        gSourceFileList = INVALID_HANDLE_VALUE;
        DeleteFileA(gSourceFileListPath);
        RemoveDirectoryA(gWorkFolder);
        return 0;
    }
    return 1;
}

// Removes every work file of the run; safe to call for a half-prepared run.
static void CleanUpWorkFiles(void)
{
    if (gCopyBuffer) HeapFree(GetProcessHeap(), 0, gCopyBuffer);
    gCopyBuffer = NULL;
    if (gInstallInfoPath[0]) DeleteFileA(gInstallInfoPath);
    if (gInstallRecordPath[0]) {
        SettingsFlush(gInstallRecordPath);
        DeleteFileA(gInstallRecordPath);
    }
    if (gSourceFileList != INVALID_HANDLE_VALUE) CloseHandle(gSourceFileList);
    gSourceFileList = INVALID_HANDLE_VALUE;
    if (gSourceFileListPath[0]) DeleteFileA(gSourceFileListPath);
    // Only an absolute path of an existing folder is deleted recursively, so an empty or relative
    // name never removes a tree below the current directory.
    if (gWorkFolder[0] && IsAbsolutePath(gWorkFolder) && FolderExists(gWorkFolder)) DeleteTree(gWorkFolder);
}

void ReadInstallCaption(const char *file)
{
    SettingsReadString(kGeneral, "Title", "", gTitle, kMaxPath, file);
    gLanguage = SettingsReadInt(kGeneral, "Language", 0, file);
    // wsprintfA writes into the larger static buffer; the copy to gCaption cuts it to kMaxPath
    // bytes including the terminator.
    static char caption[680];
    wsprintfA(caption, MessageText(kMsgInstallationOf), gTitle);
    lstrcpynA(gCaption, caption, kMaxPath);
}

// The next entry when it is named name, read whole (with size, or as text); else a warning.
static void *ReadNamedEntry(const char *name, uint32_t *size, int warning)
{
    void *data = NULL;
    // Each call moves on one entry, so KVWB, KVLI and KVPI must follow in that order, and a
    // skipped optional read changes which entry the next call sees; a wrong name and a failed read
    // both give NULL and the warning.
    if (ArchiveNextEntry(gArchive) == 0 && ArchiveEntryNameIs(gArchive, name)) data = ArchiveReadWholeEntry(gArchive, size);
    if (!data) ShowStartupMessage(warning, MB_ICONWARNING);
    return data;
}

// 0 when the system suits the package; else the refusal's message id.
static int Refusal(void)
{
    long platform = SettingsReadInt(kGeneral, "TargetPlatform", 0, gInstallInfoPath);
    // TargetPlatform 1 allows only the 9x family and 2 only the NT family; any other value allows
    // both.
    if (platform == 1 && IsNtFamily()) return kMsgRequiresWindows9x;
    if (platform == 2 && !IsNtFamily()) return kMsgRequiresWindowsNt;
    if (SettingsReadBool(kGeneral, "AdminPrivilegeRequired", 0, gInstallInfoPath) && !IsAdministrator()) {
        return kMsgRequiresAdministrator;
    }
    return 0;
}

// Opens the Package's archive and extracts the install information: 0, or the message that
// says why not (a work file that cannot be written is no damage of the Package).
static int OpenPackage(void)
{
    gArchive = ArchiveOpen(gPackagePath, kModuleSize);
    if (!gArchive) return kMsgPackageCorrupted;
    ArchiveSetVolumeCallback(VolumePrompt);
    HANDLE file = CreateFileA(gPackagePath, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    // A file that cannot be opened gives length 0, which fails the size check below unless needed
    // is 0.
    DWORD length = file != INVALID_HANDLE_VALUE ? GetFileSize(file, NULL) : 0;
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    // A single-volume package must hold the whole archive; with several volumes this file must
    // hold at least one volume.
    uint32_t needed = gArchive->volumeCount == 1 ? gArchive->totalSize : gArchive->volumeSize;
    // The current entry must be KVII, the one extracted to gInstallInfoPath below.
    if (length == INVALID_FILE_SIZE || length < needed || !ArchiveEntryNameIs(gArchive, "KVII")) return kMsgPackageCorrupted;
    if (ExtractCurrentEntry(gArchive, gInstallInfoPath) >= 0) return 0;
    // gExtractionFileError separates a work file that could not be written from damaged data.
    return gExtractionFileError ? kMsgCannotInitializeInstallation : kMsgPackageCorrupted;
}

static void FreeTexts(void)
{
    MemFree(gWizardBitmap);
    MemFree(gLicenseText);
    MemFree(gInfoText);
    gWizardBitmap = NULL;
    gLicenseText = gInfoText = NULL;
}

int RunInstallMode(const char *packagePath)
{
    lstrcpynA(gPackagePath, packagePath, kMaxPath);
    if (FAILED(CoInitialize(NULL))) {
        ShowStartupMessage(kMsgCannotInitializeInstallation, MB_ICONERROR);
        return -1;
    }
    int code = -1;
    int message = kMsgCannotInitializeInstallation;

    lstrcpynA(gSourceFolder, FolderPart(gPackagePath), kMaxPath);
    lstrcpynA(gSourceDrive, DrivePart(gSourceFolder), kMaxPath);
    GetWindowsDirectoryA(gWindowsDir, kMaxPath);
    lstrcpynA(gWindowsDrive, DrivePart(gWindowsDir), kMaxPath);
    GetSystemDirectoryA(gSystemDir, kMaxPath);
    // Failures here show kMsgCannotInitializeInstallation, the value message still holds.
    if (!FindSpecialFolders() || !PrepareWorkFiles()) goto failed;

    message = OpenPackage();
    if (message) goto failed;

    // Must come before FindWindowA, which matches the caption built from Title.
    ReadInstallCaption(gInstallInfoPath);
    SettingsReadString("Window", "WizardStamp", "", gWizardStamp, kMaxPath, gInstallInfoPath);

    // A KVBG window with the same caption means the wizard for this Title is already running: it
    // is restored, and this run cleans up and ends with 0.
    if (HWND running = FindWindowA("KVBG", gCaption)) {
        PostMessageA(running, WM_SYSCOMMAND, SC_RESTORE, 0);
        code = 0;
        goto done;
    }
    // A refusal is shown as a warning and ends with 0, not -1.
    if (int refusal = Refusal()) {
        ShowStartupMessage(refusal, MB_ICONWARNING);
        code = 0;
        goto done;
    }

    gWizardBitmap = (uint8_t *)ReadNamedEntry("KVWB", &gWizardBitmapSize, kMsgPackageWithoutWizardBitmap);
    if (SettingsReadBool("Info", "LicenseInfo", 0, gInstallInfoPath)) {
        gLicenseText = (char *)ReadNamedEntry("KVLI", NULL, kMsgPackageWithoutLicense);
    }
    if (SettingsReadBool("Info", "PreInfo", 0, gInstallInfoPath)) {
        gInfoText = (char *)ReadNamedEntry("KVPI", NULL, kMsgPackageWithoutInformation);
    }

    // A [Background] Header key turns on full-screen mode and supplies gHeaderText.
    gFullScreen = SettingsReadString("Background", "Header", NULL, gHeaderText, kMaxPath, gInstallInfoPath) != NULL;
    // message is 0 after a successful OpenPackage, so it is set again for the window failures
    // below.
    message = kMsgCannotInitializeInstallation;
    if (!RegisterMainWindowClass() || !CreateMainWindow()) {
        FreeTexts();
        goto failed;
    }
    gInteractive = 1;
    MSG msg;
    while (GetMessageA(&msg, NULL, 0, 0) > 0) {
        // IsDialogMessageA gives the current page its keyboard navigation; messages it handles are
        // not dispatched again.
        if (gCurrentPage && IsDialogMessageA(gCurrentPage, &msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    FreeTexts();
    code = 0;

done:
    ArchiveClose(gArchive);
    gArchive = NULL;
    CleanUpWorkFiles();
    CoUninitialize();
    // The restart waits until the archive is closed and the work files are deleted, and happens
    // only after a normal end.
    if (code == 0 && gRestartRequested) RestartWindows();
    return code;

// The same cleanup as done, then message is shown and -1 returned; code is not used on this path.
failed:
    ArchiveClose(gArchive);
    gArchive = NULL;
    CleanUpWorkFiles();
    CoUninitialize();
    ShowStartupMessage(message, MB_ICONERROR);
    return -1;
}
