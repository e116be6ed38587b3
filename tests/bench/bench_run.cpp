// One round of the benchmark (make bench, scripts/bench) for one payload, in one Wine prefix:
// the Package installed through the wizard and uninstalled through its Add/Remove Programs
// entry, the limit program on the same data, and the peer's installer and uninstaller. Prints
// one line of timings, "name=value" pairs in milliseconds (memory in KiB), for scripts/bench.
//
//   bench_run PACKAGE TITLE LIMIT_PROGRAM LIMIT_DATA [PEER_INSTALLER]
#include <windows.h>
#include <psapi.h>

#include <stdio.h>

#include <string>

#include "resources/resource_ids.h"
#include "support/gui_driver.h"

namespace {

const DWORD kWait = 60000;
const DWORD kCopyWait = 3600000;  // the copy of the biggest payload under a busy Wine
const char kLimitFolder[] = "C:\\BenchLimit";
const char kPeerFolder[] = "C:\\BenchPeer";

double Now()
{
    static LARGE_INTEGER frequency;
    if (!frequency.QuadPart) QueryPerformanceFrequency(&frequency);
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return now.QuadPart * 1000.0 / frequency.QuadPart;
}

int Fail(const char *step)
{
    printf("bench: %s\n", step);
    return 1;
}

// Starts a command line; its process, or null.
HANDLE Start(std::string line)
{
    STARTUPINFOA startup = {sizeof startup};
    PROCESS_INFORMATION process;
    if (!CreateProcessA(NULL, &line[0], NULL, NULL, FALSE, 0, NULL, NULL, &startup, &process)) return NULL;
    CloseHandle(process.hThread);
    return process.hProcess;
}

// Runs a command line to its end; its time in ms, or -1 when it did not start or failed.
double Timed(const std::string &line)
{
    double start = Now();
    HANDLE process = Start(line);
    if (!process) return -1;
    DWORD code = 1;
    WaitForSingleObject(process, kCopyWait);
    GetExitCodeProcess(process, &code);
    CloseHandle(process);
    return code == 0 ? Now() - start : -1;
}

// The peak working set of the process that owns window, in KiB (0 when it cannot be read).
unsigned long PeakMemory(HWND window)
{
    HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, gui::ProcessOf(window));
    PROCESS_MEMORY_COUNTERS counters = {sizeof counters};
    unsigned long peak = 0;
    if (process && GetProcessMemoryInfo(process, &counters, sizeof counters)) peak = counters.PeakWorkingSetSize / 1024;
    if (process) CloseHandle(process);
    return peak;
}

// The Package through the wizard: welcome, the folder page (its default folder, new in this
// prefix), Install, the finish page. The copy is timed from the Install press to the worker's
// end, seen from outside: the progress page's item turns to "System updates..." as the main
// window takes the worker's UM_COPY_DONE and starts the later phases.
int Install(const std::string &package, const std::string &title)
{
    std::string caption = "Installation of " + title;
    double start = Now();
    HANDLE wizard = Start("\"" + package + "\"");
    if (!wizard) return Fail("the Package did not start");
    CloseHandle(wizard);
    HWND welcome = gui::FindDialogWithControl(0, IDC_WELCOME_LINE1, caption, kWait);
    if (!welcome || !gui::Click(welcome, IDC_NEXT) || !gui::WaitGone(welcome, kWait)) return Fail("no welcome page");
    HWND folder = gui::FindDialogWithControl(0, IDC_FOLDER_EDIT, caption, kWait);
    if (!folder) return Fail("no install folder page");
    double press = Now();
    if (!gui::Click(folder, IDC_INSTALL)) return Fail("Install did not start the copy");
    HWND progress = gui::FindDialogWithControl(0, IDC_CURRENT_ITEM, caption, kWait);
    if (!progress) return Fail("no progress page");
    HWND finish = NULL;
    if (!gui::WaitFor([&] {
            finish = gui::FindDialogWithControl(0, IDC_FINISH_TITLE, "", 0);
            return finish || gui::ControlText(progress, IDC_CURRENT_ITEM) == "System updates...";
        }, kCopyWait))
        return Fail("the copy did not end");
    double copied = Now();
    if (!finish) finish = gui::FindDialogWithControl(0, IDC_FINISH_TITLE, "", kWait);
    double finished = Now();
    if (!finish) return Fail("no finish page");
    unsigned long peak = PeakMemory(finish);
    if (!gui::Click(finish, IDC_OK) || !gui::WaitForOwnerExit(finish, kWait)) return Fail("the wizard did not end after Ok");
    printf("install_copy=%.0f install_to_finish=%.0f install_whole=%.0f install_peak_kib=%lu ", copied - press,
           finished - press, Now() - start, peak);
    return 0;
}

// The uninstallation as Add/Remove Programs starts it (Wine's uninstaller runs the entry's
// command): timed from the Yes to the question to the dialog's end text, and whole.
int Uninstall(const std::string &title)
{
    double start = Now();
    HANDLE uninstaller = Start("uninstaller.exe --remove \"" + title + "\"");
    if (!uninstaller) return Fail("Wine's uninstaller did not start");
    HWND question = gui::FindDialog(0, title + " uninstall", kWait);
    if (!question) return Fail("no uninstall question");
    double yes = Now();
    if (!gui::Press(question, IDYES)) return Fail("cannot answer the question");
    HWND dialog = gui::FindDialogWithControl(0, IDC_UNINSTALL_TITLE, "Uninstallation of " + title, kWait);
    if (!dialog) return Fail("no uninstall dialog");
    const std::string done = title + " was successfully uninstalled.";
    if (!gui::WaitFor([&] { return gui::ControlText(dialog, IDC_UNINSTALL_TITLE) == done; }, kCopyWait))
        return Fail("the uninstallation did not end");
    double removed = Now();
    if (!gui::Click(dialog, IDC_UNINSTALL_ABORT) || !gui::WaitForOwnerExit(dialog, kWait)) return Fail("the uninstaller did not end after Ok");
    WaitForSingleObject(uninstaller, kWait);
    CloseHandle(uninstaller);
    printf("uninstall_removal=%.0f uninstall_whole=%.0f ", removed - yes, Now() - start);
    return 0;
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc != 5 && argc != 6) return Fail("usage: bench_run PACKAGE TITLE LIMIT_PROGRAM LIMIT_DATA [PEER_INSTALLER]");
    setvbuf(stdout, NULL, _IOFBF, 4096);
    std::string package = argv[1], title = argv[2];
    if (int failed = Install(package, title)) return failed;
    if (int failed = Uninstall(title)) return failed;
    double limit = Timed("\"" + std::string(argv[3]) + "\" \"" + argv[4] + "\" " + kLimitFolder);
    if (limit < 0) return Fail("the limit program failed");
    printf("limit=%.0f ", limit);
    if (argc == 6) {
        double install = Timed("\"" + std::string(argv[5]) + "\" /S /D=" + kPeerFolder);
        if (install < 0) return Fail("the peer's installer failed");
        // _?= keeps the uninstaller in place, so that its end is the end of the removal.
        double uninstall = Timed(std::string(kPeerFolder) + "\\uninst.exe /S _?=" + kPeerFolder);
        if (uninstall < 0) return Fail("the peer's uninstaller failed");
        printf("peer_install=%.0f peer_uninstall=%.0f ", install, uninstall);
    }
    printf("\n");
    return 0;
}
