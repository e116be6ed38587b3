// The demo's round trip, as a user makes it: runs the demo Package and goes through the wizard,
// shows what the installation put on the machine, uninstalls it through its Add/Remove
// Programs entry (Wine's uninstaller runs the entry's UninstallString), and shows that the
// machine is back to its state before the installation. Exit code 0 for a clean round trip.
//
//   demo_round_trip PACKAGE
#include <windows.h>

#include <stdio.h>

#include <string>

#include "resources/resource_ids.h"
#include "support/gui_driver.h"
#include "support/machine_state.h"

namespace {

const char kCaption[] = "Installation of Korvane Demo";
const char kUninstallCaption[] = "Uninstallation of Korvane Demo";
const DWORD kWait = 30000;

std::string MachineState()
{
    return machine_state::Snapshot({{HKEY_LOCAL_MACHINE, "SOFTWARE\\Korvane"},
                                    {HKEY_CURRENT_USER, "Software\\Korvane"},
                                    {HKEY_CLASSES_ROOT, ".kvdemo"},
                                    {HKEY_CLASSES_ROOT, "KorvaneDemo.Document"}});
}

int Fail(const char *step)
{
    printf("demo: %s\n", step);
    return 1;
}

// Runs a command line and waits for its end; its exit code, or -1 when it did not start.
DWORD Run(std::string line, HANDLE *started = NULL)
{
    STARTUPINFOA startup = {sizeof startup};
    PROCESS_INFORMATION process;
    if (!CreateProcessA(NULL, &line[0], NULL, NULL, FALSE, 0, NULL, NULL, &startup, &process)) return (DWORD)-1;
    CloseHandle(process.hThread);
    if (started) {
        *started = process.hProcess;
        return 0;
    }
    DWORD code = (DWORD)-1;
    WaitForSingleObject(process.hProcess, kWait * 4);
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hProcess);
    return code;
}

// Clicks id on the page and waits for the page to go.
bool Leave(HWND page, int id)
{
    return page && gui::Click(page, id) && gui::WaitGone(page, kWait);
}

int Install(const std::string &package)
{
    printf("demo: installing %s through the wizard\n", package.c_str());
    if (Run("\"" + package + "\"") != 0) return Fail("the Package did not start the wizard");
    HWND welcome = gui::FindDialogWithControl(0, IDC_WELCOME_LINE1, kCaption, kWait);
    if (!Leave(welcome, IDC_NEXT)) return Fail("no welcome page");
    HWND licence = gui::FindDialogWithControl(0, IDC_TEXT, " - License", kWait);
    if (!licence || !gui::Click(licence, IDC_PREV) ||
        !gui::WaitFor([&] { return gui::ControlEnabled(licence, IDC_NEXT); }) || !Leave(licence, IDC_NEXT)) {
        return Fail("no licence page, or I Agree did not enable Next");
    }
    if (!Leave(gui::FindDialogWithControl(0, IDC_TEXT, " - Information", kWait), IDC_NEXT)) return Fail("no information page");
    HWND folder = gui::FindDialogWithControl(0, IDC_FOLDER_EDIT, kCaption, kWait);
    if (!folder) return Fail("no install folder page");
    printf("demo: install folder %s\n", gui::ControlText(folder, IDC_FOLDER_EDIT).c_str());
    if (!Leave(folder, IDC_INSTALL)) return Fail("Install did not start the copy");
    HWND finish = gui::FindDialogWithControl(0, IDC_FINISH_TITLE, "", kWait * 4);
    if (!finish) return Fail("no finish page");
    // The demo program and the read-me would open windows of their own: not this time.
    for (int box : {IDC_RUN_APPLICATION, IDC_VIEW_INFORMATION}) {
        if (gui::ControlVisible(finish, box)) SendDlgItemMessageA(finish, box, BM_SETCHECK, BST_UNCHECKED, 0);
    }
    if (!gui::Click(finish, IDC_OK) || !gui::WaitForOwnerExit(finish, kWait)) return Fail("the wizard did not end after Ok");
    return 0;
}

int Uninstall()
{
    printf("demo: uninstalling through Add/Remove Programs (uninstaller --remove \"Korvane Demo\")\n");
    HANDLE uninstaller;
    if (Run("uninstaller.exe --remove \"Korvane Demo\"", &uninstaller) != 0) return Fail("Wine's uninstaller did not start");
    HWND question = gui::FindDialog(0, "Korvane Demo uninstall", kWait);
    if (!question) return Fail("no uninstall question");
    printf("demo: \"%s\" Yes\n", gui::MessageBoxText(question).c_str());
    if (!gui::Press(question, IDYES)) return Fail("cannot answer the question");
    HWND dialog = gui::FindDialogWithControl(0, IDC_UNINSTALL_TITLE, kUninstallCaption, kWait);
    if (!dialog) return Fail("no uninstall dialog");
    const std::string done = "Korvane Demo was successfully uninstalled.";
    // The shared library is asked about (it may be used by another application): Yes.
    while (!gui::WaitFor([&] { return gui::ControlText(dialog, IDC_UNINSTALL_TITLE) == done; }, 500)) {
        if (HWND ask = gui::OwnedDialog(dialog, 0)) {
            printf("demo: asked about %s: Yes\n", gui::ControlText(ask, IDC_DELETE_FILE).c_str());
            gui::Click(ask, IDC_ANSWER_YES);
            gui::WaitGone(ask);
        }
        if (!IsWindow(dialog)) return Fail("the uninstall dialog ended without its end screen");
    }
    printf("demo: %s\n", done.c_str());
    if (!gui::Click(dialog, IDC_UNINSTALL_ABORT) || !gui::WaitForOwnerExit(dialog, kWait)) return Fail("the uninstaller did not end after Ok");
    WaitForSingleObject(uninstaller, kWait);
    CloseHandle(uninstaller);
    return 0;
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc != 2) return Fail("usage: demo_round_trip PACKAGE");
    setvbuf(stdout, NULL, _IONBF, 0);
    std::string before = MachineState();
    if (int failed = Install(argv[1])) return failed;
    printf("\ndemo: what the installation put on the machine:\n%s\n",
           machine_state::Difference(before, MachineState()).c_str());
    printf("demo: Wine's list of installed programs (uninstaller --list):\n");
    Run("uninstaller.exe --list");
    if (int failed = Uninstall()) return failed;
    std::string left = machine_state::Difference(before, MachineState());
    if (!left.empty()) {
        printf("\ndemo: the machine differs from its state before the installation:\n%s", left.c_str());
        return 1;
    }
    printf("\ndemo: the machine is back to its state before the installation.\n");
    return 0;
}
