// Settings access: INI files through the Windows profile functions, WIN.INI for a blank file name.
#include "config/settings.h"

#include <windows.h>
#include <stdlib.h>
#include <string.h>

#include "config/text.h"

// Defaults no real value is expected to have; a key reading as both of them is missing.
static const char kProbeFirst[] = "$1234567890$";
static const char kProbeSecond[] = "$ABCDEFGHIJ$";

static DWORD ReadProfile(const char *section, const char *key, const char *defaultValue,
                         char *buffer, DWORD size, const char *file)
{
    // With a blank name the profile call without a file argument is used, which works on WIN.INI.
    if (IsBlank(file))
        return GetProfileStringA(section, key, defaultValue, buffer, size);
    return GetPrivateProfileStringA(section, key, defaultValue, buffer, size, file);
}

static int WriteProfile(const char *section, const char *key, const char *value, const char *file)
{
    if (IsBlank(file))
        return WriteProfileStringA(section, key, value);
    return WritePrivateProfileStringA(section, key, value, file);
}

// 1 when the text of the listing (key names or section names) up to its first NUL is blank.
static int ListIsBlank(const char *section, const char *file)
{
    char list[kMaxPath];
    // A NULL key or section lists names NUL-separated; only the first name is tested, so a list
    // longer than the buffer is still judged correctly.
    ReadProfile(section, NULL, "", list, sizeof list, file);
    return IsBlank(list);
}

int SettingsKeyExists(const char *section, const char *key, const char *file)
{
    char probe[40];
    // A missing key returns the default; only a present key can differ from both probes, and a
    // real value equal to the first probe still differs from the second.
    ReadProfile(section, key, kProbeFirst, probe, sizeof probe, file);
    if (strcmp(probe, kProbeFirst))
        return 1;
    ReadProfile(section, key, kProbeSecond, probe, sizeof probe, file);
    return strcmp(probe, kProbeSecond) != 0;
}

char *SettingsReadString(const char *section, const char *key, const char *defaultValue,
                         char *buffer, int size, const char *file)
{
    if (!buffer || size < 1)
        return NULL;
    // Reading with an empty default alone cannot tell an empty value from a missing key, so
    // existence is checked first.
    if (SettingsKeyExists(section, key, file)) {
        ReadProfile(section, key, "", buffer, size, file);
        return buffer;
    }
    // SettingsReadInt relies on this NULL to tell a missing key from a present one.
    if (!defaultValue)
        return NULL;
    buffer[0] = 0;
    return AppendBounded(size, buffer, defaultValue);
}

long SettingsReadInt(const char *section, const char *key, long defaultValue, const char *file)
{
    char text[kMaxPath];
    if (!SettingsReadString(section, key, NULL, text, sizeof text, file))
        return defaultValue;
    char *end;
    long value = strtol(text, &end, 10);
    // With 12abc the result is 12; with abc no digit is read, end equals text, and the default is
    // returned.
    return end == text ? defaultValue : value;
}

int SettingsReadBool(const char *section, const char *key, int defaultValue, const char *file)
{
    return SettingsReadInt(section, key, defaultValue, file) != 0;
}

int SettingsWriteString(const char *section, const char *key, const char *value, const char *file)
{
    if (!value)
        return WriteProfile(section, key, NULL, file);
    const char *start = value + strspn(value, " \t");
    size_t length = strlen(start);
    while (length && (start[length - 1] == ' ' || start[length - 1] == '\t'))
        length--;
    // Example: value "  'abc' " trims to 'abc', whose first and last characters are the same
    // quote, so the quoting path is taken.
    if (length < 2 || start[0] != start[length - 1] || (start[0] != '"' && start[0] != '\''))
        return WriteProfile(section, key, value, file);

    // The value may be longer than a path buffer (list items reach 1560 bytes): size it exactly.
    HANDLE heap = GetProcessHeap();
    // Two bytes hold the added double quotes and one the terminator: for 'abc' that makes 5 + 3 =
    // 8 bytes.
    char *quoted = (char *)HeapAlloc(heap, 0, length + 3);
    if (!quoted)
        return 0;
    quoted[0] = '"';
    memcpy(quoted + 1, start, length);
    quoted[length + 1] = '"';
    quoted[length + 2] = 0;
    int result = WriteProfile(section, key, quoted, file);
    HeapFree(heap, 0, quoted);
    return result;
}

int SettingsWriteInt(const char *section, const char *key, long value, const char *file)
{
    char text[16];
    // Sixteen bytes hold any 32-bit value, the longest being -2147483648 at 11 characters.
    wsprintfA(text, "%ld", value);
    return SettingsWriteString(section, key, text, file);
}

int SettingsWriteBool(const char *section, const char *key, int flag, const char *file)
{
    return SettingsWriteString(section, key, flag ? "1" : "0", file);
}

int SettingsDeleteKey(const char *section, const char *key, const char *file)
{
    return WriteProfile(section, key, NULL, file);
}

int SettingsDeleteSection(const char *section, const char *file)
{
    return WriteProfile(section, NULL, NULL, file);
}

void SettingsFlush(const char *file)
{
    // All three NULL asks the profile layer to write its cached copy of the file to disk.
    WriteProfile(NULL, NULL, NULL, file);
}

int SettingsSectionIsEmpty(const char *section, const char *file)
{
    return ListIsBlank(section, file);
}

int SettingsFileIsEmpty(const char *file)
{
    return ListIsBlank(NULL, file);
}
