// The uninstall dialog: the five phase rows, the progress bar, Abort and the end screen, with
// the uninstall worker it starts.
#ifndef KORVANE_UI_UNINSTALL_DIALOG_H
#define KORVANE_UI_UNINSTALL_DIALOG_H

// Runs the dialog modally, without owner, until the uninstallation ends: 1 when it ran to its
// end (the user closed the end screen or answered the restart question), 0 when it was
// aborted or the uninstall silent tool refused.
int RunUninstallDialog(void);

#endif
