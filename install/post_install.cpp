// Post-install actions: the silent tool, then the finish page and its actions.
#include "install/post_install.h"

#include "config/file_system.h"
#include "config/path_macros.h"
#include "config/paths.h"
#include "config/settings.h"
#include "install/services.h"
#include "startup/run_state.h"
#include "startup/system_services.h"
#include "ui/main_window.h"
#include "ui/notifications.h"
#include "ui/pages.h"

static const char kRun[] = "Run";

DWORD WINAPI PostInstallThread(LPVOID)
{
    Sleep(1000);
    char tool[kMaxPath], arguments[kMaxPath];
    // The tool runs only when SilentToolPath is read; its arguments default to empty.
    if (SettingsReadString(kRun, "SilentToolPath", NULL, tool, kMaxPath, gInstallInfoPath)) {
        ExpandPathMacros(tool);
        SettingsReadString(kRun, "SilentToolArg", "", arguments, kMaxPath, gInstallInfoPath);
        ExpandPathMacros(arguments);
        if (SettingsReadBool(kRun, "HideWizardWindow", 0, gInstallInfoPath) && gCurrentPage) {
            ShowWindow(gCurrentPage, SW_HIDE);
        }
        Launch(tool, arguments, 1);
        // The deletion comes only after Launch has returned.
        if (SettingsReadBool(kRun, "DeleteSilentTool", 0, gInstallInfoPath)) DeleteFileA(tool);
    }
    // Services are restarted whether or not a tool ran. The done message is posted, so this thread
    // does not wait on the main window.
    RestartServices();
    PostMessageA(gMainWindow, WM_USER, UM_POST_INSTALL_DONE, 0);
    return 0;
}

static void Open(const char *file, const char *arguments, const char *folder)
{
    ShellExecuteA(NULL, NULL, file, arguments, folder, SW_SHOWNORMAL);
}

DWORD WINAPI FinishActions(LPVOID)
{
    // In finish mode the finish page gets no owner window.
    RunFinishPage(gFinishMode ? NULL : gMainWindow);
    char path[kMaxPath];
    // The program group folder is opened only while it still exists.
    if (SettingsReadString("General", "ProgramGroupFolder", NULL, path, kMaxPath, gEndInstallInfoPath) &&
        FolderExists(path)) {
        Open(AddTrailingBackslash(path), NULL, NULL);
    }
    if (gViewInformation && SettingsReadString("Info", "PostInfoPath", NULL, path, kMaxPath, gEndInstallInfoPath)) {
        Open(path, NULL, NULL);
    }
    if (gRunApplication && SettingsReadString(kRun, "RunAppPath", NULL, path, kMaxPath, gEndInstallInfoPath)) {
        char arguments[kMaxPath], folder[kMaxPath], file[kMaxPath];
        SettingsReadString(kRun, "RunAppArg", "", arguments, kMaxPath, gEndInstallInfoPath);
        lstrcpynA(folder, FolderPart(path), kMaxPath);
        // When RunAppPath is not an existing file, only its name part is passed to ShellExecute.
        // Its folder becomes the working folder only when that folder exists.
        lstrcpynA(file, FileExists(path) ? path : FileNamePart(path), kMaxPath);
        Open(file, arguments, FolderExists(folder) ? folder : NULL);
    }
    // The end information is flushed and then deleted once all three actions have read from it.
    SettingsFlush(gEndInstallInfoPath);
    DeleteFileA(gEndInstallInfoPath);
    // In finish mode no UM_FINISH_DONE is posted.
    if (!gFinishMode) PostMessageA(gMainWindow, WM_USER, UM_FINISH_DONE, 0);
    return 0;
}
