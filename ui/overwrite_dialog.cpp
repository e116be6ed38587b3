// The overwrite confirmation: replace an existing file with the packaged one, or keep it.
#include <windows.h>

#include "config/paths.h"
#include "resources/resource_ids.h"
#include "startup/run_state.h"
#include "ui/file_description.h"
#include "ui/message_table.h"
#include "ui/page_common.h"
#include "ui/pages.h"
#include "ui/question_dialog.h"

int gOverwriteSourceAnswer;
int gOverwriteMiscAnswer;

// The question on screen; the install worker asks one at a time.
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

int ConfirmOverwrite(int kind, const EntryInfo *newFile, const FileInfo *existing)
{
    gNewFile = newFile;
    gExisting = existing;
    const Question question = {IDD_OVERWRITE, OnInitDialog, kind ? &gOverwriteMiscAnswer : &gOverwriteSourceAnswer,
                               IDC_ABORT, kMsgAbortInstallationQuestion, &gAbortInstall};
    return AskQuestion(&question);
}
