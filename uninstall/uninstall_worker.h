// The uninstall worker: removes every recorded item, phase by phase, then the registration.
#ifndef KORVANE_UNINSTALL_UNINSTALL_WORKER_H
#define KORVANE_UNINSTALL_UNINSTALL_WORKER_H

#include <windows.h>

// Thread routine, started by the uninstall dialog (gCurrentPage), which receives the phase and
// UM_PROGRESS notifications (sent; the items done since the last, at most every 50 ms and at
// each list's end) and UM_UNINSTALL_DONE (posted). Stops the web services when
// the record asks, runs the uninstall silent tool (a non-zero exit code sets gAbortUninstall
// and ends the worker with nothing removed), removes the Files, Folders, Shortcuts, Registry
// Items and INI Items phases' items from the last recorded to the first (the source files in
// their stored order), testing gAbortUninstall before each, and clears the registration: the
// product's Uninstall key, or with a restart pending the after-restart completion.
DWORD WINAPI UninstallWorker(LPVOID);

#endif
