// What an installation may change on the machine, as text to compare before and after: the
// files of the folders it writes to, WIN.INI, and chosen registry keys with all below them.
#ifndef KORVANE_TESTS_MACHINE_STATE_H
#define KORVANE_TESTS_MACHINE_STATE_H

#include <windows.h>
#include <shlobj.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "support/win32_test_files.h"

namespace machine_state {

// Every file and folder below folder that matches pattern, one per line, files with their
// size. Links are listed, not entered (Wine links some shell folders to Unix folders).
inline void ListTree(const std::string &folder, std::string *out, const char *pattern = "*")
{
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder + "\\" + pattern).c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        std::string name = found.cFileName;
        if (name == "." || name == "..") continue;
        std::string path = folder + "\\" + name;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            *out += path + "\\\n";
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) ListTree(path, out, pattern);
        } else {
            *out += path + " " + std::to_string(found.nFileSizeLow) + "\n";
        }
    } while (FindNextFileA(search, &found));
    FindClose(search);
}

// A value's data as a person reads it: text, a number, or hexadecimal bytes.
inline std::string DataText(DWORD type, const BYTE *data, DWORD size)
{
    if ((type == REG_SZ || type == REG_EXPAND_SZ) && size && !data[size - 1]) return "\"" + std::string((const char *)data, size - 1) + "\"";
    if (type == REG_DWORD && size == 4) return std::to_string(*(const DWORD *)data) + " (dword)";
    static const char kDigits[] = "0123456789abcdef";
    std::string text = "hex(" + std::to_string(type) + "):";
    for (DWORD i = 0; i < size; i++) text += std::string(" ") + kDigits[data[i] >> 4] + kDigits[data[i] & 15];
    return text;
}

// Every value below key, one per line, with its data; each subkey on a line.
inline void ListKey(HKEY root, const std::string &key, std::string *out)
{
    const std::string shown = std::string(root == HKEY_LOCAL_MACHINE ? "HKLM\\" : root == HKEY_CURRENT_USER ? "HKCU\\"
                                          : root == HKEY_CLASSES_ROOT ? "HKCR\\" : "HKU\\") + key;
    HKEY opened;
    if (RegOpenKeyExA(root, key.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS) return;
    char name[1024];
    BYTE data[4096];
    for (DWORD i = 0;; i++) {
        DWORD nameSize = sizeof name, dataSize = sizeof data, type;
        if (RegEnumValueA(opened, i, name, &nameSize, NULL, &type, data, &dataSize) != ERROR_SUCCESS) break;
        *out += shown + " [" + name + "] = " + DataText(type, data, dataSize) + "\n";
    }
    for (DWORD i = 0;; i++) {
        DWORD nameSize = sizeof name;
        if (RegEnumKeyExA(opened, i, name, &nameSize, NULL, NULL, NULL, NULL) != ERROR_SUCCESS) break;
        *out += shown + "\\" + name + "\\\n";
        ListKey(root, key + "\\" + name, out);
    }
    RegCloseKey(opened);
}

inline std::string ShellFolder(int csidl)
{
    char folder[MAX_PATH] = "";
    SHGetSpecialFolderPathA(NULL, folder, csidl, FALSE);
    return folder;
}

struct RegistryPlace {
    HKEY root;
    std::string key;
};

// The program files, the Start menu's Programs, the desktop's shortcuts, the system folder, WIN.INI,
// the shared-file counts, RunOnce and the Uninstall entries, and the product's own keys.
inline std::string Snapshot(const std::vector<RegistryPlace> &productKeys)
{
    char windows[MAX_PATH], system[MAX_PATH];
    GetWindowsDirectoryA(windows, MAX_PATH);
    GetSystemDirectoryA(system, MAX_PATH);
    std::string state;
    for (const std::string &folder : {std::string("C:\\Program Files"), ShellFolder(CSIDL_PROGRAMS), std::string(system)}) {
        ListTree(folder, &state);
    }
    // Wine links the desktop to the user's home folder: only its shortcuts count.
    ListTree(ShellFolder(CSIDL_DESKTOPDIRECTORY), &state, "*.lnk");
    std::vector<char> winIni = win32_test_files::Read(std::string(windows) + "\\win.ini");
    state += std::string(winIni.begin(), winIni.end()) + "\n";
    std::vector<RegistryPlace> places = {
        {HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs"},
        {HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\RunOnce"},
        {HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall"},
    };
    places.insert(places.end(), productKeys.begin(), productKeys.end());
    for (const RegistryPlace &place : places) ListKey(place.root, place.key, &state);
    return state;
}

// The lines of after that are not in before ("+ "), then those of before not in after ("- ").
inline std::string Difference(const std::string &before, const std::string &after)
{
    auto lines = [](const std::string &text) {
        std::vector<std::string> out;
        size_t start = 0;
        for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
            out.push_back(text.substr(start, end - start));
        std::sort(out.begin(), out.end());
        return out;
    };
    std::vector<std::string> a = lines(before), b = lines(after), added, removed;
    std::set_difference(b.begin(), b.end(), a.begin(), a.end(), std::back_inserter(added));
    std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(removed));
    std::string out;
    for (const std::string &line : added) out += "+ " + line + "\n";
    for (const std::string &line : removed) out += "- " + line + "\n";
    return out;
}

// The lines of a Difference that are not additions at or below one of places ("+ " and a place
// at the start): what a change did outside the places it may leave things in.
inline std::string ChangesOutside(const std::string &difference, const std::vector<std::string> &places)
{
    std::string out;
    for (size_t start = 0, end; (end = difference.find('\n', start)) != std::string::npos; start = end + 1) {
        std::string line = difference.substr(start, end - start + 1);
        bool inside = false;
        for (const std::string &place : places) inside = inside || line.rfind("+ " + place, 0) == 0;
        if (!inside) out += line;
    }
    return out;
}

}  // namespace machine_state

#endif
