// The notification codes: pages, workers and the main window send WM_USER with the code in
// wParam. Each line: sender to receiver, and lParam.
#ifndef KORVANE_UI_NOTIFICATIONS_H
#define KORVANE_UI_NOTIFICATIONS_H

#include <windows.h>

enum Notification {
    UM_WELCOME_RESULT = 1124,     // welcome page to main window; 0 cancel, non-zero next
    UM_LICENSE_RESULT = 1134,     // licence page to main window; 0 cancel, 1 next
    UM_INFO_RESULT = 1144,        // information page to main window; 0 cancel, 1 next, 2 back
    UM_PAGE_RESULT = 1154,        // install folder page to main window; 0 cancel, 1 install, 2 back
    UM_POST_INSTALL_DONE = 1164,  // post-install thread to main window; none
    UM_COPY_DONE = 1174,          // install worker to progress page, then main window; 1 success or aborted, 0 failure
    UM_FINISH_DONE = 1184,        // finish thread to main window; none
    UM_ROLLBACK_DONE = 1194,      // rollback thread to main window; none
    UM_CLOSE_PROGRESS = 1204,     // main window to progress page; none
    UM_CURRENT_ITEM = 1214,       // install worker to progress page; the item's path
    UM_PROGRESS = 1224,           // install worker to progress page: bytes done; uninstall worker to its dialog: items done
    UM_ACTIVATE_PAGE = 1234,      // anyone to main window: bring the current page to the front; none
    UM_PHASE_FILES = 1244,        // uninstall worker to uninstall dialog, each phase's start; none
    UM_PHASE_FOLDERS = 1254,
    UM_PHASE_SHORTCUTS = 1264,
    UM_PHASE_REGISTRY = 1274,
    UM_PHASE_INI = 1284,
    UM_UNINSTALL_DONE = 1294,     // uninstall worker to uninstall dialog; none
};

#endif
