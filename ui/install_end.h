// The end of an installation, run by the main window on its own thread.
#ifndef KORVANE_UI_INSTALL_END_H
#define KORVANE_UI_INSTALL_END_H

#include <windows.h>

// After a successful copy: with the wait cursor and "System updates..." on the progress page,
// clears what an earlier installation of the Title left in RunOnce and Uninstall, runs the
// shortcut, registry, shell notification, INI, uninstaller, end-install and uninstall
// information phases in that order (a failing phase gets its warning and the next one follows),
// then starts the post-install thread.
void RunLaterPhases(void);

// After the post-install thread: without a pending restart, closes the progress page and
// starts the finish thread (which ends the run with UM_FINISH_DONE); with one, asks whether
// to restart now (Yes sets gRestartRequested, No warns that the installation completes after
// the restart), closes the progress page and destroys window.
void EndInstallation(HWND window);

#endif
