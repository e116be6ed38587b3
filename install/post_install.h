// The end of a successful installation: the silent tool and the restart of stopped services,
// then the finish page and the actions the user chose.
#ifndef KORVANE_INSTALL_POST_INSTALL_H
#define KORVANE_INSTALL_POST_INSTALL_H

#include <windows.h>

// Thread routine: runs [Run] SilentToolPath and waits for it, restarts the services this run
// stopped, and posts UM_POST_INSTALL_DONE to the main window.
DWORD WINAPI PostInstallThread(LPVOID);

// Shows the finish page, then opens the program group, the information and the application
// as chosen, and deletes the end-install information. As a thread routine (install mode) it
// ends by posting UM_FINISH_DONE to the main window; in finish mode it is called directly.
DWORD WINAPI FinishActions(LPVOID);

#endif
