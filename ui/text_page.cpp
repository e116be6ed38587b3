// The licence page and the information page: one template in two roles, with I Agree or
// Prev, and a keyboard hook that scrolls the text while a button has the focus.
#include "resources/resource_ids.h"
#include "ui/main_window.h"
#include "ui/notifications.h"
#include "ui/page_common.h"
#include "ui/pages.h"

static HWND gTextPage;  // the page that exists, read by the hook
static int gLicenceRole;
static int gAgreed;     // set by I Agree and never cleared: the licence page shown again stays agreed
static HHOOK gKeyHook;

static const PageText kTextPageTexts[] = {
    {IDC_NEXT, kMsgNext},
    {IDC_CANCEL, kMsgCancel},
    {0, 0},
};

// The scroll request of each key from VK_PRIOR to VK_DOWN: Page Up, Page Down, Up, Down;
// kSwallow for the Right arrow, which does nothing on Cancel; kPass for the others.
enum { kPass = -1, kSwallow = -2 };
static const signed char kKeyScrolls[] = {
    SB_PAGEUP, SB_PAGEDOWN, kPass, kPass, kPass, SB_LINEUP, kSwallow, SB_LINEDOWN,
};

// Scrolls the text with Page Up/Down and the Up/Down arrows, and swallows the Right arrow on
// Cancel, while the page is in the foreground and its text does not have the focus. Only
// keys being pressed and taken out of the queue count (HC_ACTION), so that a key that is
// looked at first and taken later scrolls once.
static LRESULT CALLBACK TextPageKeyHook(int code, WPARAM key, LPARAM flags)
{
    LRESULT next = CallNextHookEx(gKeyHook, code, key, flags);
    if (code != HC_ACTION || (flags & 0x80000000) || key - VK_PRIOR >= sizeof kKeyScrolls ||
        GetForegroundWindow() != gTextPage)
        return next;
    HWND text = GetDlgItem(gTextPage, IDC_TEXT);
    HWND focus = GetFocus();
    int scroll = kKeyScrolls[key - VK_PRIOR];
    if (focus == text || scroll == kPass)
        return next;
    if (scroll == kSwallow)
        return focus == GetDlgItem(gTextPage, IDC_CANCEL) ? 1 : next;
    SendMessageA(text, EM_SCROLL, scroll, 0);
    return 1;
}

static void EnableItem(HWND page, int id, BOOL enable)
{
    EnableWindow(GetDlgItem(page, id), enable);
}

static void OnInitDialog(HWND page, int licence)
{
    gTextPage = page;
    gLicenceRole = licence;
    gKeyHook = SetWindowsHookExA(WH_KEYBOARD, TextPageKeyHook, NULL, GetCurrentThreadId());
    InitPage(page, MessageText(licence ? kMsgLicense : kMsgInformation), kTextPageTexts);
    HWND second = GetDlgItem(page, IDC_PREV);
    SetWindowTextA(second, MessageText(licence ? kMsgIAgree : kMsgPrev));
    if (licence) {
        // Until I Agree, Next is disabled and the focus is on Cancel; afterwards I Agree is disabled.
        EnableItem(page, gAgreed ? IDC_PREV : IDC_NEXT, FALSE);
        if (!gAgreed)
            FocusControl(page, IDC_CANCEL);
    } else if (gLicenseText) {
        FocusControl(page, gBackNavigation ? IDC_PREV : IDC_NEXT);
    } else {
        ShowWindow(second, SW_HIDE);
    }
    HWND text = GetDlgItem(page, IDC_TEXT);
    SetWindowTextA(text, licence ? gLicenseText : gInfoText);
    // The dialog manager gives the text the focus first and selects all of it, which scrolls
    // it to its end: once that is done, the caret goes back to the top.
    PostMessageA(text, EM_SETSEL, 0, 0);
}

// Removes the hook before reporting: the main window creates the next page, perhaps a text
// page with a hook of its own, inside the report.
static void Leave(HWND page, LPARAM result)
{
    UnhookWindowsHookEx(gKeyHook);
    gKeyHook = NULL;
    LeavePage(page, gLicenceRole ? UM_LICENSE_RESULT : UM_INFO_RESULT, result);
}

static void OnAgree(HWND page)
{
    EnableItem(page, IDC_NEXT, TRUE);
    FocusControl(page, IDC_NEXT);
    EnableItem(page, IDC_PREV, FALSE);
    gAgreed = 1;
}

static void OnCommand(HWND page, int id)
{
    switch (id) {
    case IDC_CANCEL:
        SendMessageA(page, WM_SYSCOMMAND, SC_CLOSE, 0);
        break;
    case IDC_PREV:
        if (gLicenceRole)
            OnAgree(page);
        else
            Leave(page, 2);
        break;
    case IDC_NEXT:
        // Next is disabled until I Agree; a click that arrives anyway does not skip the agreement.
        if (!gLicenceRole || gAgreed)
            Leave(page, 1);
        break;
    }
}

// Closing before the licence is agreed to needs no question.
static void OnClose(HWND page)
{
    if ((gLicenceRole && !gAgreed) || AskAbortInstallation(page))
        Leave(page, 0);
}

static INT_PTR CALLBACK TextPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        OnInitDialog(page, (int)lParam);
        return TRUE;
    case WM_CTLCOLORSTATIC:
        // The read-only text is drawn on white, like a document.
        if ((HWND)lParam != GetDlgItem(page, IDC_TEXT))
            return FALSE;
        SetBkColor((HDC)wParam, RGB(255, 255, 255));
        return (INT_PTR)GetStockObject(WHITE_BRUSH);
    case WM_COMMAND:
        OnCommand(page, LOWORD(wParam));
        return TRUE;
    case WM_SYSCOMMAND:
        return PageSysCommand(page, wParam, lParam, OnClose);
    }
    return FALSE;
}

HWND CreateTextPage(int licence)
{
    return CreatePage(IDD_TEXT_PAGE, TextPageProc, licence);
}
