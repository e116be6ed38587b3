// Helpers the wizard pages and dialogs share.
#include "ui/page_common.h"

#include "resources/resource_ids.h"
#include "startup/run_state.h"
#include "ui/main_window.h"
#include "ui/pages.h"

// Shared scratch text: InitPage's suffixed caption and the formatting helpers below all write
// here, so each result must be used before the next helper call overwrites it.
char gPageText[1024];

HWND CreatePage(int id, DLGPROC procedure, LPARAM parameter)
{
    return CreateDialogParamA(gInstance, MAKEINTRESOURCEA(id), gMainWindow, procedure, parameter);
}

void InitPage(HWND page, const char *suffix, const PageText *texts)
{
    SendMessageA(page, WM_SETICON, ICON_BIG, (LPARAM)LoadIconA(gInstance, MAKEINTRESOURCEA(IDI_PROGRAM)));
    const char *caption = gCaption;
    if (suffix) {
        // For example, caption "Setup" and suffix "Licence" give the window title "Setup -
        // Licence".
        wsprintfA(gPageText, "%s - %s", gCaption, suffix);
        caption = gPageText;
    }
    SetWindowTextA(page, caption);
    SetDlgItemTextA(page, IDC_STAMP, gWizardStamp);
    SetBitmapArea(page);
    if (texts)
        SetPageTexts(page, texts);
}

void SetPageTexts(HWND page, const PageText *texts)
{
    for (; texts->id; texts++)
        SetDlgItemTextA(page, texts->id, MessageText((MessageId)texts->message));
}

void SetFormattedText(HWND page, int id, MessageId format, const char *argument)
{
    wsprintfA(gPageText, MessageText(format), argument);
    SetDlgItemTextA(page, id, gPageText);
}

int PageMessage(HWND page, MessageId message, const char *argument, UINT flags)
{
    wsprintfA(gPageText, MessageText(message), argument);
    return MessageBoxA(page, gPageText, gCaption, flags);
}

int AskAbortInstallation(HWND page)
{
    // MB_DEFBUTTON2 makes No the default, so Enter keeps installing; only IDYES yields 1.
    return PageMessage(page, kMsgAbortInstallationQuestion, NULL, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
}

void FocusControl(HWND page, int id)
{
    // lParam TRUE tells WM_NEXTDLGCTL that wParam is a control handle rather than a next or
    // previous flag.
    PostMessageA(page, WM_NEXTDLGCTL, (WPARAM)GetDlgItem(page, id), TRUE);
}

int ForwardMinimize(WPARAM command, LPARAM lParam)
{
    // The system uses the low four bits of a WM_SYSCOMMAND code internally, so they are masked off
    // before comparing.
    if ((command & 0xFFF0) != SC_MINIMIZE)
        return 0;
    SendMessageA(gMainWindow, WM_SYSCOMMAND, command, lParam);
    return 1;
}

int PageSysCommand(HWND page, WPARAM command, LPARAM lParam, void (*onClose)(HWND page))
{
    if ((command & 0xFFF0) != SC_CLOSE)
        return ForwardMinimize(command, lParam);
    onClose(page);
    return 1;
}

void LeavePage(HWND page, WPARAM code, LPARAM result)
{
    // Sent, not posted, so the main window handles the result while the page still exists.
    SendMessageA(gMainWindow, WM_USER, code, result);
    DestroyWindow(page);
}
