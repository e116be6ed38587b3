// The install worker: the thread that extracts the package's files while the progress page shows.
#ifndef KORVANE_INSTALL_INSTALL_WORKER_H
#define KORVANE_INSTALL_INSTALL_WORKER_H

#include <windows.h>

// Starts the install worker on a thread of its own (created suspended, resumed at once) and
// answers its handle, or null when no thread was created. Called once per installation, by
// the progress page on the user-interface thread. The worker walks the rest of the archive
// (source files into gInstallDir, then [MiscFile]); it sends the current page (gCurrentPage),
// with SendMessage, UM_CURRENT_ITEM before each [MiscFile] item, before a source file at most
// every 50 ms and always before one that exists, and UM_PROGRESS with the bytes done at most
// every 50 ms (all of them before UM_COPY_DONE), neither once gAbortInstall is set, and polls
// gAbortInstall between files. Its last message is UM_COPY_DONE (1 success or aborted, 0
// failure); after it the worker closes the handle answered here, which the page no longer uses
// once UM_COPY_DONE has arrived. The page may suspend and resume the thread until then. The
// page keeps the byte total itself.
HANDLE StartInstallWorker(void);


#endif
