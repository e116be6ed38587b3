// The modes that finish an installation after a restart: registration completion ("-i"),
// which registers the components that had to wait, and finish mode ("~i").
#include <windows.h>

#include "archive/file_io.h"
#include "config/file_system.h"
#include "config/path_macros.h"
#include "config/paths.h"
#include "config/settings.h"
#include "install/post_install.h"
#include "install/registration.h"
#include "startup/modes.h"
#include "startup/run_state.h"
#include "startup/system_services.h"
#include "ui/message_table.h"

void DeleteWininitBackup(void)
{
    // Fills gWindowsDir as well, which callers get as a side effect of this call.
    GetWindowsDirectoryA(gWindowsDir, kMaxPath);
    // On the NT family nothing is deleted.
    if (!IsNtFamily()) DeleteFileA(JoinPath(gWindowsDir, "WININIT.BAK"));
}

int RunRegistrationMode(const char *endInstallInfo)
{
    lstrcpynA(gEndInstallInfoPath, endInstallInfo, kMaxPath);
    DeleteWininitBackup();
    // Missing end-install information skips the registration dialog but still launches finish
    // mode, which then reports the missing file.
    if (FileExists(gEndInstallInfoPath)) {
        ReadInstallCaption(gEndInstallInfoPath);
        RunRegistrationDialog();
    }
    char module[kMaxPath], arguments[kMaxPath] = "~i";
    GetModuleFileNameA(NULL, module, kMaxPath);
    // ~i and the path without a blank, so finish mode gets the path from the third character on;
    // it runs in a new process, and this one returns 0 whatever the launch did.
    AppendBounded(sizeof arguments, arguments, gEndInstallInfoPath);
    Launch(module, arguments, 0);
    return 0;
}

// The wizard bitmap that the installation left in a file of its own, read and then deleted.
static void ReadBitmapFile(void)
{
    char path[kMaxPath];
    if (!SettingsReadString("Window", "WizardBitmap", NULL, path, kMaxPath, gEndInstallInfoPath)) return;
    if (KvFile file = FileOpen(path, kOpenRead)) {
        int64_t length = FileLength(file);
        // Empty files and files of 16 MiB (0x1000000 bytes) or more are ignored, leaving
        // gWizardBitmap as it was.
        if (length > 0 && length < 0x1000000) {
            gWizardBitmapSize = (uint32_t)length;
            gWizardBitmap = (uint8_t *)MemAlloc(gWizardBitmapSize);
            // A short read frees the buffer, so no half-read bitmap is used.
            if (gWizardBitmap && FileRead(file, gWizardBitmap, gWizardBitmapSize) != (int32_t)gWizardBitmapSize) {
                MemFree(gWizardBitmap);
                gWizardBitmap = NULL;
            }
        }
        FileClose(file);
    }
    // The file is deleted whether or not it could be read.
    DeleteFileA(path);
}

int RunFinishMode(const char *endInstallInfo)
{
    lstrcpynA(gEndInstallInfoPath, endInstallInfo, kMaxPath);
    if (!FileExists(gEndInstallInfoPath)) {
        ShowStartupMessage(kMsgInstallInfoNotFound, MB_ICONERROR);
        return -1;
    }
    ReadInstallCaption(gEndInstallInfoPath);
    SettingsReadString("Window", "WizardStamp", "", gWizardStamp, kMaxPath, gEndInstallInfoPath);
    ReadBitmapFile();
    // Set before FinishActions, so the finish page's actions run in finish mode.
    gFinishMode = 1;
    FinishActions(NULL);
    // The bitmap lives only for FinishActions and is released here.
    MemFree(gWizardBitmap);
    gWizardBitmap = NULL;
    return 0;
}
