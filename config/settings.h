// Settings access: INI files through the Windows profile functions, WIN.INI for a blank file name.
#ifndef KORVANE_CONFIG_SETTINGS_H
#define KORVANE_CONFIG_SETTINGS_H

// Integers are read and written as "%ld": a signed 32-bit value on this target.
static_assert(sizeof(long) == 4, "long must be 32 bits");

// Every operation takes the settings file name last. A blank name (absent, empty, or only
// spaces and tabs) means WIN.INI. Section, key and value may be absent (NULL) where the
// profile functions allow it: an absent key reads the section's key names, an absent
// section the file's section names, each NUL-separated.

// 1 when the key is present, even with an empty value; 0 when it is missing. A missing or
// unreadable file has every key missing.
int SettingsKeyExists(const char *section, const char *key, const char *file);

// Reads the key into buffer (size bytes, cut at size - 1 characters) and returns buffer.
// A missing key gives defaultValue instead, or, with no default, NULL and buffer untouched.
// No buffer, or a size below 1: NULL.
char *SettingsReadString(const char *section, const char *key, const char *defaultValue,
                         char *buffer, int size, const char *file);

// The key's value as "%ld" reads it (leading blanks, optional sign, decimal digits, the
// rest ignored); defaultValue when the key is missing or its text does not begin with a number.
long SettingsReadInt(const char *section, const char *key, long defaultValue, const char *file);

// SettingsReadInt normalised: 1 for any non-zero value, else 0.
int SettingsReadBool(const char *section, const char *key, int defaultValue, const char *file);

// Writes key = value; non-zero on success. A value that, trimmed of spaces and tabs, is at
// least 2 characters and both begins and ends with a double quote, or with a single quote,
// is written as the trimmed value between double quotes, so that reading it back (which
// strips one pair of matching quotes) gives the trimmed value. Any other value is written
// as given. An absent value deletes the key.
int SettingsWriteString(const char *section, const char *key, const char *value, const char *file);

// Writes value as decimal text; the result of SettingsWriteString.
int SettingsWriteInt(const char *section, const char *key, long value, const char *file);

// Writes "1" for a non-zero flag, "0" otherwise; the result of SettingsWriteString.
int SettingsWriteBool(const char *section, const char *key, int flag, const char *file);

// Deletes one key, or a whole section; non-zero on success (a missing one counts as deleted).
int SettingsDeleteKey(const char *section, const char *key, const char *file);
int SettingsDeleteSection(const char *section, const char *file);

// Writes the profile functions' cached copy of the file to disk. Call it before the file is
// read as plain bytes, copied or deleted. No result: the system answers 0 even on success.
void SettingsFlush(const char *file);

// 1 when the section has no keys or does not exist, else 0.
int SettingsSectionIsEmpty(const char *section, const char *file);

// 1 when the file has no sections (or does not exist), else 0.
int SettingsFileIsEmpty(const char *file);

#endif
