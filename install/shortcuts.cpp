// Shortcut items: shell links made through IShellLinkA and IPersistFile, with their records.
#include "install/shortcuts.h"

#include <windows.h>
#include <shlobj.h>
#include <string.h>

#include "config/file_system.h"
#include "config/install_record.h"
#include "config/path_macros.h"
#include "config/paths.h"
#include "config/settings.h"
#include "startup/run_state.h"

// Defined here so that the module needs no uuid library.
static const GUID kClsidShellLink = {0x00021401, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
static const GUID kIidShellLinkA = {0x000214EE, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
static const GUID kIidPersistFile = {0x0000010B, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

// Holds the raw text of the item last read; every ReadListItem call overwrites it and the fields
// below.
static char gItemValue[1560];
// Room for up to six fields plus the rest, so count must stay at most 6, as the [Registry] items
// use.
static char gItemFields[7][kMaxPath];

char (*ReadListItem(const char *section, int number, int count, int size))[kMaxPath]
{
    char key[32];
    wsprintfA(key, "%s%d", section, number);
    if (!SettingsReadString(section, key, NULL, gItemValue, size, gInstallInfoPath)) return NULL;
    NextField(gItemFields[0], gItemValue);
    for (int i = 1; i < count; i++) NextField(gItemFields[i], NULL);
    const char *rest = gItemValue;
    // Skips count commas to find the rest; with fewer commas rest ends null and the last row is
    // empty. Example: "a,b,c" with count 2 gives rest "c"; with count 5 it gives "".
    for (int i = 0; i < count && rest; i++) {
        rest = strchr(rest, ',');
        if (rest) rest++;
    }
    lstrcpynA(gItemFields[count], rest ? rest : "", kMaxPath);
    return gItemFields;
}

int CreateShortcut(char *folder, char *name, const char *target, const char *arguments, const char *workingFolder,
                   const char *iconFile, int iconIndex)
{
    IShellLinkA *link;
    // Fails, and the item with it, when COM is not initialised on this thread.
    if (FAILED(CoCreateInstance(kClsidShellLink, NULL, CLSCTX_INPROC_SERVER, kIidShellLinkA, (void **)&link))) return 0;
    // Room for folder, backslash, name and ".LNK" with both parts at most kMaxPath.
    char path[2 * kMaxPath + 8];
    wsprintfA(path, "%s\\%s.LNK", StripTrailingBackslashes(folder), StripBackslashes(name));
    link->SetPath(target);
    link->SetArguments(arguments);
    link->SetWorkingDirectory(workingFolder);
    if (!IsBlank(iconFile)) link->SetIconLocation(iconFile, iconIndex);
    int saved = 0;
    IPersistFile *file;
    if (SUCCEEDED(link->QueryInterface(kIidPersistFile, (void **)&file))) {
        WCHAR widePath[2 * kMaxPath];
        MultiByteToWideChar(CP_ACP, 0, path, -1, widePath, 2 * kMaxPath);
        widePath[2 * kMaxPath - 1] = 0;
        saved = SUCCEEDED(file->Save(widePath, TRUE));
        file->Release();
    }
    link->Release();
    return saved;
}

void RecordShellFolderLevels(const char *folder)
{
    char levels[kMaxPath], level[kMaxPath];
    lstrcpynA(levels, folder, kMaxPath);
    AddTrailingBackslash(levels);
    // The first component is skipped and the trailing backslash ends the last level. Example:
    // "{ProgramMenu}\A\B\" yields "{ProgramMenu}\A", then "{ProgramMenu}\A\B".
    char *cut = strchr(levels, '\\');
    while (cut && (cut = strchr(cut + 1, '\\'))) {
        // Copies cut - levels characters plus the terminating null, so the level ends just before
        // the backslash.
        lstrcpynA(level, levels, cut - levels + 1);
        ExpandShellFolderMacros(level);
        RecordInstalledItem("ShellFolder", NULL, level);
    }
}

int InstallShortcuts(void)
{
    int ok = 1;
    char (*item)[kMaxPath];
    for (int number = 1; (item = ReadListItem("Shortcut", number, 5, 1560)); number++) {
        char *name = item[0], *target = item[1], *folder = item[2], *working = item[3], *icon = item[4],
             *arguments = item[5];
        // Runs before folder is changed in place, since the record expands the macros itself.
        RecordShellFolderLevels(folder);
        RemoveTrailingBackslash(folder);
        ExpandPathMacros(target);
        ExpandShellFolderMacros(folder);
        ExpandPathMacros(arguments);
        ExpandPathMacros(working);
        ExpandPathMacros(icon);
        ExpandPathMacros(arguments);
        for (char *level = CreatePathLevels(folder); level; level = CreatePathLevels(NULL)) {
        }
        // A failed shortcut is not recorded, and the remaining items are still tried.
        if (!CreateShortcut(folder, name, target, arguments, working, icon, 0)) {
            ok = 0;
            continue;
        }
        char path[kMaxPath];
        // folder and name are already stripped by CreateShortcut; four characters are left free
        // for the extension.
        lstrcpynA(path, JoinPath(folder, name), kMaxPath - 4);
        char *end = path + lstrlenA(path);
        lstrcpyA(end, ".LNK");
        // The record names the .PIF file when no .LNK file exists.
        if (!FileExists(path)) lstrcpyA(end, ".PIF");
        RecordInstalledItem("Shortcut", NULL, path);
    }
    return ok;
}
