// Platform and privilege tests, restart, work-file names, whole reads and writes, launching.
#include "startup/system_services.h"

#include "config/file_system.h"
#include "config/path_macros.h"
#include "config/paths.h"
#include "config/text.h"

int IsNtFamily(void)
{
    OSVERSIONINFOA version;
    // GetVersionExA needs the size field set first; if the call fails, the answer is 0, the same
    // as the 9x family.
    ZeroMemory(&version, sizeof version);
    version.dwOSVersionInfoSize = sizeof version;
    return GetVersionExA(&version) && version.dwPlatformId == VER_PLATFORM_WIN32_NT;
}

int IsAdministrator(void)
{
    if (!IsNtFamily()) return 1;
    // The manager is opened only as a test: the handle is closed at once, and whether the open
    // succeeded is all that decides.
    SC_HANDLE manager = OpenSCManagerA(NULL, NULL, GENERIC_READ | GENERIC_WRITE | GENERIC_EXECUTE);
    if (!manager) return 0;
    CloseServiceHandle(manager);
    return 1;
}

int RestartWindows(void)
{
    if (IsNtFamily()) {
        HANDLE token;
        if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token)) return 0;
        TOKEN_PRIVILEGES privileges;
        privileges.PrivilegeCount = 1;
        privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
        LookupPrivilegeValueA(NULL, "SeShutdownPrivilege", &privileges.Privileges[0].Luid);
        // AdjustTokenPrivileges can report success without granting the privilege, so the last
        // error is read before CloseHandle can change it. ERROR_NOT_ALL_ASSIGNED then refuses the
        // restart.
        AdjustTokenPrivileges(token, FALSE, &privileges, 0, NULL, NULL);
        DWORD error = GetLastError();
        CloseHandle(token);
        if (error != ERROR_SUCCESS) return 0;
    }
    // The 9x family reaches this line with no privilege step.
    return ExitWindowsEx(EWX_REBOOT, 0) != 0;
}

int MakeWorkFileName(char *name)
{
    return GetTempFileNameA(gTempDir, "_kv", 0, name) != 0;
}

int ReadWhole(HANDLE file, void *buffer, DWORD count)
{
    DWORD done = 0;
    // A short transfer counts as failure: asking for 16 bytes at a point 10 bytes before the end
    // of the file gives done == 10 and an answer of 0.
    return ReadFile(file, buffer, count, &done, NULL) && done == count;
}

int WriteWhole(HANDLE file, const void *buffer, DWORD count)
{
    DWORD done = 0;
    return WriteFile(file, buffer, count, &done, NULL) && done == count;
}

int Launch(const char *program, const char *arguments, int wait)
{
    char commandLine[520];  // on the stack: launches may run on several threads
    char name[kMaxPath] = "";
    AppendBounded(sizeof name, name, FileExists(program) ? program : FileNamePart(program));
    if (name[0] != '"') QuotePath(name);
    commandLine[0] = '\0';
    AppendBounded(sizeof commandLine, commandLine, name);
    AppendBounded(sizeof commandLine, commandLine, " ");
    AppendBounded(sizeof commandLine, commandLine, arguments);

    // The folder becomes the working directory only if it exists; with null, CreateProcess keeps
    // the caller's current directory.
    const char *folder = FolderPart(program);
    STARTUPINFOA startup;
    ZeroMemory(&startup, sizeof startup);
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process;
    if (!CreateProcessA(NULL, commandLine, NULL, NULL, FALSE, 0, NULL,
                        FolderExists(folder) ? folder : NULL, &startup, &process)) {
        return 0;
    }
    if (wait) WaitForSingleObject(process.hProcess, INFINITE);
    // Both handles are closed whether or not the call waited, so the caller never receives the
    // process.
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    return 1;
}

HANDLE StartThread(LPTHREAD_START_ROUTINE routine, HANDLE *handle)
{
    DWORD id;
    *handle = CreateThread(NULL, 0, routine, NULL, CREATE_SUSPENDED, &id);
    if (*handle) ResumeThread(*handle);
    return *handle;
}

void StartDetachedThread(LPTHREAD_START_ROUTINE routine)
{
    DWORD id;
    HANDLE thread = CreateThread(NULL, 0, routine, NULL, 0, &id);
    // Closing this handle does not end the thread; it only gives up this reference to it.
    if (thread) CloseHandle(thread);
}
