// The run modes of the module; each answers the process exit code (0, or -1 for a failure).
#ifndef KORVANE_STARTUP_MODES_H
#define KORVANE_STARTUP_MODES_H

// Anything but a known switch: copies the module image out of the Package and starts it.
int RunPackageMode(void);

// "-I" + package path: the wizard.
int RunInstallMode(const char *packagePath);

// "-i" + end-install information: registers what waited for the restart, then starts finish mode.
int RunRegistrationMode(const char *endInstallInfo);

// "~i" + end-install information: the finish page and its actions after a restart.
int RunFinishMode(const char *endInstallInfo);

// "-U" + uninstall information: asks, then runs the uninstall dialog over the installation.
int RunUninstallMode(const char *uninstallInfo);

// "-u" + Title: after the restart, removes the folders an uninstallation left and its key.
int RunUninstallCompletionMode(const char *title);

// Finds the Windows folder (gWindowsDir) and, on the 9x family, deletes the copy of
// WININIT.INI that Windows left there after carrying it out.
void DeleteWininitBackup(void);

// Reads Title and Language from the settings file and makes the installation caption,
// "Installation of %s" in that language, cut at 259 characters.
void ReadInstallCaption(const char *file);

// Shows a message box without owner, with the current caption; the message table's text in
// the current language.
void ShowStartupMessage(int message, unsigned icon);

#endif
