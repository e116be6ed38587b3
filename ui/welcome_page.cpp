// The welcome page: greets the user, Next or Cancel without a question.
#include "resources/resource_ids.h"
#include "startup/run_state.h"
#include "ui/notifications.h"
#include "ui/page_common.h"
#include "ui/pages.h"

// Shows the welcome texts and a line with the product title. Next reports 1 and Cancel reports 0
// as UM_WELCOME_RESULT through LeavePage; the close path given to PageSysCommand also reports 0.
// None of these paths asks a question.
static const PageText kWelcomeTexts[] = {
    {IDC_WELCOME_LINE2, kMsgExitOtherPrograms},
    {IDC_WELCOME_LINE3, kMsgClickNextToContinue},
    {IDC_NEXT, kMsgNext},
    {IDC_CANCEL, kMsgCancel},
    {0, 0},
};

static void Leave(HWND page, LPARAM result)
{
    LeavePage(page, UM_WELCOME_RESULT, result);
}

static void OnClose(HWND page)
{
    Leave(page, 0);
}

static INT_PTR CALLBACK WelcomePageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        InitPage(page, NULL, kWelcomeTexts);
        SetFormattedText(page, IDC_WELCOME_LINE1, kMsgWillInstallOnComputer, gTitle);
        return TRUE;
    case WM_PAINT:
        PaintWizardBitmap(page);
        return FALSE;
    case WM_COMMAND:
        // A single call serves both buttons: the comparison gives 1 for Next and 0 for Cancel.
        if (LOWORD(wParam) == IDC_NEXT || LOWORD(wParam) == IDC_CANCEL)
            Leave(page, LOWORD(wParam) == IDC_NEXT);
        return TRUE;
    case WM_SYSCOMMAND:
        return PageSysCommand(page, wParam, lParam, OnClose);
    }
    return FALSE;
}

HWND CreateWelcomePage(void)
{
    return CreatePage(IDD_WELCOME_PAGE, WelcomePageProc, 0);
}
