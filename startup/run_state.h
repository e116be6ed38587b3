// The process-wide state of a run: caption, title, flags, the current page, the Package's
// archive and the texts and files every mode shares.
#ifndef KORVANE_STARTUP_RUN_STATE_H
#define KORVANE_STARTUP_RUN_STATE_H

#include <windows.h>
#include <stdint.h>

#include "archive/reader.h"
#include "config/text.h"

extern HINSTANCE gInstance;              // start-up; read by the windows and dialogs
extern char gCaption[kMaxPath];          // "Korvane", then the mode's caption; every message box
extern char gTitle[kMaxPath];            // [General] Title, the uninstall header's or -u's title
extern char gPackagePath[kMaxPath];      // install mode: the Package (first volume)
extern ArchiveHandle *gArchive;          // install mode: the Package's archive, opened and closed by start-up
extern char gInstallInfoPath[kMaxPath];  // work file of the install information (KVII)
extern char gEndInstallInfoPath[kMaxPath];  // end-install information: work file name or -i/~i argument
extern char gUninstallInfoPath[kMaxPath];   // install: where the uninstall information goes; uninstall: the file named on the command line
extern char gUninstallBackupPath[kMaxPath]; // uninstall mode: work file name the uninstall information is moved to
extern char gSourceFileListPath[kMaxPath];  // work file of the SourceFileList (its handle: gSourceFileList)
extern char gHandledFileListPath[kMaxPath]; // uninstall mode: work file of the files already dealt with
extern HANDLE gHandledFileList;             // its handle, open for reading and writing; INVALID_HANDLE_VALUE when none
extern char gWizardStamp[kMaxPath];         // [Window] WizardStamp, shown on the wizard pages
extern long gUninstallType;                 // uninstall mode: [General] UninstallType of the InstallRecord
extern uint8_t *gWizardBitmap;              // the wizard bitmap (KVWB) on the heap, or null
extern uint32_t gWizardBitmapSize;

// Abort flags, polled by the workers; once set, no message box is shown. Written by the
// pages (the user's Abort), the volume prompt's Cancel and a failed copy.
extern volatile int gAbortInstall;
extern volatile int gAbortUninstall;

// Set from [General] NeedRestart by the install worker, and whenever a file replacement or
// deletion is deferred to the restart; decides deferred registration and the restart question.
extern volatile int gRestartNeeded;
extern int gRestartRequested;    // the user agreed to restart; acted on at the end of the run
extern int gInteractive;         // set once the main window shows; extraction errors then get a box
extern int gFullScreen;          // [Background] Header present
extern int gFinishMode;          // finish mode: no main window exists

// The one wizard page or uninstall dialog that exists, or null: owner of the workers'
// message boxes and receiver of their notifications. Written by the main window and dialogs.
extern HWND gCurrentPage;

#endif
