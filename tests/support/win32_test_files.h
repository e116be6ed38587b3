// Files for Win32 tests: fixtures beside the test program, whole-file reads.
#ifndef KORVANE_TESTS_WIN32_TEST_FILES_H
#define KORVANE_TESTS_WIN32_TEST_FILES_H

#include <windows.h>

#include <string>
#include <vector>

namespace win32_test_files {

// The path of name in the folder of the running test program (where the build puts fixtures).
inline std::string BesideTest(const char *name)
{
    char path[MAX_PATH];
    DWORD length = GetModuleFileNameA(NULL, path, sizeof path);
    std::string folder(path, length);
    return folder.substr(0, folder.find_last_of('\\') + 1) + name;
}

inline std::vector<char> Read(const std::string &path)
{
    std::vector<char> bytes;
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING, 0, NULL);
    if (file == INVALID_HANDLE_VALUE) return bytes;
    char block[4096];
    DWORD got;
    while (ReadFile(file, block, sizeof block, &got, NULL) && got > 0) bytes.insert(bytes.end(), block, block + got);
    CloseHandle(file);
    return bytes;
}

inline bool Write(const std::string &path, const std::string &text)
{
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written;
    bool ok = WriteFile(file, text.data(), (DWORD)text.size(), &written, NULL) && written == text.size();
    CloseHandle(file);
    return ok;
}

}  // namespace win32_test_files

#endif
