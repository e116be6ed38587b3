// The process-wide state of a run.
#include "startup/run_state.h"

HINSTANCE gInstance;
char gCaption[kMaxPath] = "Korvane";
char gTitle[kMaxPath];
char gPackagePath[kMaxPath];
ArchiveHandle *gArchive;
char gInstallInfoPath[kMaxPath];
char gEndInstallInfoPath[kMaxPath];
char gUninstallInfoPath[kMaxPath];
char gUninstallBackupPath[kMaxPath];
char gSourceFileListPath[kMaxPath];
char gHandledFileListPath[kMaxPath];
// The explicit initializer is needed because a zero-initialized global would hold 0 rather than
// INVALID_HANDLE_VALUE, and would then look like an open handle.
HANDLE gHandledFileList = INVALID_HANDLE_VALUE;
char gWizardStamp[kMaxPath];
long gUninstallType;
uint8_t *gWizardBitmap;
uint32_t gWizardBitmapSize;
// Being volatile makes each poll on a worker thread read memory again instead of reusing an
// earlier read.
volatile int gAbortInstall;
volatile int gAbortUninstall;
volatile int gRestartNeeded;
int gRestartRequested;
int gInteractive;
int gFullScreen;
int gFinishMode;
HWND gCurrentPage;
