// The finish page: says the installation is complete and offers to run the application and
// to show the information document or home page, as the end-install information asks.
#include <string.h>

#include "config/settings.h"
#include "config/text.h"
#include "resources/resource_ids.h"
#include "startup/run_state.h"
#include "ui/page_common.h"
#include "ui/pages.h"

int gRunApplication;
int gViewInformation;

static const PageText kFinishTexts[] = {
    {IDC_OK, kMsgOk},
    {0, 0},
};

// When key path of section is present, checks box id, and shows it with text when the allow
// key (default 1) lets the user cancel the action. A box that stays hidden stays checked:
// the action happens without a choice.
static void OfferAction(HWND page, int id, const char *section, const char *path, const char *allow, MessageId text)
{
    if (!SettingsKeyExists(section, path, gEndInstallInfoPath))
        return;
    if (SettingsReadBool(section, allow, 1, gEndInstallInfoPath)) {
        SetDlgItemTextA(page, id, MessageText(text));
        ShowWindow(GetDlgItem(page, id), SW_SHOW);
    }
    CheckDlgButton(page, id, BST_CHECKED);
}

static void OnInitDialog(HWND page)
{
    InitPage(page, NULL, kFinishTexts);
    SetFormattedText(page, IDC_FINISH_TITLE, kMsgInstallationCompleted, gTitle);
    OfferAction(page, IDC_RUN_APPLICATION, "Run", "RunAppPath", "AllowCancelRunApp", kMsgRunApplication);
    char info[kMaxPath];
    SettingsReadString("Info", "PostInfoPath", "", info, sizeof info, gEndInstallInfoPath);
    OfferAction(page, IDC_VIEW_INFORMATION, "Info", "PostInfoPath", "AllowCancelPostInfo",
                _strnicmp(info, "http:", 5) ? kMsgViewInformation : kMsgGoToHomePage);
    SetForegroundWindow(page);
    MessageBeep(0);
}

static void OnOk(HWND page)
{
    gRunApplication = IsDlgButtonChecked(page, IDC_RUN_APPLICATION);
    gViewInformation = IsDlgButtonChecked(page, IDC_VIEW_INFORMATION);
    EndDialog(page, 0);
}

static INT_PTR CALLBACK FinishPageProc(HWND page, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        OnInitDialog(page);
        return TRUE;
    case WM_PAINT:
        PaintWizardBitmap(page);
        return FALSE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDC_OK)
            OnOk(page);
        return TRUE;
    case WM_SYSCOMMAND:
        if ((wParam & 0xFFF0) != SC_CLOSE)
            return FALSE;
        OnOk(page);
        return TRUE;
    }
    return FALSE;
}

void RunFinishPage(HWND owner)
{
    DialogBoxParamA(gInstance, MAKEINTRESOURCEA(IDD_FINISH_PAGE), owner, FinishPageProc, 0);
}
