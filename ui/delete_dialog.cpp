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
#include "ui/question_dialog.h"
#include "ui/progress_bar.h"

int gDeleteSharedAnswer;
int gDeleteForeignAnswer;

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

int ConfirmDelete(int variant, const char *path)
{
    gVariant = variant;
    gPath = path;
    const Question question = {IDD_DELETE, OnInitDialog, variant ? &gDeleteForeignAnswer : &gDeleteSharedAnswer,
                               IDC_UNINSTALL_ABORT, kMsgAbortUninstallationQuestion, &gAbortUninstall};
    return AskQuestion(&question);
}
