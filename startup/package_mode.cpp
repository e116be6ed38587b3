// Package mode: the Package copies its module image to KVinst28.exe in the Windows folder and
// starts that copy in install mode.
#include <windows.h>

#include "archive/format.h"
#include "config/paths.h"
#include "startup/modes.h"
#include "startup/run_state.h"
#include "startup/system_services.h"
#include "ui/message_table.h"

void ShowStartupMessage(int message, unsigned icon)
{
    // MessageText gives the text in the current language; the cast turns the int id back into a
    // MessageId.
    MessageBoxA(NULL, MessageText((MessageId)message), gCaption, icon);
}

// Copies the first kModuleSize bytes of the running Package to target; 1 or 0 (target deleted).
static int CopyModuleImage(HANDLE target)
{
    HANDLE self = CreateFileA(gPackagePath, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    void *image = HeapAlloc(GetProcessHeap(), 0, kModuleSize);
    // && stops at the first failed step; the buffer and the source handle are released in every
    // case below.
    int ok = self != INVALID_HANDLE_VALUE && image && ReadWhole(self, image, kModuleSize) &&
             WriteWhole(target, image, kModuleSize);
    if (image) HeapFree(GetProcessHeap(), 0, image);
    if (self != INVALID_HANDLE_VALUE) CloseHandle(self);
    return ok;
}

int RunPackageMode(void)
{
    GetModuleFileNameA(NULL, gPackagePath, kMaxPath);
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(gPackagePath, &found);
    DWORD size = 0;
    if (search != INVALID_HANDLE_VALUE) {
        // Only the low 32 bits of the file size are used.
        size = found.nFileSizeLow;
        FindClose(search);
    }
    // A file of exactly the module size holds no archive, which is the copied module started
    // without a switch.
    if (size == kModuleSize) {
        ShowStartupMessage(kMsgNeedsCommandLine, MB_ICONWARNING);
        return 0;
    }
    if (size < kModuleSize) {
        ShowStartupMessage(kMsgPackageCorrupted, MB_ICONERROR);
        return -1;
    }

    char windows[kMaxPath], target[kMaxPath] = "";
    GetWindowsDirectoryA(windows, kMaxPath);
    // The copy always goes to KVinst28.exe in the Windows folder, the path the uninstall entries
    // also start.
    AppendBounded(sizeof target, target, JoinPath(windows, "KVinst28.exe"));
    // CREATE_ALWAYS replaces an earlier copy when it is not in use.
    HANDLE file = CreateFileA(target, GENERIC_WRITE, FILE_SHARE_READ, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE) {
        // A copy that is running (or otherwise locked) is used as it is.
        DWORD error = GetLastError();
        if (error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION) {
            ShowStartupMessage(kMsgCannotInitializeInstallation, MB_ICONERROR);
            return -1;
        }
    } else {
        int copied = CopyModuleImage(file);
        CloseHandle(file);
        if (!copied) {
            DeleteFileA(target);
            ShowStartupMessage(kMsgCannotInitializeInstallation, MB_ICONERROR);
            return -1;
        }
    }

    char arguments[kMaxPath] = "-I";
    // -I and the path without a blank, because the entry point takes the argument from the third
    // character.
    AppendBounded(sizeof arguments, arguments, gPackagePath);
    if (!Launch(target, arguments, 0)) {
        ShowStartupMessage(kMsgCannotInitializeInstallation, MB_ICONERROR);
        return -1;
    }
    // The Package process ends with 0 once the copy is started and does not wait for it.
    return 0;
}
