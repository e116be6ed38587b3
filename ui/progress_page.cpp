// The progress page: starts the install worker, shows its item and progress, asks before aborting.
#include <windows.h>

#include "config/file_system.h"
#include "config/path_macros.h"
#include "install/install_worker.h"
#include "resources/resource_ids.h"
#include "startup/run_state.h"
#include "ui/main_window.h"
#include "ui/message_table.h"
#include "ui/notifications.h"
#include "ui/page_common.h"
#include "ui/pages.h"
#include "ui/progress_bar.h"

static const UINT_PTR kWorkerTimer = 100;
static const UINT kWorkerDelayMs = 500;

static HANDLE gWorker;       // the install worker, suspended while the abort question is open
static int gWorkerRunning;   // from the worker's start to its UM_COPY_DONE
static uint32_t gBytesDone;  // total of the UM_PROGRESS counts

static void ShowPath(HWND page, int id, const char *path)
{
    HWND control = GetDlgItem(page, id);
    SetWindowTextA(control, ShortenPath(control, path));
}

static INT_PTR OnInitDialog(HWND page)
{
    static const PageText kTexts[] = {
        {IDC_ABORT_HINT, kMsgClickAbortToAbort},
        {IDC_INSTALLING_TO, kMsgInstallingTo},
        {IDC_ITEM_LABEL, kMsgInstallingItem},
        {IDC_PROGRESS_LABEL, kMsgProgress},
        {0, 0},
    };
    gWorkerRunning = 0;
    InitPage(page, NULL, kTexts);
    RECT rect;
    ControlRectInClient(page, IDC_PROGRESS_BAR, &rect);
    CreateProgressBar(gInstance, page, &rect);
    SetFormattedText(page, IDC_INSTALLING_TITLE, kMsgInstallingProduct, gTitle);
    SetDlgItemTextA(page, IDC_ABORT, MessageAbortLabel(kAbortInstallSide));
    SetShorteningLimit(GetDlgItem(page, IDC_FOLDER_GROUP));
    ShowPath(page, IDC_FOLDER_GROUP, gInstallDir);
    SetTimer(page, kWorkerTimer, kWorkerDelayMs, NULL);
    return TRUE;
}

// The worker's end (result 1 success or aborted, 0 failure), passed on to the main window,
// which rolls back when the abort flag is set.
static void OnCopyDone(LPARAM result)
{
    if (!result) gAbortInstall = 1;
    gWorkerRunning = 0;
    SendMessageA(gMainWindow, WM_USER, UM_COPY_DONE, result);
}

static void StartWorker(HWND page)
{
    KillTimer(page, kWorkerTimer);
    gBytesDone = 0;
    gWorker = StartInstallWorker();
    if (!gSpaceNeeded) SetProgressBarPosition(1, 1);
    gWorkerRunning = 1;
    // A worker that could not start is a failed copy: the main window rolls back.
    if (!gWorker) OnCopyDone(0);
}

// Abort, the close box and the main window's close: only while the worker runs, which is
// suspended while the user answers. An answer given after the worker has meanwhile ended
// (its UM_COPY_DONE is handled while the question is open) is no longer an abort.
static void OnAbort(HWND page)
{
    if (!gWorkerRunning) return;
    SuspendThread(gWorker);
    if (AskAbortInstallation(page) && gWorkerRunning) gAbortInstall = 1;
    ResumeThread(gWorker);
}

static void OnNotification(HWND page, WPARAM code, LPARAM lParam)
{
    switch (code) {
    case UM_CURRENT_ITEM:
        ShowPath(page, IDC_CURRENT_ITEM, (const char *)lParam);
        break;
    case UM_PROGRESS:
        gBytesDone += (uint32_t)lParam;
        if (gSpaceNeeded) SetProgressBarPosition(gBytesDone, gSpaceNeeded);
        break;
    case UM_COPY_DONE:
        OnCopyDone(lParam);
        break;
    case UM_CLOSE_PROGRESS:
        DestroyProgressBar();
        DestroyWindow(page);
        break;
    }
}

static INT_PTR CALLBACK ProgressPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        return OnInitDialog(page);
    case WM_TIMER:
        if (wParam == kWorkerTimer) StartWorker(page);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDC_ABORT) OnAbort(page);
        return TRUE;
    case WM_SYSCOMMAND:
        return PageSysCommand(page, wParam, lParam, OnAbort);
    case WM_USER:
        OnNotification(page, wParam, lParam);
        return TRUE;
    case WM_PAINT:
        PaintWizardBitmap(page);
        return FALSE;
    }
    return FALSE;
}

HWND CreateProgressPage(void)
{
    return CreatePage(IDD_PROGRESS_PAGE, ProgressPageProc, 0);
}
