// The overwrite confirmation: replace an existing file with the packaged one, or keep it.
#include <windows.h>

#include "config/paths.h"
#include "resources/resource_ids.h"
#include "startup/run_state.h"
#include "ui/file_description.h"
#include "ui/message_table.h"
#include "ui/page_common.h"
#include "ui/pages.h"

int gOverwriteSourceAnswer;
int gOverwriteMiscAnswer;

static const int kQuestionIconX = 15;
static const int kQuestionIconY = 15;

// The question on screen; the install worker asks one at a time.
static int gKind;
static const EntryInfo *gNewFile;
static const FileInfo *gExisting;

// Whether the packaged file is older than the existing one: by version when both have one,
// then by time.
static int NewFileIsOlder(void)
{
    int versions = CompareVersions(gNewFile->versionMS, gNewFile->versionLS, gExisting->versionHigh, gExisting->versionLow);
    if (versions) return versions < 0;
    return CompareFileTime((const FILETIME *)&gNewFile->lastWriteTime, &gExisting->time) < 0;
}

static INT_PTR OnInitDialog(HWND dialog)
{
    static const PageText kTexts[] = {
        {IDC_REPLACE_QUESTION, kMsgReplaceAboveFile},
        {IDC_NO_MORE_QUERY, kMsgNoMoreQuery},
        {IDC_ANSWER_YES, kMsgYes},
        {IDC_ANSWER_NO, kMsgNo},
        {0, 0},
    };
    static char text[kMaxPath + 80];
    SetWindowTextA(dialog, gCaption);
    wsprintfA(text, MessageText(kMsgFileAlreadyExistsInFolder), FolderPart(gExisting->path));
    SetDlgItemTextA(dialog, IDC_EXISTS_IN_FOLDER, text);
    SetFileDescription(dialog, IDC_EXISTING_FILE, gExisting->path, gExisting->size, &gExisting->time,
                       gExisting->versionHigh, gExisting->versionLow);
    SetFileDescription(dialog, IDC_NEW_FILE, gNewFile->name, gNewFile->uncompressedSize,
                       (const FILETIME *)&gNewFile->lastWriteTime, gNewFile->versionMS, gNewFile->versionLS);
    SetPageTexts(dialog, kTexts);
    SetDlgItemTextA(dialog, IDC_ABORT, MessageAbortLabel(kAbortInstallSide));
    // Posted, so that the dialog manager's own focus setting comes first; No then becomes
    // the default button and Enter keeps the existing file.
    if (NewFileIsOlder()) FocusControl(dialog, IDC_ANSWER_NO);
    MessageBeep(MB_ICONQUESTION);
    return TRUE;
}

// Yes (result 1) or No (result 0); a checked "No more query." answers the kind's later questions alike.
static void Answer(HWND dialog, int result)
{
    if (IsDlgButtonChecked(dialog, IDC_NO_MORE_QUERY) == BST_CHECKED)
        *(gKind ? &gOverwriteMiscAnswer : &gOverwriteSourceAnswer) = result ? 1 : -1;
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
    case IDC_ABORT:
        if (AskAbortInstallation(dialog)) {
            gAbortInstall = 1;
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

static INT_PTR CALLBACK OverwriteDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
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

int ConfirmOverwrite(int kind, const EntryInfo *newFile, const FileInfo *existing)
{
    gKind = kind;
    gNewFile = newFile;
    gExisting = existing;
    return (int)DialogBoxParamA(gInstance, MAKEINTRESOURCEA(IDD_OVERWRITE), gCurrentPage, OverwriteDialogProc, 0);
}
