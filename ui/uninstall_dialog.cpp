// The uninstall dialog.
#include "ui/uninstall_dialog.h"

#include <windows.h>

#include "config/install_record.h"
#include "config/settings.h"
#include "config/file_system.h"
#include "startup/system_services.h"
#include "resources/resource_ids.h"
#include "startup/run_state.h"
#include "uninstall/uninstall_worker.h"
#include "ui/notifications.h"
#include "ui/page_common.h"
#include "ui/pages.h"
#include "ui/progress_bar.h"

// Runs the uninstallation as a modal dialog. WM_INITDIALOG sets up the texts and the progress bar,
// then starts UninstallWorker on its own thread. The worker reports through WM_USER notifications:
// each phase code shows that phase's mark, UM_PROGRESS moves the bar against the summed item
// counts, and UM_UNINSTALL_DONE leads either to the end screen or, after an abort, to ending with
// 0. Abort, Esc and the close box all go through OnClose, whose effect depends on gPhasesStarted
// and gFinished. End is the only exit path; it frees the progress bar and the worker handle.
static HANDLE gUninstallWorker;  // for suspending it while Abort asks; closed when the dialog ends
static long gItemTotal, gItemsDone;
static int gPhasesStarted;   // from UM_PHASE_FILES on, Abort asks
static int gFinished;        // the worker ended without abort: Ok ends the dialog

static void OnInitDialog(HWND dialog)
{
    static const PageText kTexts[] = {
        {IDC_PHASE_FILES, kMsgPhaseFiles},
        {IDC_PHASE_FOLDERS, kMsgPhaseFolders},
        {IDC_PHASE_SHORTCUTS, kMsgPhaseShortcuts},
        {IDC_PHASE_REGISTRY, kMsgPhaseRegistryItems},
        {IDC_PHASE_INI, kMsgPhaseIniItems},
        {0, 0},
    };
    // AskQuestion uses gCurrentPage as the owner of the worker's questions, so it is set before
    // the worker starts; End clears it again.
    gCurrentPage = dialog;
    SettingsReadString("Window", "WizardStamp", "", gWizardStamp, kMaxPath, gInstallRecordPath);
    InitPage(dialog, NULL, kTexts);
    SendMessageA(dialog, WM_SETICON, ICON_BIG, (LPARAM)LoadIconA(gInstance, MAKEINTRESOURCEA(IDI_UNINSTALL)));
    SetFormattedText(dialog, IDC_UNINSTALL_TITLE, kMsgUninstallingItemsOf, gTitle);
    SetDlgItemTextA(dialog, IDC_UNINSTALL_ABORT, MessageAbortLabel(kAbortUninstallSide));
    RECT rect;
    ControlRectInClient(dialog, IDC_PROGRESS_BAR, &rect);
    CreateProgressBar(gInstance, dialog, &rect);
    // Every recorded item counts once against UM_PROGRESS. A total of 0 is handled by filling the
    // bar at UM_PHASE_FILES and by the guard in UM_PROGRESS.
    gItemTotal = gFolderCount + gSourceFileCount + gMiscFileCount + gShortcutCount + gShellFolderCount +
                 gRegistrySubKeyCount + gRegistryValueCount + gIniFileCount + gIniKeyCount;
    // These are reset before the thread starts, because the worker's first notifications may
    // arrive at any moment after.
    gItemsDone = gPhasesStarted = gFinished = 0;
    StartThread(UninstallWorker, &gUninstallWorker);
}

static void End(HWND dialog, int result)
{
    DestroyProgressBar();
    CloseHandle(gUninstallWorker);
    gCurrentPage = NULL;
    EndDialog(dialog, result);
}

// Abort and the close box: Ok on the end screen; during the phases a question, with the
// worker suspended while the user answers; before them nothing.
static void OnClose(HWND dialog)
{
    if (gFinished) {
        End(dialog, 1);
    } else if (gPhasesStarted) {
        SuspendThread(gUninstallWorker);
        if (PageMessage(dialog, kMsgAbortUninstallationQuestion, NULL, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) ==
            IDYES) {
            gAbortUninstall = 1;
        }
        ResumeThread(gUninstallWorker);
    }
}

static void OnDone(HWND dialog)
{
    // After an abort there is no end screen: the dialog ends at once with 0.
    if (gAbortUninstall) {
        End(dialog, 0);
        return;
    }
    SetFormattedText(dialog, IDC_UNINSTALL_TITLE, kMsgUninstalledSuccessfully, gTitle);
    SetDlgItemTextA(dialog, IDC_UNINSTALL_ABORT, MessageText(kMsgOk));
    SetForegroundWindow(dialog);
    gFinished = 1;
    // Without a restart the dialog stays open on the end screen, and Ok (OnClose with gFinished
    // set) ends it with 1.
    if (!gRestartNeeded) {
        MessageBeep(0);
        return;
    }
    // Whichever answer the user gives, the dialog then ends with 1; only Yes sets
    // gRestartRequested.
    if (PageMessage(dialog, kMsgRestartToCompleteUninstallation, NULL, MB_YESNO | MB_ICONQUESTION) == IDYES) {
        gRestartRequested = 1;
    } else {
        PageMessage(dialog, kMsgUninstallationCompletesAfterRestart, NULL, MB_ICONWARNING);
    }
    End(dialog, 1);
}

static void OnNotification(HWND dialog, WPARAM code, LPARAM value)
{
    switch (code) {
    case UM_PHASE_FILES:
        gPhasesStarted = 1;
        // With nothing to count, the bar is shown full here, because UM_PROGRESS will never move
        // it.
        if (!gItemTotal) SetProgressBarPosition(1, 1);
        [[fallthrough]];
    case UM_PHASE_FOLDERS:
    case UM_PHASE_SHORTCUTS:
    case UM_PHASE_REGISTRY:
    // For example, UM_PHASE_FOLDERS gives (10) / 10 = 1, so its mark is IDC_PHASE_FILES_MARK + 2.
    case UM_PHASE_INI:
        // Each phase's mark is the control before the row's text; the codes step by 10.
        ShowWindow(GetDlgItem(dialog, IDC_PHASE_FILES_MARK + 2 * (int)((code - UM_PHASE_FILES) / 10)), SW_SHOW);
        break;
    case UM_PROGRESS:
        gItemsDone += (long)value;
        // A zero total skips this update, so the full bar set at UM_PHASE_FILES stays as it is.
        if (gItemTotal > 0) SetProgressBarPosition((uint32_t)gItemsDone, (uint32_t)gItemTotal);
        break;
    case UM_UNINSTALL_DONE:
        OnDone(dialog);
        break;
    }
}

static INT_PTR CALLBACK UninstallDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        OnInitDialog(dialog);
        return TRUE;
    case WM_COMMAND:
        // Esc arrives as IDCANCEL and is handled like Abort.
        if (LOWORD(wParam) == IDC_UNINSTALL_ABORT || LOWORD(wParam) == IDCANCEL) OnClose(dialog);
        return TRUE;
    case WM_SYSCOMMAND:
        // Any system command other than close returns FALSE, so default handling keeps it.
        if ((wParam & 0xFFF0) != SC_CLOSE) return FALSE;
        OnClose(dialog);
        return TRUE;
    case WM_USER:
        OnNotification(dialog, wParam, lParam);
        return TRUE;
    case WM_PAINT:
        PaintWizardBitmap(dialog);
        return FALSE;
    }
    return FALSE;
}

int RunUninstallDialog(void)
{
    // There is no owner window; the result is the value End passed to EndDialog.
    return (int)DialogBoxParamA(gInstance, MAKEINTRESOURCEA(IDD_UNINSTALL), NULL, UninstallDialogProc, 0);
}
