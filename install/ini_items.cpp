// INI items: keys written to INI files or WIN.INI, with their folders and records.
#include "install/ini_items.h"

#include <windows.h>
#include <string.h>

#include "config/file_system.h"
#include "config/install_record.h"
#include "config/path_macros.h"
#include "config/paths.h"
#include "config/settings.h"
#include "install/shortcuts.h"

int InstallIniItems(void)
{
    int ok = 1;
    char (*item)[kMaxPath];
    static char record[3 * kMaxPath];
    // Items are numbered from 1 and read until the first number with none; each gives the six
    // fields used below.
    for (int number = 1; (item = ReadListItem("Ini", number, 5, 1040)); number++) {
        // keep leaves a value that is already there and not blank. A permanent item's key is not
        // recorded.
        int keep = !strcmp(item[0], "1"), permanent = !strcmp(item[1], "1");
        char *file = item[2], *section = item[3], *key = item[4], *value = item[5];
        ExpandPathMacros(file);
        ExpandPathMacros(value);
        if (!IsBlank(file)) {
            // The file's missing folders are created, and each one recorded, before the file
            // itself is checked.
            for (char *level = CreatePathLevels(FolderPart(file)); level; level = CreatePathLevels(NULL)) {
                RecordInstalledItem("Folder", NULL, level);
            }
            SettingsFlush(file);
            if (!FileExists(file)) {
                // A file that does not exist yet is recorded, with its permanent flag.
                wsprintfA(record, "%s,%d", file, permanent);
                RecordInstalledItem("IniFile", NULL, record);
            }
        }
        char existing[kMaxPath];
        // A failed write clears ok, but the loop goes on, so later items are still written.
        if (!keep || IsBlank(SettingsReadString(section, key, "", existing, sizeof existing, file))) {
            if (SettingsWriteString(section, key, value, file)) SettingsFlush(file);
            else ok = 0;
        }
        if (!permanent) {
            wsprintfA(record, "%s,%s,%s", file, section, key);
            RecordInstalledItem("IniKey", NULL, record);
        }
    }
    return ok;
}
