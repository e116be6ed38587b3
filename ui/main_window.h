// The main window (class "KVBG"): the full-screen backdrop, the owner of every wizard page,
// and the sequence of pages and later install phases.
#ifndef KORVANE_UI_MAIN_WINDOW_H
#define KORVANE_UI_MAIN_WINDOW_H

#include <windows.h>

// The main window; null until start-up has created it (and in the modes without one). Pages
// send their results to it; written by start-up, read by the pages and workers.
extern HWND gMainWindow;

// Licence and information texts (KVLI, KVPI) on the heap, NUL-terminated, or null when the
// package has none or their extraction failed. Written by start-up, read by the pages.
extern char *gLicenseText;
extern char *gInfoText;

// Set when the install folder page goes back to the information page, so that the page
// focuses Prev; cleared when the licence page goes forward. Read by the information page.
extern int gBackNavigation;

// The header text of [Background] (kept for painting; set by start-up when present).
extern char gHeaderText[260];

// Registers the class "KVBG"; 1 or 0.
int RegisterMainWindowClass(void);

// Creates the main window: full screen over the painted backdrop when gFullScreen is set,
// else off screen and without size. 1 or 0.
int CreateMainWindow(void);

#endif
