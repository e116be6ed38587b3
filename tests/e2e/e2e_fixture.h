// The common ground of the end-to-end tests: a folder for Packages, starting the real module
// or a Package as a child process, and ending every process a test started when it ends.
#ifndef KORVANE_TESTS_E2E_E2E_FIXTURE_H
#define KORVANE_TESTS_E2E_E2E_FIXTURE_H

#include <windows.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/package_builder.h"
#include "support/gui_driver.h"

namespace e2e {

const char kFolder[] = "C:\\e2e";
const char kCaption[] = "Installation of Gadget";
const char kCorrupted[] =
    "This install file was corrupted or truncated, Please get a new copy of install file.\n\nAborting installation.";
const DWORD kFailed = 0xFFFFFFFF;  // exit code -1
const int kLongWait = 20000;        // ms for a start of the module under Wine

class EndToEnd : public ::testing::Test {
protected:
    void SetUp() override { CreateDirectoryA(kFolder, NULL); }

    // Ends what is still running: the processes started here, and the copies of the module
    // they started in turn (the Package mode's relaunch).
    void TearDown() override
    {
        for (PROCESS_INFORMATION &started : started_) {
            if (WaitForSingleObject(started.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(started.hProcess, 1);
            WaitForSingleObject(started.hProcess, 5000);
            CloseHandle(started.hProcess);
            CloseHandle(started.hThread);
        }
        gui::EndProcessesNamed("KVinst28.exe");
    }

    // Starts program (quoted) followed by arguments, as one command line; the process handle,
    // or null after a failed start (the test fails then).
    HANDLE Start(const std::string &program, const std::string &arguments = "")
    {
        return StartCommandLine("\"" + program + "\"" + (arguments.empty() ? "" : " " + arguments));
    }

    // Starts a whole command line, as the shell runs an UninstallString; as Start.
    HANDLE StartCommandLine(const std::string &line)
    {
        std::vector<char> buffer(line.begin(), line.end());
        buffer.push_back('\0');
        STARTUPINFOA startup = {};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION started = {};
        if (!CreateProcessA(NULL, buffer.data(), NULL, NULL, FALSE, 0, NULL, kFolder, &startup, &started)) {
            ADD_FAILURE() << "cannot start " << line << ": error " << GetLastError();
            return NULL;
        }
        started_.push_back(started);
        return started.hProcess;
    }

    // The module in install mode for the Package at package.
    HANDLE StartInstall(const std::string &package) { return Start(ModulePath(), "-I" + package); }

    // A Package built from spec in the test folder; its path.
    std::string Package(const PackageSpec &spec, const std::string &name = "Setup.exe")
    {
        std::string path = std::string(kFolder) + "\\" + name;
        EXPECT_TRUE(BuildPackage(path, spec)) << path;
        return path;
    }

    static DWORD Id(HANDLE process) { return process ? GetProcessId(process) : 0; }

    // The exit code of process once it ended; a test failure when it still runs.
    static DWORD ExitCode(HANDLE process, DWORD timeoutMs = kLongWait)
    {
        DWORD code = 0x12345678;
        EXPECT_TRUE(process && gui::WaitForExit(process, &code, timeoutMs)) << "the process still runs";
        return code;
    }

private:
    std::vector<PROCESS_INFORMATION> started_;
};

}  // namespace e2e

#endif
