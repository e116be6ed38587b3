// The web-server services on the 9x family: nothing is asked, shown, stopped or started,
// even with the fixture service running under one of their names.
#include <windows.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "install/services.h"
#include "startup/run_state.h"
#include "support/win32_test_files.h"

namespace {

DWORD StateOf(SC_HANDLE service)
{
    SERVICE_STATUS status = {};
    return QueryServiceStatus(service, &status) ? status.dwCurrentState : 0;
}

// A visible dialog (message box or status window) of this process, or null.
HWND VisibleDialog()
{
    for (HWND window = FindWindowExA(NULL, NULL, "#32770", NULL); window;
         window = FindWindowExA(NULL, window, "#32770", NULL)) {
        DWORD process = 0;
        GetWindowThreadProcessId(window, &process);
        if (process == GetCurrentProcessId() && IsWindowVisible(window)) return window;
    }
    return NULL;
}

int result = -1;

DWORD WINAPI Stop(void *)
{
    result = StopServices();
    return 0;
}

}  // namespace

TEST(Services9x, StopAndRestartDoNothing)
{
    lstrcpyA(gCaption, "Installation of Services");
    gInteractive = 1;
    std::string command = "\"" + win32_test_files::BesideTest("test_service.exe") + "\" C:\\services.log";
    SC_HANDLE manager = OpenSCManagerA(NULL, NULL, SC_MANAGER_ALL_ACCESS);
    ASSERT_NE(nullptr, manager);
    SC_HANDLE service = CreateServiceA(manager, "W3SVC", "W3SVC", SERVICE_ALL_ACCESS, SERVICE_WIN32_OWN_PROCESS,
                                       SERVICE_DEMAND_START, SERVICE_ERROR_IGNORE, command.c_str(),
                                       NULL, NULL, NULL, NULL, NULL);
    ASSERT_NE(nullptr, service) << GetLastError();
    ASSERT_TRUE(StartServiceA(service, 0, NULL));
    for (int i = 0; i < 200 && StateOf(service) != SERVICE_RUNNING; ++i) Sleep(50);
    ASSERT_EQ((DWORD)SERVICE_RUNNING, StateOf(service));

    // On a thread: a question would block it, and the test answers it to fail cleanly.
    HANDLE worker = CreateThread(NULL, 0, Stop, NULL, 0, NULL);
    if (WaitForSingleObject(worker, 20000) == WAIT_TIMEOUT) {
        ADD_FAILURE() << "StopServices did not return: it asked";
        if (HWND box = VisibleDialog()) PostMessageA(box, WM_COMMAND, IDNO, 0);
        WaitForSingleObject(worker, INFINITE);
    }
    CloseHandle(worker);
    EXPECT_EQ(1, result);
    EXPECT_EQ(nullptr, VisibleDialog());
    EXPECT_EQ((DWORD)SERVICE_RUNNING, StateOf(service));

    RestartServices();
    EXPECT_EQ((DWORD)SERVICE_RUNNING, StateOf(service));
    std::vector<char> log = win32_test_files::Read("C:\\services.log");
    EXPECT_EQ("start W3SVC\r\n", std::string(log.begin(), log.end()));

    SERVICE_STATUS status;
    ControlService(service, SERVICE_CONTROL_STOP, &status);
    DeleteService(service);
    CloseServiceHandle(service);
    CloseServiceHandle(manager);
}
