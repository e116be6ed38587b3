// The uninstaller's registration and the end-install information.
#include "install/uninstall_registration.h"

#include <windows.h>

#include "config/file_system.h"
#include "config/install_record.h"
#include "config/path_macros.h"
#include "config/paths.h"
#include "config/settings.h"
#include "install/shortcuts.h"
#include "startup/run_state.h"
#include "startup/system_services.h"
#include "ui/message_table.h"

const char kUninstallKeyPath[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
const char kRunOnceKeyPath[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\RunOnce";
static const char kUninstall[] = "Uninstall";

int ProductUninstallKey(char *key)
{
    // A blank Title returns 0 before key is written, so callers must check the result and not the
    // buffer.
    if (IsBlank(gTitle)) return 0;
    key[0] = '\0';
    // Each append is bounded by the 520-byte buffer; for Title Foo the result is
    // SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall\Foo.
    AppendBounded(520, key, kUninstallKeyPath);
    AppendBounded(520, key, "\\");
    AppendBounded(520, key, gTitle);
    return 1;
}

void ClearPreviousRunOnceValue(void)
{
    HKEY key;
    // KEY_SET_VALUE is enough for RegDeleteValueA, and the blank check comes first so a blank
    // Title never reaches the delete.
    if (IsBlank(gTitle) || RegOpenKeyExA(HKEY_LOCAL_MACHINE, kRunOnceKeyPath, 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS) return;
    RegDeleteValueA(key, gTitle);
    RegCloseKey(key);
}

void ClearPreviousUninstallKey(void)
{
    char key[520];
    if (ProductUninstallKey(key)) RegDeleteKeyA(HKEY_LOCAL_MACHINE, key);
}

// The module in the Windows folder, as the uninstall entries start it.
static const char *ModulePath(void)
{
    return JoinPath(gWindowsDir, "KVinst28.exe");
}

static int SetString(HKEY key, const char *name, const char *value)
{
    // The byte count includes the terminating null, which REG_SZ data is stored with.
    return RegSetValueExA(key, name, 0, REG_SZ, (const BYTE *)value, lstrlenA(value) + 1) == ERROR_SUCCESS;
}

// The Uninstall key with DisplayName and UninstallString; 1 or 0.
static int WriteUninstallKey(const char *displayName)
{
    char path[520], command[520];
    HKEY key;
    // RegCreateKeyExA opens the key when it already exists, so a reinstall of the same Title
    // overwrites the two values in place.
    if (!ProductUninstallKey(path) ||
        RegCreateKeyExA(HKEY_LOCAL_MACHINE, path, 0, NULL, 0, KEY_SET_VALUE, NULL, &key, NULL) != ERROR_SUCCESS) {
        return 0;
    }
    lstrcpynA(command, ModulePath(), kMaxPath);
    QuotePath(command);
    // No blank follows -U because the entry point takes the argument from the third character on:
    // the command reads like "C:\WINDOWS\KVinst28.exe" -UC:\App\KVU1.inf, and RunUninstallMode
    // gets C:\App\KVU1.inf.
    AppendBounded(sizeof command, command, " -U");
    AppendBounded(sizeof command, command, gUninstallInfoPath);
    // && stops at the first failed write, so a failed DisplayName leaves UninstallString
    // unwritten.
    int ok = SetString(key, "DisplayName", displayName) && SetString(key, "UninstallString", command);
    RegCloseKey(key);
    return ok;
}

// The uninstall shortcut named by "folder,name"; 1 or 0.
static int MakeUninstallShortcut(const char *value)
{
    char folder[kMaxPath], name[kMaxPath], arguments[kMaxPath] = "-U", module[kMaxPath];
    // NextField with NULL continues in the same string, so "Apps\Tools,Remove Tools" gives folder
    // Apps\Tools and name Remove Tools.
    NextField(folder, value);
    NextField(name, NULL);
    RecordShellFolderLevels(folder);
    RemoveTrailingBackslash(folder);
    ExpandShellFolderMacros(folder);
    for (char *level = CreatePathLevels(folder); level; level = CreatePathLevels(NULL)) {
    }
    // Same form as the Uninstall key's command: -U directly followed by the uninstall information
    // path.
    AppendBounded(sizeof arguments, arguments, gUninstallInfoPath);
    lstrcpynA(module, ModulePath(), kMaxPath);
    if (!CreateShortcut(folder, name, module, arguments, "", module, 1)) return 0;
    char link[kMaxPath];
    lstrcpynA(link, JoinPath(folder, name), kMaxPath);
    // The file name with .LNK is recorded as a Shortcut item, so the installation record lists the
    // shortcut's file.
    AppendBounded(sizeof link, link, ".LNK");
    RecordInstalledItem("Shortcut", NULL, link);
    return 1;
}

int RegisterUninstaller(void)
{
    // One buffer serves both reads; each value is used up by the registry write or the shortcut
    // before the second read overwrites it.
    static char value[1560];
    int panel = SettingsKeyExists(kUninstall, "CPLUninstallName", gInstallInfoPath);
    int shortcut = SettingsKeyExists(kUninstall, "UninstallShortcutName", gInstallInfoPath);
    // With neither key present nothing is registered and gUninstallInfoPath is left as it was.
    if (!panel && !shortcut) return 1;

    char name[kMaxPath];
    // With 0 as its number GetTempFileNameA creates an empty file of a unique KVU name in the
    // install folder; it is deleted at once and only the name, its extension changed to .inf,
    // becomes gUninstallInfoPath.
    if (GetTempFileNameA(gInstallDir, "KVU", 0, name)) DeleteFileA(name);
    else name[0] = '\0';
    ReplaceExtension(name, ".inf");
    lstrcpynA(gUninstallInfoPath, name, kMaxPath);

    char number[16];
    wsprintfA(number, "%ld", SettingsReadInt(kUninstall, "UninstallType", 0, gInstallInfoPath));
    // The uninstall type goes into the record as decimal text under General, with 0 when
    // [Uninstall] has none.
    RecordInstalledItem("General", "UninstallType", number);

    int ok = 1;
    if (panel) {
        SettingsReadString(kUninstall, "CPLUninstallName", "", value, sizeof value, gInstallInfoPath);
        ok = WriteUninstallKey(value);
    }
    if (shortcut) {
        SettingsReadString(kUninstall, "UninstallShortcutName", "", value, sizeof value, gInstallInfoPath);
        // The shortcut call stands before && so it is attempted even when the key failed, and
        // either failure makes the result 0.
        ok = MakeUninstallShortcut(value) && ok;
    }
    return ok;
}

// Copies [section] key of the install information, expanded, to the end-install information,
// with its allow flag; 1 when the key is present.
static int CopyExpanded(const char *section, const char *key, const char *allowKey)
{
    char value[kMaxPath];
    // With a NULL default a missing key ends here with 0, and neither the value nor its allow flag
    // is copied.
    if (!SettingsReadString(section, key, NULL, value, kMaxPath, gInstallInfoPath)) return 0;
    ExpandPathMacros(value);
    SettingsWriteString(section, key, value, gEndInstallInfoPath);
    // The allow flag is written as 1 when the install information lacks it.
    SettingsWriteBool(section, allowKey, SettingsReadBool(section, allowKey, 1, gInstallInfoPath), gEndInstallInfoPath);
    return 1;
}

// Sets the RunOnce value named Title to the quoted module, option and argument; 1 or 0.
static int WriteRunOnce(const char *module, const char *option, const char *argument)
{
    HKEY key;
    if (IsBlank(gTitle) ||
        RegCreateKeyExA(HKEY_LOCAL_MACHINE, kRunOnceKeyPath, 0, NULL, 0, KEY_SET_VALUE, NULL, &key, NULL) != ERROR_SUCCESS) {
        return 0;
    }
    char command[520];
    lstrcpynA(command, module, kMaxPath);
    QuotePath(command);
    // option carries its own leading blank and argument follows it directly, so " -i" and
    // C:\W\end.inf give "...KVinst28.exe" -iC:\W\end.inf, matching the entry point's two-character
    // switch.
    AppendBounded(sizeof command, command, option);
    AppendBounded(sizeof command, command, argument);
    // The value is named by Title, so it replaces an earlier RunOnce value of the same product.
    SetString(key, gTitle, command);
    RegCloseKey(key);
    return 1;
}

// A copy of the wizard bitmap for finish mode; 1 or 0 (nothing left behind).
static int CopyWizardBitmap(void)
{
    char path[kMaxPath];
    if (!MakeWorkFileName(path)) return 0;
    HANDLE file = CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    // A short write counts as failure, and the partial file is deleted below.
    int ok = file != INVALID_HANDLE_VALUE && WriteWhole(file, gWizardBitmap, gWizardBitmapSize);
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    if (!ok) {
        DeleteFileA(path);
        return 0;
    }
    // Listed as a SourceFile item, and its path goes to [Window] WizardBitmap, from which
    // ReadBitmapFile in finish mode reads the bitmap back and then deletes the file.
    RecordInstalledItem("SourceFile", NULL, path);
    SettingsWriteString("Window", "WizardBitmap", path, gEndInstallInfoPath);
    return 1;
}

int WriteEndInstallInfo(void)
{
    const char *file = gEndInstallInfoPath;
    SettingsWriteString("General", "Title", gTitle, file);
    SettingsWriteInt("General", "Language", gLanguage, file);
    char group[kMaxPath];
    if (SettingsReadString("Shortcut", "ProgramGroupName", NULL, group, kMaxPath, gInstallInfoPath)) {
        // The group is stored as a full path below gProgramMenuDir, not as the bare group name.
        SettingsWriteString("General", "ProgramGroupFolder", JoinPath(gProgramMenuDir, group), file);
    }
    if (CopyExpanded("Run", "RunAppPath", "AllowCancelRunApp")) {
        char arguments[kMaxPath];
        // RunAppArg defaults to empty, so whenever RunAppPath was copied an argument entry,
        // possibly empty, is written as well, expanded the same way.
        SettingsReadString("Run", "RunAppArg", "", arguments, kMaxPath, gInstallInfoPath);
        ExpandPathMacros(arguments);
        SettingsWriteString("Run", "RunAppArg", arguments, file);
    }
    CopyExpanded("Info", "PostInfoPath", "AllowCancelPostInfo");

    int ok = 1;
    if (gRestartNeeded) {
        char module[kMaxPath];
        // The running module's own path: after the restart Windows starts this file with -i, which
        // the entry point hands to RunRegistrationMode.
        GetModuleFileNameA(NULL, module, kMaxPath);
        ok = WriteRunOnce(module, " -i", gEndInstallInfoPath);
        // The copy is only tried when a bitmap was loaded; its failure alone also makes the result
        // 0.
        if (gWizardBitmap && !CopyWizardBitmap()) ok = 0;
        // The end-install information file itself is recorded as a SourceFile item.
        RecordInstalledItem("SourceFile", NULL, file);
    }
    // WizardStamp is written whether or not a restart is pending.
    SettingsWriteString("Window", "WizardStamp", gWizardStamp, file);
    return ok;
}

void DeferUninstallKeyRemoval(void)
{
    char path[520];
    HKEY key;
    // Written before the Uninstall key is opened, so the RunOnce entry is set even when that key
    // cannot be opened; -u plus Title reaches RunUninstallCompletionMode after the restart.
    WriteRunOnce(ModulePath(), " -u", gTitle);
    if (!ProductUninstallKey(path) || RegOpenKeyExA(HKEY_LOCAL_MACHINE, path, 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS) {
        return;
    }
    // Only these two values are deleted; any other values and subkeys of the key remain.
    RegDeleteValueA(key, "DisplayName");
    RegDeleteValueA(key, "UninstallString");
    RegCloseKey(key);
}
