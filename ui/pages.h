// The wizard pages and dialogs, each created or run by one function. The modeless pages are
// owned by the main window, report their result to it with WM_USER (see notifications.h)
// and destroy themselves; the function answers the page's window, or null.
#ifndef KORVANE_UI_PAGES_H
#define KORVANE_UI_PAGES_H

#include <windows.h>
#include <stdint.h>

#include "archive/reader.h"
#include "install/file_info.h"

// Welcome page: UM_WELCOME_RESULT, 1 next, 0 cancel.
HWND CreateWelcomePage(void);

// Licence page (licence 1) or information page (licence 0): UM_LICENSE_RESULT or UM_INFO_RESULT.
HWND CreateTextPage(int licence);

// Install folder page: UM_PAGE_RESULT, 1 install, 2 back, 0 cancel; sets gInstallDir and gInstallDrive.
HWND CreateFolderPage(void);

// Progress page: starts the install worker after 500 ms, forwards UM_COPY_DONE.
HWND CreateProgressPage(void);

// The finish page, modal; leaves the user's choices in gRunApplication and gViewInformation.
void RunFinishPage(HWND owner);
extern int gRunApplication;
extern int gViewInformation;

// Paints the wizard bitmap into gBitmapArea of page (for WM_PAINT of the pages that show it).
void PaintWizardBitmap(HWND page);
extern RECT gBitmapArea;

// Sets the bitmap area from page's bitmap frame, shrunk by one pixel on each side.
void SetBitmapArea(HWND page);

// Bytes the installation needs ([General] SpaceNeeded): read by the folder page, the 100 %
// mark of the progress bar.
extern uint32_t gSpaceNeeded;

// Overwrite confirmation (kind 0: source files, else miscellaneous files): 1 replace, 0 keep
// or aborted. Runs modally on the calling worker thread, owned by the current page.
int ConfirmOverwrite(int kind, const EntryInfo *newFile, const FileInfo *existing);

// Delete confirmation for path: variant 0 "may be used by another application", 1 "not
// installed by install program". 1 delete, 0 keep or aborted.
int ConfirmDelete(int variant, const char *path);

// The answer-for-all states of the four questions: 0 ask, 1 yes to all, -1 no to all.
extern int gOverwriteSourceAnswer;
extern int gOverwriteMiscAnswer;
extern int gDeleteSharedAnswer;
extern int gDeleteForeignAnswer;

#endif
