// The uninstall worker.
#include "uninstall/uninstall_worker.h"

#include "config/file_system.h"
#include "config/install_record.h"
#include "config/path_macros.h"
#include "config/paths.h"
#include "config/settings.h"
#include "config/text.h"
#include "install/services.h"
#include "install/uninstall_registration.h"
#include "startup/run_state.h"
#include "ui/notifications.h"
#include "uninstall/protected_items.h"
#include "uninstall/removal.h"

static const DWORD kPauseMs = 300;
static const DWORD kProgressIntervalMs = 50;

// One list of the record, the removal of its items (1 when the item counts on the bar), and
// the phase it opens (0: none).
struct RemovalStep {
    const char *list;
    int (*remove)(const char *item);
    unsigned short phase;
    unsigned short windowsFolderFirst;  // make the Windows folder current before the list
};

static const RemovalStep kSteps[] = {
    {"SourceFile", RemoveSourceFileItem, UM_PHASE_FILES, 0},
    {"IniFile", RemoveIniFileItem, 0, 0},
    {"MiscFile", RemoveMiscFileItem, 0, 0},
    {"Folder", RemoveFolderItem, UM_PHASE_FOLDERS, 1},
    {"Shortcut", RemoveShortcutItem, UM_PHASE_SHORTCUTS, 0},
    {"ShellFolder", RemoveShellFolderItem, 0, 1},
    {"RegistryValue", RemoveRegistryValueItem, UM_PHASE_REGISTRY, 0},
    {"RegistrySubKey", RemoveRegistrySubKeyItem, 0, 0},
    {"IniKey", RemoveIniKeyItem, UM_PHASE_INI, 0},
};

static void Notify(WPARAM code, LPARAM value)
{
    SendMessageA(gCurrentPage, WM_USER, code, value);
}

// Runs [UninstallSilentTool] Path with Arg and waits for it: its exit code, or 0 when there is
// no tool or it cannot be started.
static DWORD RunSilentTool(void)
{
    static char command[kMaxPath * 2 + 4];
    char path[kMaxPath], arguments[kMaxPath];
    if (!SettingsReadString("UninstallSilentTool", "Path", NULL, path, kMaxPath, gInstallRecordPath)) return 0;
    SettingsReadString("UninstallSilentTool", "Arg", "", arguments, kMaxPath, gInstallRecordPath);
    char folder[kMaxPath];
    lstrcpynA(folder, FolderPart(path), kMaxPath);
    lstrcpynA(command, FileExists(path) ? path : FileNamePart(path), kMaxPath);
    QuotePath(command);
    AppendBounded(sizeof command, command, " ");
    AppendBounded(sizeof command, command, arguments);
    STARTUPINFOA startup;
    ZeroMemory(&startup, sizeof startup);
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process;
    if (!CreateProcessA(NULL, command, NULL, NULL, FALSE, 0, NULL, FolderExists(folder) ? folder : NULL, &startup,
                        &process)) {
        return 0;
    }
    DWORD code = 0;
    WaitForSingleObject(process.hProcess, INFINITE);
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return code;
}

// The five phases; 0 when the user aborted (the remaining items stay installed). The dialog
// hears of the items done at most every kProgressIntervalMs and at each list's end: a
// cross-thread message per small file would cost more than its removal.
static int RemoveItems(void)
{
    static char item[kMaxItemSize];
    for (const RemovalStep &step : kSteps) {
        if (step.phase == UM_PHASE_FOLDERS) ClearFolderRecord();
        if (step.windowsFolderFirst) SetCurrentDirectoryA(gWindowsDir);
        // From here on the Windows folder stays current and only the record's folders go.
        if (step.phase == UM_PHASE_FOLDERS) HoldProtectedFolders(1);
        if (step.phase) Notify(step.phase, 0);
        long done = 0;
        DWORD reportedAt = GetTickCount();
        for (;;) {
            if (gAbortUninstall) return 0;
            int more = NextItem(step.list, item, kMaxItemSize);
            if (more && step.remove(item)) done++;
            if (done && (!more || GetTickCount() - reportedAt >= kProgressIntervalMs)) {
                Notify(UM_PROGRESS, done);
                done = 0;
                reportedAt = GetTickCount();
            }
            if (!more) break;
        }
    }
    return 1;
}

// The product's registration: gone at once, or after the restart when one is pending.
static void ClearRegistration(void)
{
    ClearPreviousRunOnceValue();
    if (gRestartNeeded) DeferUninstallKeyRemoval();
    else ClearPreviousUninstallKey();
    Sleep(kPauseMs);
}

DWORD WINAPI UninstallWorker(LPVOID)
{
    // Servers unregister themselves through COM.
    CoInitialize(NULL);
    Sleep(kPauseMs);
    if (SettingsReadInt("General", "NeedStopIISAdminService", 0, gInstallRecordPath)) StopServices();
    int pauses = 1;
    if (!gAbortUninstall && RunSilentTool() != 0) {
        gAbortUninstall = 1;
        pauses = 0;
    } else {
        Sleep(kPauseMs);
        int removed = !gAbortUninstall && RemoveItems();
        HoldProtectedFolders(0);
        if (removed) ClearRegistration();
        else ClearFolderRecord();
    }
    if (pauses) Sleep(kPauseMs);
    RestartServices();
    CoUninitialize();
    PostMessageA(gCurrentPage, WM_USER, UM_UNINSTALL_DONE, 0);
    return 0;
}
