// Shared-DLL counts, self-registration and type-library registration of miscellaneous files,
// at once or listed in the end-install information for after the restart.
#ifndef KORVANE_INSTALL_REGISTRATION_H
#define KORVANE_INSTALL_REGISTRATION_H

// The key below HKEY_LOCAL_MACHINE that holds the use count of each shared file, one value
// named by the file's full path.
extern const char kSharedDllsKeyPath[];

// Adds this installation to path's SharedDLLs count. A file that was there before this
// installation (existedBefore) without a count counts 1 first, for the program that put it
// there; a file this installation created starts from 0, so that its uninstallation releases it. The count is read by the value's type: decimal text (REG_SZ), REG_DWORD, or
// REG_BINARY of 1 to 4 bytes as a little-endian number, and keeps that type (a binary count is
// written back as 4 bytes); a value of another type or size, or one that cannot be read, counts
// 0 and is written back as REG_DWORD. 1, or 0 when the SharedDLLs key can neither be opened nor
// created.
int RaiseSharedCount(const char *path, int existedBefore);

// Takes this installation off path's SharedDLLs count. The count is read as RaiseSharedCount
// reads it; a value of another type or size, or one that cannot be read, counts 2 and is
// written back as REG_DWORD. A count of exactly 1 deletes the value and answers 1: the file is
// released. Any other count (0 and below too) is written back less 1, as text for REG_SZ, else
// as 4 bytes of the value's type, and the answer is 0; so is it when the key or the value is
// missing.
int DecrementSharedCount(const char *path);

// Loads path and calls its DllRegisterServer. 1, or 0 after the registration error.
int SelfRegister(const char *path);

// Registers path as a type library, with its help folder. 1, or 0 after the registration error.
int RegisterTypeLibrary(const char *path);

// The reverse of the two above, silent: path's DllUnregisterServer, called when it exists (1
// when it answered success); the type library path unregistered under the GUID, version,
// locale and system kind it carries (1 on success). 0 otherwise; nothing is shown.
int UnregisterServer(const char *path);
int UnregisterTypeLibrary(const char *path);

// Lists path in [RegisterServer] or [RegisterTypeLibrary] of the end-install information, for
// the registration after the restart; the result of the settings write.
int ListForSelfRegistration(const char *path);
int ListForTypeLibraryRegistration(const char *path);

// The registration dialog of registration-completion mode: registers every listed file.
void RunRegistrationDialog(void);

#endif
