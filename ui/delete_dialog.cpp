// The delete confirmation: remove a file that another application may use, or one that the
// installation did not put into a recorded folder.
#include <windows.h>

#include "config/paths.h"
#include "resources/resource_ids.h"
#include "startup/run_state.h"
#include "ui/file_description.h"
#include "ui/message_table.h"
#include "ui/page_common.h"
#include "ui/pages.h"
#include "ui/progress_bar.h"

int gDeleteSharedAnswer;
int gDeleteForeignAnswer;

static const int kQuestionIconX = 15;
static const int kQuestionIconY = 15;

// The question on screen; the uninstall worker asks one at a time.
static int gVariant;
static const char *gPath;

static INT_PTR OnInitDialog(HWND dialog)
{
    static const PageText kTexts[] = {
        {IDC_DELETE_QUESTION, kMsgDeleteAboveFile},
        {IDC_NO_MORE_QUERY, kMsgNoMoreQuery},
        {IDC_ANSWER_YES, kMsgYes},
        {IDC_ANSWER_NO, kMsgNo},
        {0, 0},
    };
    // A file that has vanished is shown without version, size 0 and the earliest time.
    static FileInfo file;
    ZeroMemory(&file, sizeof file);
    file.versionHigh = file.versionLow = 0xFFFFFFFF;
    lstrcpynA(file.path, gPath, kMaxPath);
    DescribeExistingFile(&file);

    SetWindowTextA(dialog, gCaption);
    SetDlgItemTextA(dialog, IDC_DELETE_VARIANT,
                    MessageText(gVariant ? kMsgFileNotInstalledByInstaller : kMsgFileMayBeInUse));
    HWND folder = GetDlgItem(dialog, IDC_DELETE_FOLDER);
    SetShorteningLimit(folder);
    SetWindowTextA(folder, ShortenPath(folder, FolderPart(file.path)));
    SetFileDescription(dialog, IDC_DELETE_FILE, file.path, file.size, &file.time, file.versionHigh,
                       file.versionLow);
    SetPageTexts(dialog, kTexts);
    SetDlgItemTextA(dialog, IDC_UNINSTALL_ABORT, MessageAbortLabel(kAbortUninstallSide));
    // Posted, so that the dialog manager's own focus setting comes first.
    FocusControl(dialog, IDC_ANSWER_NO);
    MessageBeep(MB_ICONQUESTION);
    return TRUE;
}

// Yes (result 1) or No (result 0); a checked "No more query." answers the variant's later
// questions alike. The state changes only here, so Abort leaves it as it was.
static void Answer(HWND dialog, int result)
{
    if (IsDlgButtonChecked(dialog, IDC_NO_MORE_QUERY) == BST_CHECKED)
        *(gVariant ? &gDeleteForeignAnswer : &gDeleteSharedAnswer) = result ? 1 : -1;
    EndDialog(dialog, result);
}

static void OnCommand(HWND dialog, int id)
{
    switch (id) {
    case IDC_ANSWER_YES:
        Answer(dialog, 1);
        break;
    case IDC_ANSWER_NO:
        Answer(dialog, 0);
        break;
    case IDC_UNINSTALL_ABORT:
        if (PageMessage(dialog, kMsgAbortUninstallationQuestion, NULL, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) ==
            IDYES) {
            gAbortUninstall = 1;
            EndDialog(dialog, 0);
        }
        break;
    }
}

static void OnPaint(HWND dialog)
{
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(dialog, &paint);
    DrawIcon(dc, kQuestionIconX, kQuestionIconY, LoadIconA(NULL, IDI_QUESTION));
    EndPaint(dialog, &paint);
}

static INT_PTR CALLBACK DeleteDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        return OnInitDialog(dialog);
    case WM_COMMAND:
        OnCommand(dialog, LOWORD(wParam));
        return TRUE;
    case WM_PAINT:
        OnPaint(dialog);
        return TRUE;
    }
    return FALSE;
}

int ConfirmDelete(int variant, const char *path)
{
    gVariant = variant;
    gPath = path;
    return (int)DialogBoxParamA(gInstance, MAKEINTRESOURCEA(IDD_DELETE), gCurrentPage, DeleteDialogProc, 0);
}
