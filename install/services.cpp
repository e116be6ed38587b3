// Stop and restart of the web-server services around file writes and removals.
#include "install/services.h"

#include "resources/resource_ids.h"
#include "startup/run_state.h"
#include "startup/system_services.h"
#include "ui/message_table.h"

int gServicesAsked;
char gServiceStoppedByUs[kServiceCount];

// In stop order, the order of the message table's four groups of service messages.
static const char *const kServiceNames[kServiceCount] = {
    "MSFTPSVC", "NNTPSVC", "SMTPSVC", "W3SVC", "BROKSVC", "LDAPSVC", "MSGBLDSVC", "IISADMIN",
};

// The status window of the stop or restart run under way, or null.
static HWND sStatusWindow;

ServiceController::~ServiceController()
{
    Close();
}

// CloseServiceHandle of a null handle fails harmlessly.
void ServiceController::Close()
{
    CloseServiceHandle(service_);
    CloseServiceHandle(manager_);
    service_ = manager_ = NULL;
}

int ServiceController::Open(const char *name)
{
    Close();
    if (!name || !*name) return 0;
    manager_ = OpenSCManagerA(NULL, NULL, SC_MANAGER_ALL_ACCESS);
    if (manager_) service_ = OpenServiceA(manager_, name, SERVICE_ALL_ACCESS);
    if (!service_) Close();
    return service_ != NULL;
}

// A null handle fails the query.
DWORD ServiceController::State()
{
    SERVICE_STATUS status;
    return QueryServiceStatus(service_, &status) ? status.dwCurrentState : 0;
}

// Asks for wanted (SERVICE_STOPPED or SERVICE_RUNNING) and waits for it with the wait cursor,
// looking every kServicePollMs for at most kServiceWaitMs. Meanwhile this thread's window
// messages are handled, so that the status window it owns is painted and answers.
int ServiceController::Change(DWORD wanted)
{
    if (!service_) return 0;
    if (State() == wanted) return 1;
    SERVICE_STATUS status;
    if (!(wanted == SERVICE_STOPPED ? ControlService(service_, SERVICE_CONTROL_STOP, &status)
                                    : StartServiceA(service_, 0, NULL))) {
        return 0;
    }
    HCURSOR previous = SetCursor(LoadCursorA(NULL, (LPCSTR)IDC_WAIT));
    DWORD start = GetTickCount();
    int reached;
    while (!(reached = State() == wanted) && GetTickCount() - start < kServiceWaitMs) {
        Sleep(kServicePollMs);
        MSG message;
        while (PeekMessageA(&message, NULL, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
    }
    SetCursor(previous);
    return reached;
}

static INT_PTR CALLBACK StatusWindowProc(HWND, UINT, WPARAM, LPARAM)
{
    return FALSE;
}

// Shows message in the status window (visible again if it was hidden), creating the window
// owned by gCurrentPage at the first call of a run, and paints it at once.
static void ShowStatus(int message)
{
    if (!sStatusWindow) {
        sStatusWindow = CreateDialogParamA(gInstance, MAKEINTRESOURCEA(IDD_SERVICE_STATUS),
                                           gCurrentPage, StatusWindowProc, 0);
    }
    SetDlgItemTextA(sStatusWindow, IDC_SERVICE_TEXT, MessageText((MessageId)message));
    ShowWindow(sStatusWindow, SW_SHOW);
    UpdateWindow(sStatusWindow);
}

static void CloseStatus(void)
{
    DestroyWindow(sStatusWindow);
    sStatusWindow = NULL;
}

static int Ask(int message, UINT flags)
{
    return MessageBoxA(gCurrentPage, MessageText((MessageId)message), gCaption, flags);
}

int StopServices(void)
{
    if (!IsNtFamily() || gServicesAsked) return 1;
    gServicesAsked = 1;
    ServiceController service;
    int i = 0;
    while (!(service.Open(kServiceNames[i]) && service.State() == SERVICE_RUNNING)) {
        if (++i == kServiceCount) return 1;
    }
    if (Ask(gInteractive ? kMsgStopIisForInstallation : kMsgStopIisForUninstallation,
            MB_YESNO | MB_ICONQUESTION) != IDYES) {
        return 0;
    }
    int result = 1;
    for (i = 0; i < kServiceCount; ++i) {
        // A service that stopped by itself since the question is not ours to start again.
        if (!service.Open(kServiceNames[i]) || service.State() != SERVICE_RUNNING) continue;
        ShowStatus(kMsgStoppingFtp + i);
        int stopped = service.Stop();
        // Still stopping when the wait ran out: the request was accepted, so the restart owes it a start.
        if (service.State() != SERVICE_RUNNING) gServiceStoppedByUs[i] = 1;
        if (!stopped) {
            Ask(kMsgCannotStopFtp + i, MB_ICONWARNING);
            result = 0;
            break;
        }
    }
    CloseStatus();
    return result;
}

// No flag is ever set on the 9x family or before the question was asked, so the flags alone
// decide.
void RestartServices(void)
{
    ServiceController service;
    for (int i = kServiceCount; i--;) {
        if (!gServiceStoppedByUs[i] || !service.Open(kServiceNames[i])) continue;
        ShowStatus(kMsgRestartingFtp + i);
        if (!service.Start()) {
            ShowWindow(sStatusWindow, SW_HIDE);
            Ask(kMsgCannotRestartFtp + i, MB_ICONWARNING);
        }
    }
    CloseStatus();
}
