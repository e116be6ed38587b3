// Helpers the wizard pages and dialogs share: icon, caption, stamp and texts, message boxes,
// focus, system commands, and leaving a page.
#ifndef KORVANE_UI_PAGE_COMMON_H
#define KORVANE_UI_PAGE_COMMON_H

#include <windows.h>

#include "ui/message_table.h"

// One control and the message shown in it; a list of them ends with id 0.
struct PageText {
    unsigned short id;
    unsigned short message;
};

// A text of up to 1023 characters (wsprintfA's limit), formatted by the helpers below and by
// the pages; read right after it is formatted.
extern char gPageText[1024];

// Creates the modeless page from template id, owned by the main window; the page or null.
HWND CreatePage(int id, DLGPROC procedure, LPARAM parameter);

// Prepares a page being created: its large icon, its caption (the installation caption,
// followed by " - " and suffix when suffix is given), the wizard stamp, the bitmap area from
// its bitmap frame (SetBitmapArea; meaningless on a page without one) and, when given, the
// texts (SetPageTexts).
void InitPage(HWND page, const char *suffix, const PageText *texts = NULL);

// Sets each listed control to its message.
void SetPageTexts(HWND page, const PageText *texts);

// Sets control id to message format filled with argument.
void SetFormattedText(HWND page, int id, MessageId format, const char *argument);

// Shows message (filled with argument) in a box owned by page with the installation caption; the answer.
int PageMessage(HWND page, MessageId message, const char *argument, UINT flags);

// Asks whether to abort the installation, No the default; 1 for Yes.
int AskAbortInstallation(HWND page);

// Moves the focus to control id once the page has handled what it is doing (posted
// WM_NEXTDLGCTL; an edit box gets all its text selected).
void FocusControl(HWND page, int id);

// Passes SC_MINIMIZE on to the main window, so that the page is minimised with it; 1 when
// command was SC_MINIMIZE (handled), else 0.
int ForwardMinimize(WPARAM command, LPARAM lParam);

// WM_SYSCOMMAND of a modeless page: SC_CLOSE calls onClose, SC_MINIMIZE as ForwardMinimize.
// 1 for these two (handled), else 0.
int PageSysCommand(HWND page, WPARAM command, LPARAM lParam, void (*onClose)(HWND page));

// Sends code with result to the main window, then destroys the page.
void LeavePage(HWND page, WPARAM code, LPARAM result);

#endif
