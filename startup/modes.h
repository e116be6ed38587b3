// The run modes of the module; each answers the process exit code (0, or -1 for a failure).
#ifndef KORVANE_STARTUP_MODES_H
#define KORVANE_STARTUP_MODES_H

// Anything but a known switch: copies the module image out of the Package and starts it.
int RunPackageMode(void);

// "-I" + package path: the wizard.
int RunInstallMode(const char *packagePath);

// Shows a message box without owner, with the current caption; the message table's text in
// the current language.
void ShowStartupMessage(int message, unsigned icon);

#endif
