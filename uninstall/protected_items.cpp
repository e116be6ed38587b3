// The folders and registry keys that removals leave alone.
#include "uninstall/protected_items.h"

#include <windows.h>
#include <string.h>

#include "config/path_macros.h"
#include "config/paths.h"
#include "config/text.h"
#include "install/registration.h"
#include "install/uninstall_registration.h"

// Folders found by the path macros.
static const char *const kMacroFolders[] = {
    gWindowsDir,   gSystemDir,       gProgramFilesDir, gCommonFilesDir, gTempDir,  gDesktopDir,
    gStartMenuDir, gProgramMenuDir,  gStartupMenuDir,  gQuickLaunchDir, gSendToDir,
};

// Environment variables that name folders of the system or of the user profiles.
static const char *const kFolderVariables[] = {"USERPROFILE", "ALLUSERSPROFILE", "PUBLIC", "TEMP", "TMP"};

// The folders SystemFolder asks the system for before the variables, and all protected folders.
enum {
    kAskedFolders = 3,
    kMacroFolderCount = sizeof kMacroFolders / sizeof kMacroFolders[0],
    kProtectedCount = kMacroFolderCount + kAskedFolders + sizeof kFolderVariables / sizeof kFolderVariables[0],
};

// The protected folders' forms while HoldProtectedFolders holds them.
static char gHeldForms[kProtectedCount][kMaxPath];
static int gFormsHeld;

// 1 when outer is inner or one of inner's parents: inner starts with outer, ignoring case, and
// goes on with a backslash or ends there.
static int Contains(const char *outer, const char *inner)
{
    int length = lstrlenA(outer);
    return length && lstrlenA(inner) >= length &&
           CompareStringA(LOCALE_SYSTEM_DEFAULT, NORM_IGNORECASE, outer, length, inner, length) == CSTR_EQUAL &&
           (inner[length] == '\0' || inner[length] == '\\');
}

// path in its full form without a trailing backslash (a root keeps it), then with its longest
// leading part that exists in short (8.3) form, in out (kMaxPath bytes). 0 when the path cannot
// be made full within kMaxPath - 1 characters.
static int Canonical(const char *path, char *out)
{
    char full[kMaxPath];
    DWORD length = GetFullPathNameA(path, kMaxPath, full, NULL);
    if (!length || length >= kMaxPath) return 0;
    RemoveTrailingBackslash(full);
    // Cut at the end, then just after each backslash going back: the part before the cut is
    // shortened when it exists, the rest follows as it is.
    size_t cut = strlen(full);
    for (;;) {
        char kept = full[cut];
        full[cut] = '\0';
        length = GetShortPathNameA(full, out, kMaxPath);
        full[cut] = kept;
        if (length && length < kMaxPath) break;
        if (cut) cut--;
        while (cut && full[cut - 1] != '\\') cut--;
        if (!cut) {
            out[0] = '\0';
            break;
        }
    }
    size_t shortLength = strlen(out);
    if (full[cut] && shortLength && out[shortLength - 1] != '\\') AppendBounded(kMaxPath, out, "\\");
    AppendBounded(kMaxPath, out, full + cut);
    return 1;
}

int IsReachedThroughLink(const char *folder)
{
    char full[kMaxPath];
    DWORD length = GetFullPathNameA(folder, kMaxPath, full, NULL);
    if (!length || length >= kMaxPath) return 1;
    size_t root = strlen(DrivePart(full));
    for (size_t cut = length; cut > root; cut--) {
        if (full[cut] != '\0' && full[cut] != '\\') continue;
        char kept = full[cut];
        full[cut] = '\0';
        DWORD attributes = GetFileAttributesA(full);
        full[cut] = kept;
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT)) return 1;
    }
    return 0;
}

// Folder number index that the system names (Windows, system, TEMP, then the variables) in
// folder (kMaxPath bytes): 1, with an empty folder when it has none; 0 past the last.
static int SystemFolder(int index, char *folder)
{
    DWORD length;
    if (index == 0) length = GetWindowsDirectoryA(folder, kMaxPath);
    else if (index == 1) length = GetSystemDirectoryA(folder, kMaxPath);
    else if (index == 2) length = GetTempPathA(kMaxPath, folder);
    else if (index - kAskedFolders < (int)(sizeof kFolderVariables / sizeof kFolderVariables[0]))
        length = GetEnvironmentVariableA(kFolderVariables[index - kAskedFolders], folder, kMaxPath);
    else return 0;
    if (length >= kMaxPath) length = 0;
    folder[length] = '\0';
    return 1;
}

// The Canonical form of protected folder number index (the macro folders, then the system's)
// in form (kMaxPath bytes), empty, which covers nothing, for a blank folder or one that cannot
// be made full: 1, or 0 past the last.
static int ProtectedForm(int index, char *form)
{
    char system[kMaxPath];
    const char *folder = system;
    if (index < kMacroFolderCount) folder = kMacroFolders[index];
    else if (!SystemFolder(index - kMacroFolderCount, system)) return 0;
    form[0] = '\0';
    if (!IsBlank(folder)) Canonical(folder, form);
    return 1;
}

void HoldProtectedFolders(int hold)
{
    for (int index = 0; hold && index < kProtectedCount; index++) ProtectedForm(index, gHeldForms[index]);
    gFormsHeld = hold;
}

int IsProtectedFolder(const char *folder)
{
    char candidate[kMaxPath], form[kMaxPath];
    // C:name is relative to the drive's current folder, which the removal itself changes.
    const char *text = folder + strspn(folder, " \t");
    if (!IsAbsolutePath(text) || (text[1] == ':' && text[2] != '\\') || !Canonical(text, candidate)) return 1;
    if (candidate[0] == '\\' && candidate[1] == '\\' && (candidate[2] == '?' || candidate[2] == '.')) return 1;
    if (!*FileNamePart(candidate)) return 1;
    // A protected folder covers the candidate when the candidate is it or contains it.
    for (int index = 0; gFormsHeld ? index < kProtectedCount : ProtectedForm(index, form); index++) {
        if (Contains(candidate, gFormsHeld ? gHeldForms[index] : form)) return 1;
    }
    return 0;
}

// Keys of the system that products add their own keys below: each is kept, with every key
// above it, below any root. The class keys are named as HKEY_CLASSES_ROOT shows them, where a
// product's file types sit right below the root.
static const char *const kSystemKeys[] = {
    kUninstallKeyPath,
    kRunOnceKeyPath,
    kSharedDllsKeyPath,
    "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run",
    "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths",
    "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer",
    "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Policies",
    "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Winlogon",
    "SOFTWARE\\Policies\\Microsoft",
    "SOFTWARE\\Classes\\CLSID",
    "SOFTWARE\\Classes\\Interface",
    "SOFTWARE\\Classes\\TypeLib",
    "SOFTWARE\\Classes\\AppID",
    "SYSTEM\\CurrentControlSet\\Services",
    "SYSTEM\\CurrentControlSet\\Control",
    "CLSID",
    "Interface",
    "TypeLib",
    "AppID",
    "*",
    "Directory",
    "Folder",
};

int IsProtectedKey(HKEY root, const char *subkey)
{
    char name[kMaxPath];
    name[0] = '\0';
    StripBackslashes(AppendBounded(sizeof name, name, subkey));
    if (!name[0] || (root != HKEY_CLASSES_ROOT && !strchr(name, '\\'))) return 1;
    for (const char *key : kSystemKeys) {
        if (Contains(name, key)) return 1;
    }
    return 0;
}
