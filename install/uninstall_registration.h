// Registration of the uninstaller (the Uninstall key, the uninstall shortcut, the place of the
// uninstall information) and the end-install information handed to the finish of the run.
#ifndef KORVANE_INSTALL_UNINSTALL_REGISTRATION_H
#define KORVANE_INSTALL_UNINSTALL_REGISTRATION_H

// Below HKEY_LOCAL_MACHINE: the key of the products' uninstall entries (each product's key is
// named by its Title) and the key of the commands run once at the next start of Windows.
extern const char kUninstallKeyPath[];
extern const char kRunOnceKeyPath[];

// The path of the product's Uninstall key (kUninstallKeyPath, a backslash, gTitle) in key, a
// buffer of 520 bytes: 1, or 0 for a blank Title, which names no product key.
int ProductUninstallKey(char *key);

// Delete the RunOnce value and the Uninstall key that an earlier installation of the same
// Title left. Nothing happens for a blank Title: the RunOnce key's unnamed value and the
// Uninstall key itself are never touched.
void ClearPreviousRunOnceValue(void);
void ClearPreviousUninstallKey(void);

// Chooses gUninstallInfoPath in the install folder, writes the Uninstall key and creates the
// uninstall shortcut as [Uninstall] asks. 1 success or nothing asked; 0 when a write or the
// shortcut failed, or the Title is blank (no key can be named for it).
int RegisterUninstaller(void);

// Writes the end-install information; with a restart pending also the RunOnce entry and a
// copy of the wizard bitmap. 1, or 0 when the RunOnce entry (or a blank Title, which cannot
// name one) or the bitmap copy failed.
int WriteEndInstallInfo(void);

// For an uninstallation that waits for the restart: the RunOnce value named Title starts
// KVinst28.exe in the Windows folder with "-u" and the Title, and the product's Uninstall key
// loses DisplayName and UninstallString (it leaves the list of installed programs, and
// keeps the folder record for the completion). Nothing for a blank Title.
void DeferUninstallKeyRemoval(void);

#endif
