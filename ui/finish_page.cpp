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

// The two actions: check box, end-install information section, the key whose presence
// offers the action, and the key (default 1) that lets the user cancel it.
struct Action {
    int id;
    const char *section, *path, *allow;
};

static const Action kActions[] = {
    {IDC_RUN_APPLICATION, "Run", "RunAppPath", "AllowCancelRunApp"},
    {IDC_VIEW_INFORMATION, "Info", "PostInfoPath", "AllowCancelPostInfo"},
};

// Sets the texts, and checks the box of each action that the end-install information names,
// showing it with its text when the user may cancel the action. A box that stays hidden
// stays checked: the action happens without a choice.
static void OnInitDialog(HWND page)
{
    InitPage(page, NULL, kFinishTexts);
    SetFormattedText(page, IDC_FINISH_TITLE, kMsgInstallationCompleted, gTitle);
    char path[kMaxPath];
    SettingsReadString("Info", "PostInfoPath", "", path, sizeof path, gEndInstallInfoPath);
    MessageId texts[] = {kMsgRunApplication, _strnicmp(path, "http:", 5) ? kMsgViewInformation : kMsgGoToHomePage};
    for (int i = 0; i < 2; i++) {
        const Action *action = &kActions[i];
        if (!SettingsKeyExists(action->section, action->path, gEndInstallInfoPath))
            continue;
        if (SettingsReadBool(action->section, action->allow, 1, gEndInstallInfoPath)) {
            SetDlgItemTextA(page, action->id, MessageText(texts[i]));
            ShowWindow(GetDlgItem(page, action->id), SW_SHOW);
        }
        CheckDlgButton(page, action->id, BST_CHECKED);
    }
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
