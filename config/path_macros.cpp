// Path macros and the special folders behind them.
#include "config/path_macros.h"

#include <shlobj.h>
#include <string.h>

#include "config/file_system.h"
#include "config/paths.h"

// Each buffer is one macro's value; the tables below hold pointers to these buffers, so a later
// write to a buffer changes what its macro expands to without rebuilding any table.
char gWindowsDrive[kMaxPath];
char gWindowsDir[kMaxPath];
char gSystemDir[kMaxPath];
char gProgramFilesDir[kMaxPath];
char gCommonFilesDir[kMaxPath];
char gInstallDrive[kMaxPath];
char gInstallDir[kMaxPath];
char gSourceDrive[kMaxPath];
char gSourceFolder[kMaxPath];
char gTempDir[kMaxPath];
char gWorkFolder[kMaxPath];
char gDesktopDir[kMaxPath];
char gStartMenuDir[kMaxPath];
char gProgramMenuDir[kMaxPath];
char gStartupMenuDir[kMaxPath];
char gQuickLaunchDir[kMaxPath];
char gSendToDir[kMaxPath];

struct Macro {
    const char *name;
    const char *value;
};

// The folder macros, in expansion order; each of them makes ExpandPathMacros answer non-zero.
static const Macro kFolderMacros[] = {
    {"{WinDrive}", gWindowsDrive},         {"{WinDir}", gWindowsDir},
    {"{WinSysDir}", gSystemDir},           {"{ProgramFiles}", gProgramFilesDir},
    {"{CommonFiles}", gCommonFilesDir},    {"{InstallDrive}", gInstallDrive},
    {"{InstallDir}", gInstallDir},         {"{InstallFileDrive}", gSourceDrive},
    {"{InstallFileDir}", gSourceFolder},   {"{TempDir}", gTempDir},
    {"{UserTempDir}", gWorkFolder},
};

// These six are expanded by ExpandShellFolderMacros and again inside ExpandPathMacros, but their
// occurrence never counts toward ExpandPathMacros' answer.
static const Macro kShellFolderMacros[] = {
    {"{DeskTop}", gDesktopDir},         {"{StartMenu}", gStartMenuDir},   {"{ProgramMenu}", gProgramMenuDir},
    {"{StartupMenu}", gStartupMenuDir}, {"{QuickLaunch}", gQuickLaunchDir}, {"{SendTo}", gSendToDir},
};

static const char kCurrentVersionKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion";

int ReplaceMacro(char *text, const char *macro, const char *value)
{
    // The scan runs over this copy because text is rebuilt from empty while it is read; the copy
    // already cuts text at 259 characters.
    char copy[kMaxPath] = "";
    AppendBounded(sizeof copy, copy, text);
    text[0] = '\0';

    char trimmed[kMaxPath] = "";
    // The trimmed value serves only to see whether it ends with a backslash; the untrimmed value
    // is what goes into text.
    TrimRight(AppendBounded(sizeof trimmed, trimmed, value));
    size_t valueLength = strlen(trimmed);
    int valueEndsWithBackslash = valueLength > 0 && trimmed[valueLength - 1] == '\\';

    size_t macroLength = strlen(macro);
    int found = 0;
    char *position = copy;
    char *hit;
    while ((hit = strstr(position, macro)) != NULL) {
        found = 1;
        *hit = '\0';
        AppendBounded(kMaxPath, text, position);
        AppendBounded(kMaxPath, text, value);
        position = hit + macroLength;
        // Avoids a doubled separator: with value C:\App\, text {InstallDir}\bin becomes C:\App\bin
        // rather than C:\App\\bin.
        if (valueEndsWithBackslash && *position == '\\') position++;
    }
    // The tail after the last hit; with no hit this restores the whole copy.
    AppendBounded(kMaxPath, text, position);
    return found;
}

void ExpandShellFolderMacros(char *text)
{
    if (IsBlank(text)) return;
    for (const Macro &macro : kShellFolderMacros) ReplaceMacro(text, macro.name, macro.value);
}

int ExpandPathMacros(char *text)
{
    if (IsBlank(text)) return 0;
    int found = 0;
    // OR-ing keeps the answer non-zero once any folder macro has matched, even when later ones do
    // not.
    for (const Macro &macro : kFolderMacros) found |= ReplaceMacro(text, macro.name, macro.value);

    SYSTEMTIME now;
    GetLocalTime(&now);
    char date[16];
    // Zero-padded year, month and day joined by hyphens, from the local clock at the moment of
    // expansion.
    wsprintfA(date, "%04d-%02d-%02d", now.wYear, now.wMonth, now.wDay);
    ReplaceMacro(text, "{WinIni}", "");
    ReplaceMacro(text, "{InstallDate}", date);
    ExpandShellFolderMacros(text);
    // The escapes run last so the braces they produce cannot start a macro: {{}WinDir} has no
    // {WinDir} inside it, survives the folder pass, and only then becomes the literal text
    // {WinDir}.
    ReplaceMacro(text, "{{}", "{");
    ReplaceMacro(text, "{}}", "}");
    return found;
}

// Creates every missing level of folder; failures are left to whoever uses it.
static void CreateFolder(const char *folder)
{
    if (!FolderExists(folder)) {
        // Each call creates one level and returns non-NULL; the loop ends when nothing is left or
        // a creation fails, and which of the two it was is not checked.
        for (char *level = CreatePathLevels(folder); level; level = CreatePathLevels(NULL)) {
        }
    }
}

// Reads valueName of kCurrentVersionKey, else joins the fallback; creates the folder (one level).
static void FindFilesFolder(const char *valueName, const char *fallbackBase, const char *fallbackName, char *folder)
{
    HKEY key;
    int found = 0;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kCurrentVersionKey, 0, KEY_QUERY_VALUE, &key) == ERROR_SUCCESS) {
        // ReadRegistryString leaves folder empty on failure, and a REG_EXPAND_SZ value is kept
        // unexpanded.
        found = ReadRegistryString(key, valueName, folder, kMaxPath);
        RegCloseKey(key);
    }
    if (!found) {
        folder[0] = '\0';
        AppendBounded(kMaxPath, folder, JoinPath(fallbackBase, fallbackName));
    }
    // CreateDirectoryA makes only the last level; when a parent is missing it fails and the
    // failure is ignored.
    if (!FolderExists(folder)) CreateDirectoryA(folder, NULL);
}

void FindProgramFilesFolder(void)
{
    FindFilesFolder("ProgramFilesDir", gWindowsDrive, "Program Files", gProgramFilesDir);
}

void FindCommonFilesFolder(void)
{
    // Its fallback is built on gProgramFilesDir, so FindProgramFilesFolder must run first.
    FindFilesFolder("CommonFilesDir", gProgramFilesDir, "Common Files", gCommonFilesDir);
}

// 1 when folder, with one trailing backslash removed, is not blank (the copy is normalised in place).
static int UsableFolderText(char *folder)
{
    // This edits the caller's buffer, so a usable folder also loses its trailing backslash.
    RemoveTrailingBackslash(folder);
    return !IsBlank(folder);
}

int FindTempFolder(char *folder)
{
    // The NULL entry marks the last round, which takes gWindowsDir instead of an environment
    // variable.
    static const char *const kVariables[] = {"TEMP", "TMP", NULL};
    for (const char *const *variable = kVariables;; variable++) {
        folder[0] = '\0';
        if (*variable) {
            DWORD length = GetEnvironmentVariableA(*variable, folder, kMaxPath);
            // Zero means the variable is unset; a length of kMaxPath or more means the buffer was
            // too small and holds no value; both count as empty.
            if (length == 0 || length >= kMaxPath) folder[0] = '\0';
        } else {
            AppendBounded(kMaxPath, folder, gWindowsDir);
        }
        if (UsableFolderText(folder)) {
            CreateFolder(folder);
            if (FolderExists(folder)) return 1;
        }
        // Stop after the Windows-folder round; an earlier round that fails goes on to the next
        // variable.
        if (!*variable) break;
    }
    folder[0] = '\0';
    return 0;
}

int FindShellFolder(int csidl, const char *valueName, char *folder)
{
    folder[0] = '\0';
    LPITEMIDLIST items = NULL;
    if (SUCCEEDED(SHGetSpecialFolderLocation(NULL, csidl, &items)) && items) {
        // A shell folder with no file-system path gives no text here, which sends the search to
        // the registry.
        if (!SHGetPathFromIDListA(items, folder)) folder[0] = '\0';
        CoTaskMemFree(items);
    }
    if (!UsableFolderText(folder)) {
        folder[0] = '\0';
        HKEY key;
        if (RegOpenKeyExA(HKEY_CURRENT_USER, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders",
                          0, KEY_QUERY_VALUE, &key) == ERROR_SUCCESS) {
            ReadRegistryString(key, valueName, folder, kMaxPath);
            RegCloseKey(key);
        }
        if (!UsableFolderText(folder)) {
            folder[0] = '\0';
            return 0;
        }
    }
    // The answer is 1 even when creating the folder failed.
    CreateFolder(folder);
    return 1;
}

void FindQuickLaunchFolder(void)
{
    char appData[kMaxPath];
    if (!FindShellFolder(CSIDL_APPDATA, "AppData", appData)) {
        appData[0] = '\0';
        AppendBounded(sizeof appData, appData, JoinPath(gWindowsDir, "Application Data"));
    }
    gQuickLaunchDir[0] = '\0';
    // With appData D:\Data this gives D:\Data\Microsoft\Internet Explorer\Quick Launch.
    AppendBounded(kMaxPath, gQuickLaunchDir, JoinPath(appData, "Microsoft\\Internet Explorer\\Quick Launch"));
    CreateFolder(gQuickLaunchDir);
}

int FindSpecialFolders(void)
{
    FindProgramFilesFolder();
    FindCommonFilesFolder();
    // On failure the shell folders are not searched, so their buffers stay empty.
    if (!FindTempFolder(gTempDir)) return 0;
    // Results are ignored: a shell folder that is not found leaves its buffer empty, and its macro
    // then expands to nothing.
    FindShellFolder(CSIDL_DESKTOP, "Desktop", gDesktopDir);
    FindShellFolder(CSIDL_STARTMENU, "Start Menu", gStartMenuDir);
    FindShellFolder(CSIDL_PROGRAMS, "Programs", gProgramMenuDir);
    FindShellFolder(CSIDL_STARTUP, "Startup", gStartupMenuDir);
    FindQuickLaunchFolder();
    FindShellFolder(CSIDL_SENDTO, "SendTo", gSendToDir);
    return 1;
}
