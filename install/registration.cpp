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

const char kSharedDllsKeyPath[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs";
static const char kRegisterServer[] = "RegisterServer";
static const char kRegisterTypeLibrary[] = "RegisterTypeLibrary";

// How ChangeSharedCount changes a count.
enum SharedCountChange { kLowerCount, kRaiseForNewFile, kRaiseForExistingFile };

// Raises or lowers path's count in the SharedDLLs key, as RaiseSharedCount and
// DecrementSharedCount say; their answer. The count is read by the value's type: decimal text
// for REG_SZ, a little-endian number for REG_DWORD and REG_BINARY of 1 to 4 bytes; anything
// else counts 0 for a raise and 2 for a decrement, and is written back as REG_DWORD.
static int ChangeSharedCount(const char *path, SharedCountChange change)
{
    int raise = change != kLowerCount;
    HKEY key;
    const REGSAM access = KEY_QUERY_VALUE | KEY_SET_VALUE;
    if ((raise ? RegCreateKeyExA(HKEY_LOCAL_MACHINE, kSharedDllsKeyPath, 0, NULL, 0, access, NULL, &key, NULL)
               : RegOpenKeyExA(HKEY_LOCAL_MACHINE, kSharedDllsKeyPath, 0, access, &key)) != ERROR_SUCCESS) {
        return 0;
    }
    int answer = raise, read = 0;
    long count;
    DWORD type, size = 0;
    char text[80];
    int present = RegQueryValueExA(key, path, NULL, &type, NULL, &size) == ERROR_SUCCESS;
    if (present && type == REG_SZ) {
        read = ReadRegistryString(key, path, text, sizeof text);
        count = strtol(text, NULL, 10);
    } else if (present && (type == REG_DWORD || (type == REG_BINARY && size >= 1 && size <= 4))) {
        DWORD value = 0;
        size = sizeof value;
        read = RegQueryValueExA(key, path, NULL, NULL, (BYTE *)&value, &size) == ERROR_SUCCESS;
        count = (long)value;
    }
    if (!read) {
        type = REG_DWORD;
        count = raise ? 0 : 2;
    }
    if (raise) {
        if (count < 0) count = 0;
        if (count == 0 && change == kRaiseForExistingFile) count = 1;
        count++;
    } else if (count == 1 && present) {
        answer = RegDeleteValueA(key, path) == ERROR_SUCCESS;
        present = 0;
    } else {
        count--;
    }
    if (raise || present) {
        if (type == REG_SZ) {
            wsprintfA(text, "%ld", count);
            RegSetValueExA(key, path, 0, REG_SZ, (const BYTE *)text, lstrlenA(text) + 1);
        } else {
            RegSetValueExA(key, path, 0, type, (const BYTE *)&count, sizeof count);
        }
    }
    RegCloseKey(key);
    return answer;
}

int RaiseSharedCount(const char *path, int existedBefore)
{
    return ChangeSharedCount(path, existedBefore ? kRaiseForExistingFile : kRaiseForNewFile);
}

int DecrementSharedCount(const char *path)
{
    return ChangeSharedCount(path, kLowerCount);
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

// The server call in progress: the library's path, its export, the thread that calls it,
// and the library while that thread has it loaded.
static const char *gServerPath;
static const char *gServerExport;
static DWORD gServerThread;
static HMODULE gServerLibrary;

// Ends the thread of a server call that crashed, as if the library had not loaded; a crash
// of any other thread goes its usual way.
static LONG WINAPI EndCrashedServerCall(EXCEPTION_POINTERS *)
{
    if (GetCurrentThreadId() == gServerThread) ExitThread(0);
    return EXCEPTION_CONTINUE_SEARCH;
}

// Exit code 2 when the export answered success, 1 failure, 0 when the file did not load or
// has no such export. COM is ready for the library, as on the threads that called it before.
static DWORD WINAPI ServerCallThread(void *)
{
    DWORD result = 0;
    HRESULT com = CoInitialize(NULL);
    if (HMODULE library = gServerLibrary = LoadLibraryA(gServerPath)) {
        typedef HRESULT(STDAPICALLTYPE * ServerFunction)(void);
        if (ServerFunction function = (ServerFunction)GetProcAddress(library, gServerExport)) result = 1 + SUCCEEDED(function());
        gServerLibrary = NULL;
        FreeLibrary(library);
    }
    if (SUCCEEDED(com)) CoUninitialize();
    return result;
}

// Loads path and calls its export name, a DllRegisterServer-like function: 1 when it answered
// success, 0 when it answered failure, -1 when the file did not load, has no such export,
// crashed, or had not returned when the user aborted. The call runs on a thread of its own,
// so that a library that crashes cannot take the installer with it and one that never
// returns cannot keep the user from aborting; such a call is then ended and its library
// unloaded, so that the rollback can remove the file.
static int CallServerExport(const char *path, const char *name)
{
    LoadingState state = BeginLoading();
    DWORD code = 0;
    gServerPath = path;
    gServerExport = name;
    SetUnhandledExceptionFilter(EndCrashedServerCall);
    if (HANDLE thread = CreateThread(NULL, 0, ServerCallThread, NULL, 0, &gServerThread)) {
        while (WaitForSingleObject(thread, 100) == WAIT_TIMEOUT && !gAbortInstall && !gAbortUninstall) {
        }
        GetExitCodeThread(thread, &code);
        if (code == STILL_ACTIVE && TerminateThread(thread, 0)) {
            WaitForSingleObject(thread, INFINITE);
            if (gServerLibrary) FreeLibrary(gServerLibrary);
            gServerLibrary = NULL;
        }
        CloseHandle(thread);
    }
    EndLoading(state);
    return code == STILL_ACTIVE ? -1 : (int)code - 1;
}

int SelfRegister(const char *path)
{
    int registered = CallServerExport(path, "DllRegisterServer") >= 0;
    if (!registered) ShowRegistrationError(path);
    return registered;
}

int UnregisterServer(const char *path)
{
    return CallServerExport(path, "DllUnregisterServer") > 0;
}

static void WidePath(const char *path, WCHAR *widePath)
{
    MultiByteToWideChar(CP_ACP, 0, path, -1, widePath, kMaxPath);
    widePath[kMaxPath - 1] = 0;
}

int RegisterTypeLibrary(const char *path)
{
    LoadingState state = BeginLoading();
    WCHAR widePath[kMaxPath];
    WidePath(path, widePath);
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
                WidePath(FolderPart(narrow), helpFolder);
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

int UnregisterTypeLibrary(const char *path)
{
    // Looked up at run time: the first releases of the 9x and NT families do not have it.
    typedef HRESULT(STDAPICALLTYPE * UnregisterFunction)(REFGUID, WORD, WORD, LCID, SYSKIND);
    UnregisterFunction unregister =
        (UnregisterFunction)(void *)GetProcAddress(GetModuleHandleA("oleaut32.dll"), "UnRegisterTypeLib");
    LoadingState state = BeginLoading();
    WCHAR widePath[kMaxPath];
    WidePath(path, widePath);
    int done = 0;
    ITypeLib *library;
    if (unregister && SUCCEEDED(LoadTypeLib(widePath, &library))) {
        TLIBATTR *attributes;
        if (SUCCEEDED(library->GetLibAttr(&attributes))) {
            done = SUCCEEDED(unregister(attributes->guid, attributes->wMajorVerNum, attributes->wMinorVerNum,
                                        attributes->lcid, attributes->syskind));
            library->ReleaseTLibAttr(attributes);
        }
        library->Release();
    }
    EndLoading(state);
    return done;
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
