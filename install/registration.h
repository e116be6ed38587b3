// Shared-DLL counts, self-registration and type-library registration of miscellaneous files,
// at once or listed in the end-install information for after the restart.
#ifndef KORVANE_INSTALL_REGISTRATION_H
#define KORVANE_INSTALL_REGISTRATION_H

// Adds this installation to path's SharedDLLs count (a file already there without a count
// counts 1 first). 1, or 0 when the SharedDLLs key can neither be opened nor created.
int RaiseSharedCount(const char *path);

// Loads path and calls its DllRegisterServer. 1, or 0 after the registration error.
int SelfRegister(const char *path);

// Registers path as a type library, with its help folder. 1, or 0 after the registration error.
int RegisterTypeLibrary(const char *path);

// Lists path in [RegisterServer] or [RegisterTypeLibrary] of the end-install information, for
// the registration after the restart; the result of the settings write.
int ListForSelfRegistration(const char *path);
int ListForTypeLibraryRegistration(const char *path);

// The registration dialog of registration-completion mode: registers every listed file.
void RunRegistrationDialog(void);

#endif
