// The install folder page: the default folder, Browse, and the checks and folder creation of
// Install, which leave {InstallDir} and {InstallDrive} set.
#include <shlobj.h>
#include <stdlib.h>
#include <string.h>

#include "config/file_system.h"
#include "config/install_record.h"
#include "config/path_macros.h"
#include "config/paths.h"
#include "config/settings.h"
#include "config/text.h"
#include "resources/resource_ids.h"
#include "startup/run_state.h"
#include "ui/folder_default.h"
#include "ui/main_window.h"
#include "ui/notifications.h"
#include "ui/page_common.h"
#include "ui/pages.h"

uint32_t gSpaceNeeded;

static int gForced;                 // [General] ForceInstallFolder: the folder cannot be changed
static char gFolderTail[kMaxPath];  // what Browse appends to the folder picked

static const char kGeneral[] = "General";
static const char kBlanks[] = " \t";

static const HKEY kRegistryRoots[] = {HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE, HKEY_USERS};

// The fields of a registry folder reference {Reg:root,subkey,value}suffix;default.
enum ReferenceField { kRoot, kSubKey, kValue, kSuffix, kDefault, kFieldCount };
static char gFields[kFieldCount][kMaxPath];

static const PageText kFolderTexts[] = {
    {IDC_FOLDER_INSTRUCTION, kMsgClickInstallOrChangeFolder},
    {IDC_FOLDER_GROUP, kMsgInstallFolder},
    {IDC_BROWSE, kMsgBrowse},
    {IDC_PREV, kMsgPrev},
    {IDC_INSTALL, kMsgInstall},
    {IDC_CANCEL, kMsgCancel},
    {0, 0},
};

static char *CopyPath(char *to, const char *from)
{
    return lstrcpynA(to, from, kMaxPath);
}

char *NormaliseFolder(char *path)
{
    return RemoveTrailingBackslash(InsertRootBackslash(Trim(path)));
}

char *FormatKBytes(uint32_t bytes)
{
    return FormatThousands((bytes >> 10) + ((bytes >> 9) & 1));
}

// The text after the colon when text is a registry folder reference ('{', "Reg", ':', with
// blanks and tabs allowed before each), else null.
static const char *RegistryReference(const char *text)
{
    text += strspn(text, kBlanks);
    if (*text++ != '{')
        return NULL;
    text += strspn(text, kBlanks);
    if (strncmp(text, "Reg", 3))
        return NULL;
    text += 3;
    text += strspn(text, kBlanks);
    return *text == ':' ? text + 1 : NULL;
}

// Splits the reference into gFields, each cut at 259 characters and prepared for use. A
// missing separator leaves the rest of the text in the field being read and the later
// fields empty.
static void SplitReference(const char *text)
{
    static const char kEnds[] = ",,};";
    for (int i = 0; i < kFieldCount; i++) {
        text += strspn(text, kBlanks);
        const char *end = i < kDefault ? strchr(text, kEnds[i]) : NULL;
        size_t length = end ? (size_t)(end - text) : strlen(text);
        lstrcpynA(gFields[i], text, length < kMaxPath ? (int)length + 1 : kMaxPath);
        text += length;
        if (*text)
            text++;
    }
    StripBackslashes(gFields[kSubKey]);
    TrimRight(gFields[kValue]);
    StripBackslashes(gFields[kSuffix]);
    NormaliseFolder(gFields[kDefault]);
}

// When the reference's key opens and its value names an existing folder, or a file, sets
// folder to that folder (the file's folder) joined with the suffix, and tail to the suffix.
static void FolderFromRegistry(char *folder, char *tail)
{
    unsigned root = (unsigned)atoi(gFields[kRoot]);
    HKEY key;
    if (root >= sizeof kRegistryRoots / sizeof kRegistryRoots[0] ||
        RegOpenKeyExA(kRegistryRoots[root], gFields[kSubKey], 0, KEY_READ, &key) != ERROR_SUCCESS)
        return;
    char value[kMaxPath], expanded[kMaxPath];
    if (ReadRegistryString(key, gFields[kValue], value, kMaxPath) && !IsBlank(value)) {
        DWORD length = ExpandEnvironmentStringsA(value, expanded, kMaxPath);
        if (length && length <= kMaxPath)
            CopyPath(value, expanded);
        NormaliseFolder(value);
        const char *base = FolderExists(value) ? value : FileExists(value) ? FolderPart(value) : NULL;
        if (base) {
            CopyPath(folder, JoinPath(base, gFields[kSuffix]));
            CopyPath(tail, gFields[kSuffix]);
        }
    }
    RegCloseKey(key);
}

void ResolveDefaultFolder(const char *setting, unsigned packageDriveType, char *folder, char *tail)
{
    tail[0] = 0;
    CopyPath(folder, setting);
    const char *reference = RegistryReference(setting);
    if (reference) {
        SplitReference(reference);
        CopyPath(folder, gFields[kDefault]);
        FolderFromRegistry(folder, tail);
    }
    if (!IsAbsolutePath(folder)) {
        const char *brace = strchr(folder, '}');
        CopyPath(tail, brace ? brace + 1 + strspn(brace + 1, "\\") : folder);
        // Placed under the base when still relative after expansion: a folder macro makes the
        // path absolute, and so does a shell-folder macro, which the folder macros' report misses.
        ExpandPathMacros(folder);
        if (!IsAbsolutePath(folder)) {
            int removable = packageDriveType == DRIVE_REMOVABLE || packageDriveType == DRIVE_CDROM;
            CopyPath(folder, JoinPath(removable ? gWindowsDrive : gSourceFolder, folder));
        }
    }
    NormaliseFolder(folder);
}

static long ReadGeneralInt(const char *key)
{
    return SettingsReadInt(kGeneral, key, 0, gInstallInfoPath);
}

static void OnInitDialog(HWND page)
{
    HWND edit = GetDlgItem(page, IDC_FOLDER_EDIT);
    SendMessageA(edit, EM_LIMITTEXT, kMaxPath - 1, 0);
    gForced = ReadGeneralInt("ForceInstallFolder");
    InitPage(page, gForced ? NULL : MessageText(kMsgSelectInstallFolder), kFolderTexts);
    SetFormattedText(page, IDC_FOLDER_TITLE, kMsgWillBeInstalledToFolder, gTitle);
    gSpaceNeeded = (uint32_t)ReadGeneralInt("SpaceNeeded");
    wsprintfA(gPageText, "%s %sKBytes", MessageText(kMsgSpaceNeeded), FormatKBytes(gSpaceNeeded));
    SetDlgItemTextA(page, IDC_SPACE_NEEDED, gPageText);
    if (gLicenseText || gInfoText)
        ShowWindow(GetDlgItem(page, IDC_PREV), SW_SHOW);

    char setting[kMaxPath], folder[kMaxPath];
    SettingsReadString(kGeneral, "DefInstallFolder", "", setting, kMaxPath, gInstallInfoPath);
    ResolveDefaultFolder(setting, GetDriveTypeA(JoinPath(gSourceDrive, "\\")), folder, gFolderTail);
    SetWindowTextA(edit, folder);
    int focus = IDC_FOLDER_EDIT;
    if (gForced) {
        SetDlgItemTextA(page, IDC_FOLDER_INSTRUCTION, MessageText(kMsgClickInstallToBegin));
        EnableWindow(GetDlgItem(page, IDC_BROWSE), FALSE);
        SendMessageA(edit, EM_SETREADONLY, TRUE, 0);
        focus = IDC_INSTALL;
    }
    FocusControl(page, focus);
}

static void OnBrowse(HWND page)
{
    char picked[MAX_PATH];
    BROWSEINFOA browse = {};
    browse.hwndOwner = page;
    browse.pszDisplayName = picked;
    browse.lpszTitle = MessageText(kMsgSelectInstallFolderPrompt);
    browse.ulFlags = BIF_RETURNONLYFSDIRS;
    LPITEMIDLIST items = SHBrowseForFolderA(&browse);
    if (!items)
        return;
    if (SHGetPathFromIDListA(items, picked)) {
        NormaliseFolder(CopyPath(gInstallDir, JoinPath(picked, gFolderTail)));
        SetDlgItemTextA(page, IDC_FOLDER_EDIT, gInstallDir);
    }
    CoTaskMemFree(items);
}

// The checks of Install on folder (normalised, absolute), then the creation of its missing
// levels, each recorded under Folder. 1 when the folder exists in the end; 0 after a refusal
// or a No.
static int PrepareFolder(HWND page, const char *folder)
{
    char drive[kMaxPath], root[kMaxPath];
    CopyPath(drive, DrivePart(folder));
    CopyPath(root, JoinPath(drive, "\\"));
    const char *argument = drive;
    MessageId refusal;
    if (folder[0] == '\\' && folder[1] == '\\') {
        refusal = kMsgCannotInstallToRemote;
    } else if (!FolderExists(root)) {
        refusal = kMsgInvalidDrive;
    } else {
        UINT type = GetDriveTypeA(root);
        if ((type == DRIVE_REMOVABLE || type == DRIVE_CDROM) &&
            PageMessage(page, kMsgDriveIsRemovable, drive, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
            return 0;
        // A folder that the user did not type (the default, or one picked with Browse) is created without asking.
        if (SendDlgItemMessageA(page, IDC_FOLDER_EDIT, EM_GETMODIFY, 0, 0) && !FolderExists(folder) &&
            PageMessage(page, kMsgFolderDoesNotExist, folder, MB_YESNO | MB_ICONQUESTION) != IDYES)
            return 0;
        DWORD perCluster, perSector, freeClusters, clusters;
        uint64_t space = 0;
        if (GetDiskFreeSpaceA(root, &perCluster, &perSector, &freeClusters, &clusters))
            space = (uint64_t)perCluster * perSector * freeClusters;
        if (space > 0xFFFFFFFF)
            space = 0xFFFFFFFF;
        if (space <= gSpaceNeeded) {
            refusal = kMsgNotEnoughSpace;
        } else {
            for (char *made = CreatePathLevels(folder); made; made = CreatePathLevels(NULL))
                RecordInstalledItem("Folder", NULL, made);
            if (FolderExists(folder))
                return 1;
            refusal = kMsgCannotCreateFolder;
            argument = folder;
        }
    }
    PageMessage(page, refusal, argument, MB_ICONWARNING);
    return 0;
}

static void OnInstall(HWND page)
{
    char *folder = gInstallDir;
    GetDlgItemTextA(page, IDC_FOLDER_EDIT, folder, kMaxPath);
    if (!IsBlank(folder)) {
        NormaliseFolder(folder);
        if (!IsAbsolutePath(folder))
            CopyPath(folder, JoinPath(gSourceFolder, folder));
        if (PrepareFolder(page, folder)) {
            CopyPath(gInstallDrive, DrivePart(folder));
            LeavePage(page, UM_PAGE_RESULT, 1);
            return;
        }
    }
    FocusControl(page, IDC_FOLDER_EDIT);
}

static void OnClose(HWND page)
{
    if (AskAbortInstallation(page))
        LeavePage(page, UM_PAGE_RESULT, 0);
}

static void OnCommand(HWND page, int id)
{
    switch (id) {
    case IDC_BROWSE:
        OnBrowse(page);
        break;
    case IDC_INSTALL:
        OnInstall(page);
        break;
    case IDC_PREV:
        LeavePage(page, UM_PAGE_RESULT, 2);
        break;
    case IDC_CANCEL:
        SendMessageA(page, WM_SYSCOMMAND, SC_CLOSE, 0);
        break;
    }
}

static INT_PTR CALLBACK FolderPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        OnInitDialog(page);
        return TRUE;
    case WM_PAINT:
        PaintWizardBitmap(page);
        return FALSE;
    case WM_COMMAND:
        OnCommand(page, LOWORD(wParam));
        return TRUE;
    case WM_SYSCOMMAND:
        return PageSysCommand(page, wParam, lParam, OnClose);
    }
    return FALSE;
}

HWND CreateFolderPage(void)
{
    return CreatePage(IDD_FOLDER_PAGE, FolderPageProc, 0);
}
