// Shared-DLL counts and component registration.
#include "install/registration.h"

#include <windows.h>
#include <oleauto.h>
#include <stdlib.h>

#include "config/file_system.h"
#include "config/paths.h"
#include "config/settings.h"
#include "resources/resource_ids.h"
#include "startup/run_state.h"
#include "ui/message_table.h"

static const char kSharedDlls[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs";
static const char kRegisterServer[] = "RegisterServer";
static const char kRegisterTypeLibrary[] = "RegisterTypeLibrary";

int RaiseSharedCount(const char *path)
{
    HKEY key;
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, kSharedDlls, 0, NULL, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, NULL, &key,
                        NULL) != ERROR_SUCCESS) {
        return 0;
    }
    long count = 0;
    DWORD type = REG_DWORD, stored, size = 0;
    if (RegQueryValueExA(key, path, NULL, &stored, NULL, &size) == ERROR_SUCCESS) {
        if (stored == REG_SZ) {
            char text[80];
            if (ReadRegistryString(key, path, text, sizeof text)) {
                count = strtol(text, NULL, 10);
                type = REG_SZ;
            }
        } else if ((stored == REG_BINARY && size >= 1 && size <= 4) || stored == REG_DWORD) {
            DWORD value = 0;
            size = sizeof value;
            if (RegQueryValueExA(key, path, NULL, NULL, (BYTE *)&value, &size) == ERROR_SUCCESS) {
                count = (long)value;
                type = stored;
            }
        }
    }
    if (count < 0) count = 0;
    if (count == 0 && FileExists(path)) count = 1;
    count++;
    char text[16];
    if (type == REG_SZ) {
        wsprintfA(text, "%ld", count);
        RegSetValueExA(key, path, 0, REG_SZ, (const BYTE *)text, lstrlenA(text) + 1);
    } else {
        RegSetValueExA(key, path, 0, type, (const BYTE *)&count, sizeof count);
    }
    RegCloseKey(key);
    return 1;
}

static void ShowRegistrationError(const char *path)
{
    if (gAbortInstall) return;
    static char text[680];
    wsprintfA(text, MessageText(kMsgErrorRegisteringFile), path);
    MessageBoxA(gCurrentPage, text, gCaption, MB_ICONWARNING);
}

// The wait cursor and no system error boxes while a file is loaded; Restore undoes both.
struct LoadingState {
    HCURSOR cursor;
    UINT errorMode;
};

static LoadingState BeginLoading(void)
{
    LoadingState state;
    state.cursor = SetCursor(LoadCursorA(NULL, (LPCSTR)IDC_WAIT));
    state.errorMode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    return state;
}

static void EndLoading(LoadingState state)
{
    SetErrorMode(state.errorMode);
    SetCursor(state.cursor);
}

int SelfRegister(const char *path)
{
    LoadingState state = BeginLoading();
    int registered = 0;
    if (HMODULE library = LoadLibraryA(path)) {
        typedef HRESULT(STDAPICALLTYPE * RegisterFunction)(void);
        if (RegisterFunction function = (RegisterFunction)GetProcAddress(library, "DllRegisterServer")) {
            function();
            registered = 1;
        }
        FreeLibrary(library);
    }
    EndLoading(state);
    if (!registered) ShowRegistrationError(path);
    return registered;
}

int RegisterTypeLibrary(const char *path)
{
    LoadingState state = BeginLoading();
    WCHAR widePath[kMaxPath];
    MultiByteToWideChar(CP_ACP, 0, path, -1, widePath, kMaxPath);
    widePath[kMaxPath - 1] = 0;
    ITypeLib *library;
    HRESULT result = LoadTypeLib(widePath, &library);
    if (SUCCEEDED(result)) {
        BSTR helpFile = NULL;
        result = library->GetDocumentation(MEMBERID_NIL, NULL, NULL, NULL, &helpFile);
        if (SUCCEEDED(result)) {
            WCHAR helpFolder[kMaxPath];
            WCHAR *folder = NULL;
            if (helpFile) {
                char narrow[kMaxPath];
                WideCharToMultiByte(CP_ACP, 0, helpFile, -1, narrow, kMaxPath, NULL, NULL);
                narrow[kMaxPath - 1] = 0;
                MultiByteToWideChar(CP_ACP, 0, FolderPart(narrow), -1, helpFolder, kMaxPath);
                folder = helpFolder;
            }
            result = RegisterTypeLib(library, widePath, folder);
            SysFreeString(helpFile);
        }
        library->Release();
    }
    EndLoading(state);
    if (FAILED(result)) {
        ShowRegistrationError(path);
        return 0;
    }
    return 1;
}

// Lists path under the next number of section in the end-install information.
static int ListPath(const char *section, long *counter, const char *path)
{
    char key[16];
    wsprintfA(key, "%ld", ++*counter);
    return SettingsWriteString(section, key, path, gEndInstallInfoPath);
}

int ListForSelfRegistration(const char *path)
{
    static long listed;
    return ListPath(kRegisterServer, &listed, path);
}

int ListForTypeLibraryRegistration(const char *path)
{
    static long listed;
    return ListPath(kRegisterTypeLibrary, &listed, path);
}

// Registers the files listed under 1, 2, ... of section until a number is missing.
static void RegisterListed(const char *section, int (*registerFile)(const char *))
{
    for (long n = 1;; n++) {
        char key[16], path[kMaxPath];
        wsprintfA(key, "%ld", n);
        if (!SettingsReadString(section, key, NULL, path, kMaxPath, gEndInstallInfoPath)) break;
        registerFile(path);
    }
}

static INT_PTR CALLBACK RegistrationDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        gCurrentPage = dialog;
        SetDlgItemTextA(dialog, IDC_REGISTRATION_TEXT, MessageText(kMsgFinishingInstallation));
        SetTimer(dialog, 100, 1000, NULL);
        return TRUE;
    case WM_TIMER:
        if (wParam != 100) break;
        KillTimer(dialog, 100);
        RegisterListed(kRegisterServer, SelfRegister);
        RegisterListed(kRegisterTypeLibrary, RegisterTypeLibrary);
        EndDialog(dialog, 0);
        return TRUE;
    }
    return FALSE;
}

void RunRegistrationDialog(void)
{
    DialogBoxParamA(gInstance, MAKEINTRESOURCEA(IDD_REGISTRATION), NULL, RegistrationDialogProc, 0);
    gCurrentPage = NULL;
}
