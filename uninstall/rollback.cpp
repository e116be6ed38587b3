// The rollback thread: undoes the copy phase of an aborted installation.
#include "uninstall/rollback.h"

#include <windows.h>

#include "config/file_system.h"
#include "config/install_record.h"
#include "config/path_macros.h"
#include "config/paths.h"
#include "startup/system_services.h"
#include "install/services.h"
#include "startup/run_state.h"
#include "ui/main_window.h"
#include "ui/notifications.h"
#include "ui/progress_bar.h"
#include "uninstall/removal.h"

// Pause before and after the removal, so that the pages have settled and the files closed.
enum { kRollbackPauseMs = 100 };

static HANDLE gRollback;  // the thread's own handle, closed by the thread at its end

static DWORD WINAPI Rollback(LPVOID)
{
    Sleep(kRollbackPauseMs);
    LoadRecordCounters();
    SetFilePointer(gSourceFileList, 0, NULL, FILE_BEGIN);
    while (StepProgressBarDown()) Sleep(0);

    static char item[kMaxItemSize];
    while (NextItem("SourceFile", item, sizeof item)) {
        // A file that replaced an existing one ends in '*': the old one is gone, the new one stays.
        int length = lstrlenA(TrimRight(item));
        if (length && item[length - 1] != '*' && IsAbsolutePath(item) && FileExists(item)) DeleteFileA(item);
    }
    while (NextItem("MiscFile", item, sizeof item)) RollBackMiscFileItem(item);
    SetCurrentDirectoryA(gWindowsDir);
    while (NextItem("Folder", item, sizeof item)) RemoveFolder(item);

    gRestartNeeded = 0;
    Sleep(kRollbackPauseMs);
    RestartServices();
    PostMessageA(gMainWindow, WM_USER, UM_ROLLBACK_DONE, 0);
    if (gRollback) CloseHandle(gRollback);
    gRollback = NULL;
    return 0;
}

void StartRollback(void)
{
    if (!StartThread(Rollback, &gRollback)) Rollback(NULL);
}
