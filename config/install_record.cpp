// The InstallRecord: the INI record of every installed item, its list counters, and the SourceFileList.
#include "config/install_record.h"

#include <string.h>

#include "config/settings.h"

long gFolderCount;
long gSourceFileCount;
long gMiscFileCount;
long gShortcutCount;
long gShellFolderCount;
long gRegistrySubKeyCount;
long gRegistryValueCount;
long gIniFileCount;
long gIniKeyCount;

int gDeferSourceFileCount;
char gInstallRecordPath[kMaxPath];
HANDLE gSourceFileList = INVALID_HANDLE_VALUE;

static const char kSourceFile[] = "SourceFile";
static const char kShellFolder[] = "ShellFolder";

struct RecordList {
    const char *section;
    long *counter;
};

static const RecordList kLists[] = {
    {"Folder", &gFolderCount},
    {"MiscFile", &gMiscFileCount},
    {"Shortcut", &gShortcutCount},
    {kShellFolder, &gShellFolderCount},
    {"RegistrySubKey", &gRegistrySubKeyCount},
    {"RegistryValue", &gRegistryValueCount},
    {"IniFile", &gIniFileCount},
    {"IniKey", &gIniKeyCount},
};

// The count key of a list: its section name and "Count".
static const char *CountKey(const char *section)
{
    static char countKey[32];
    countKey[0] = 0;
    AppendBounded(sizeof countKey, countKey, section);
    return AppendBounded(sizeof countKey, countKey, "Count");
}

static void WriteCount(const char *section, long count)
{
    SettingsWriteInt(section, CountKey(section), count, gInstallRecordPath);
}

void WriteSourceFileCount(void)
{
    WriteCount(kSourceFile, gSourceFileCount);
}

void LoadRecordCounters(void)
{
    gSourceFileCount = SettingsReadInt(kSourceFile, CountKey(kSourceFile), 0, gInstallRecordPath);
    for (const RecordList &list : kLists) {
        *list.counter = SettingsReadInt(list.section, CountKey(list.section), 0, gInstallRecordPath);
    }
}

// 1 when an item of the [ShellFolder] list equals value ignoring case.
static int ShellFolderRecorded(const char *value)
{
    char itemKey[16];
    char item[kMaxPath];
    for (long k = 1; k <= gShellFolderCount; k++) {
        wsprintfA(itemKey, "%ld", k);
        SettingsReadString(kShellFolder, itemKey, "", item, sizeof item, gInstallRecordPath);
        if (!lstrcmpiA(item, value))
            return 1;
    }
    return 0;
}

static void AppendSourceFile(const char *path, int length)
{
    BYTE record[256];
    DWORD written;
    record[0] = (BYTE)length;
    if (length)
        memcpy(record + 1, path, length);
    // The list is read through the same handle; a read must not move where records go.
    SetFilePointer(gSourceFileList, 0, NULL, FILE_END);
    WriteFile(gSourceFileList, record, length + 1, &written, NULL);
}

int RecordInstalledItem(const char *section, const char *key, const char *value)
{
    // A blank path would mean WIN.INI to the settings layer: never record there.
    if (IsBlank(gInstallRecordPath)) return 0;
    const char *name = section ? section : "";
    if (!strcmp(name, kSourceFile)) {
        int length = lstrlenA(value);
        if (length > 255)
            return 0;
        ++gSourceFileCount;
        if (!gDeferSourceFileCount) WriteSourceFileCount();
        AppendSourceFile(value, length);
        return 1;
    }
    for (const RecordList &list : kLists) {
        if (strcmp(name, list.section))
            continue;
        if (list.counter == &gShellFolderCount && ShellFolderRecorded(value))
            return 1;
        long count = ++*list.counter;
        char itemKey[16];
        wsprintfA(itemKey, "%ld", count);
        WriteCount(section, count);
        SettingsWriteString(section, itemKey, value, gInstallRecordPath);
        return 1;
    }
    SettingsWriteString(section, key, value, gInstallRecordPath);
    return 1;
}
