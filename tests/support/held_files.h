// Files held open by another process without sharing, as a program using them would, and the
// restart of Windows that carries out what was deferred to it.
#ifndef KORVANE_TESTS_HELD_FILES_H
#define KORVANE_TESTS_HELD_FILES_H

#include <windows.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/win32_test_files.h"

namespace held_files {

// The processes of hold_file.exe (a fixture beside the test program) started by Hold; they are
// ended by Release and at the latest by the destructor.
class Holders {
public:
    ~Holders() { Release(); }

    // Starts a process that holds path open without sharing, and waits until it does; the
    // marker file it writes beside path to say so is removed again.
    void Hold(const std::string &path)
    {
        std::string command = "\"" + win32_test_files::BesideTest("hold_file.exe") + "\" \"" + path + "\"";
        STARTUPINFOA startup = {sizeof startup};
        PROCESS_INFORMATION process;
        ASSERT_TRUE(CreateProcessA(NULL, &command[0], NULL, NULL, FALSE, 0, NULL, NULL, &startup, &process));
        CloseHandle(process.hThread);
        processes_.push_back(process.hProcess);
        for (int i = 0; i < 500 && GetFileAttributesA((path + ".held").c_str()) == INVALID_FILE_ATTRIBUTES; i++) Sleep(20);
        ASSERT_TRUE(DeleteFileA((path + ".held").c_str())) << "the holder did not say it holds " << path;
    }

    void Release()
    {
        for (HANDLE process : processes_) {
            TerminateProcess(process, 0);
            WaitForSingleObject(process, 5000);
            CloseHandle(process);
        }
        processes_.clear();
    }

private:
    std::vector<HANDLE> processes_;
};

// Restarts Windows the way Wine does (wineboot -r): pending renames and deletions, WININIT.INI
// included, are carried out.
inline void RestartWindows()
{
    char command[] = "wineboot.exe -r";
    STARTUPINFOA startup = {sizeof startup};
    PROCESS_INFORMATION process;
    ASSERT_TRUE(CreateProcessA(NULL, command, NULL, NULL, FALSE, 0, NULL, NULL, &startup, &process));
    WaitForSingleObject(process.hProcess, 60000);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
}

}  // namespace held_files

#endif
