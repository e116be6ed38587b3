// The rollback of an aborted installation.
#ifndef KORVANE_UNINSTALL_ROLLBACK_H
#define KORVANE_UNINSTALL_ROLLBACK_H

// Starts the rollback on a thread of its own (created suspended and resumed at once; when no
// thread can be made it runs on the calling thread). Called once, by the main window on the
// user-interface thread, after the install worker ended with gAbortInstall set. The rollback
// undoes what the copy phase and the install folder page recorded, in the InstallRecord and
// SourceFileList still being written: it runs the progress bar down to empty, deletes the
// source files the installation created (never one that replaced an existing file), releases
// and deletes the miscellaneous files it created (never one that was there before), removes
// the recorded folders (no sweep), clears gRestartNeeded, restarts the web services this run
// stopped and posts UM_ROLLBACK_DONE to gMainWindow. The thread closes its own handle.
void StartRollback(void);

#endif
