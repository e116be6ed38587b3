// The modes that remove an installation: uninstall mode ("-U"), which runs the uninstall
// dialog over an uninstall information file, and uninstall completion ("-u"), which finishes
// an uninstallation after the restart.
#include <windows.h>

#include "archive/uninstall_info.h"
#include "config/path_macros.h"
#include "config/text.h"
#include "startup/modes.h"
#include "startup/run_state.h"
#include "startup/system_services.h"
#include "ui/message_table.h"
#include "ui/uninstall_dialog.h"
#include "uninstall/uninstall_completion.h"

// Reads the Title and the Language from the uninstall information's header: 0, or the
// message that refuses the file.
static int ReadUninstallHeader(void)
{
    if (GetFileAttributesA(gUninstallInfoPath) == INVALID_FILE_ATTRIBUTES) return kMsgUninstallInfoNotFound;
    HANDLE file = CreateFileA(gUninstallInfoPath, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    if (file == INVALID_HANDLE_VALUE) return kMsgCannotInitializeUninstallation;
    char header[kUninstallHeaderSize];
    int refusal = 0;
    if (!ReadWhole(file, header, sizeof header)) refusal = kMsgUninstallInfoCorrupted;
    else if (lstrcmpA(header, kUninstallSignature) != 0) refusal = kMsgUninstallInfoWrongSignature;
    CloseHandle(file);
    if (refusal) return refusal;
    // A Title that fills its field without a terminator is cut to the field.
    lstrcpynA(gTitle, header + sizeof kUninstallSignature, kMaxPath);
    gLanguage = (unsigned char)header[kUninstallHeaderSize - 1];
    return 0;
}

int RunUninstallMode(const char *uninstallInfo)
{
    lstrcpynA(gUninstallInfoPath, uninstallInfo, kMaxPath);
    if (int refusal = ReadUninstallHeader()) {
        ShowStartupMessage(refusal, MB_ICONERROR);
        return -1;
    }
    static char text[680];
    wsprintfA(text, "%s%s", gTitle, MessageText(kMsgUninstallCaptionSuffix));
    lstrcpynA(gCaption, text, kMaxPath);
    wsprintfA(text, MessageText(kMsgConfirmUninstall), gTitle);
    if (MessageBoxA(NULL, text, gCaption, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES) return 0;
    if (gLanguage) {
        wsprintfA(text, "%s%s", MessageText(kMsgUninstallationOf), gTitle);
        lstrcpynA(gCaption, text, kMaxPath);
    }
    // The system and shell folders, which no removal may touch.
    GetSystemDirectoryA(gSystemDir, kMaxPath);
    FindSpecialFolders();
    if (!ReadUninstallInfo()) return -1;
    // Out of the way while the uninstallation runs, so that the sweep of its folder does not
    // ask about it; put back when the user aborts.
    SetFileAttributesA(gUninstallInfoPath, FILE_ATTRIBUTE_NORMAL);
    MoveFileA(gUninstallInfoPath, gUninstallBackupPath);
    // After an abort the information is needed again; a copy that cannot go back stays where
    // it is rather than being deleted.
    if (RunUninstallDialog()) DeleteFileA(gUninstallBackupPath);
    else if (MoveFileA(gUninstallBackupPath, gUninstallInfoPath))
        SetFileAttributesA(gUninstallInfoPath, FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN);
    CleanUpUninstallInfo();
    if (gRestartRequested) RestartWindows();
    return 0;
}

int RunUninstallCompletionMode(const char *title)
{
    lstrcpynA(gTitle, title, kMaxPath);
    DeleteWininitBackup();
    CompleteUninstallation();
    return 0;
}
