// Driving real windows from tests.
#include "support/gui_driver.h"

#include <tlhelp32.h>

#include <vector>

namespace gui {

// The condition is tested before the clock, so one already true succeeds even with a timeout of 0.
// The unsigned subtraction stays right across a GetTickCount wrap.
bool WaitFor(const std::function<bool()> &condition, DWORD timeoutMs)
{
    DWORD start = GetTickCount();
    for (;;) {
        if (condition()) return true;
        if (GetTickCount() - start > timeoutMs) return false;
        // Polls about fifty times a second.
        Sleep(20);
    }
}

std::string Text(HWND window)
{
    // WM_GETTEXT rather than GetWindowText: for a window of another process GetWindowText
    // answers the caption the system keeps, which an edit control's text is not.
    char text[4096];
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process == GetCurrentProcessId()) {
        // A result of 0 or less yields an empty string rather than a negative length.
        int own = GetWindowTextA(window, text, sizeof text);
        return std::string(text, own > 0 ? own : 0);
    }
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutA(window, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 5000,
                             &length))
        length = 0;
    // A reply length that reaches the buffer's size yields an empty string.
    return std::string(text, length < sizeof text ? length : 0);
}

std::string ControlText(HWND dialog, int id)
{
    HWND control = GetDlgItem(dialog, id);
    // Empty when the dialog has no control with that id.
    return control ? Text(control) : std::string();
}

namespace {

struct Search {
    DWORD processId;            // 0: any process
    std::string className;
    std::string captionPart;
    bool visibleOnly;
    int controlId;              // 0: any window; otherwise the window must have this control
    HWND found;
};

// The cheap tests come first, so && sends WM_GETTEXT only to windows that passed them. An empty
// captionPart matches any caption, because find("") returns 0.
BOOL CALLBACK VisitTopLevel(HWND window, LPARAM parameter)
{
    Search *search = reinterpret_cast<Search *>(parameter);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    char className[64];
    GetClassNameA(window, className, sizeof className);
    if ((search->processId == 0 || owner == search->processId) && (!search->visibleOnly || IsWindowVisible(window)) &&
        lstrcmpA(className, search->className.c_str()) == 0 &&
        (search->controlId == 0 || GetDlgItem(window, search->controlId) != NULL) &&
        Text(window).find(search->captionPart) != std::string::npos) {
        search->found = window;
        // FALSE stops EnumWindows at the first match.
        return FALSE;
    }
    return TRUE;
}

HWND FindBy(Search search, DWORD timeoutMs)
{
    WaitFor([&] {
        // Reset each pass, so a timeout leaves found NULL.
        search.found = NULL;
        EnumWindows(VisitTopLevel, reinterpret_cast<LPARAM>(&search));
        return search.found != NULL;
    }, timeoutMs);
    return search.found;
}

BOOL CALLBACK CollectStatics(HWND child, LPARAM parameter)
{
    char className[64];
    GetClassNameA(child, className, sizeof className);
    // Statics whose style carries SS_ICON bits are skipped, so an icon does not supply the text.
    if (lstrcmpiA(className, "Static") == 0 && !(GetWindowLongA(child, GWL_STYLE) & SS_ICON)) {
        reinterpret_cast<std::vector<std::string> *>(parameter)->push_back(Text(child));
    }
    return TRUE;
}

struct OwnedSearch {
    HWND owner, found;
};

BOOL CALLBACK VisitOwned(HWND window, LPARAM parameter)
{
    OwnedSearch *search = reinterpret_cast<OwnedSearch *>(parameter);
    char className[16];
    GetClassNameA(window, className, sizeof className);
    // "#32770" is the system's dialog class. The window must be owned by owner and visible.
    if (GetWindow(window, GW_OWNER) == search->owner && IsWindowVisible(window) && lstrcmpA(className, "#32770") == 0) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

}  // namespace

HWND OwnedDialog(HWND owner, DWORD timeoutMs)
{
    OwnedSearch search = {owner, NULL};
    WaitFor([&] {
        EnumWindows(VisitOwned, reinterpret_cast<LPARAM>(&search));
        return search.found != NULL;
    }, timeoutMs);
    return search.found;
}

HWND FindDialog(DWORD processId, const std::string &captionPart, DWORD timeoutMs)
{
    return FindBy({processId, "#32770", captionPart, true, 0, NULL}, timeoutMs);
}

HWND FindTopLevel(DWORD processId, const std::string &className, const std::string &captionPart, DWORD timeoutMs,
                  bool visibleOnly)
{
    return FindBy({processId, className, captionPart, visibleOnly, 0, NULL}, timeoutMs);
}

HWND FindDialogWithControl(DWORD processId, int id, const std::string &captionPart, DWORD timeoutMs)
{
    return FindBy({processId, "#32770", captionPart, true, id, NULL}, timeoutMs);
}

DWORD ProcessOf(HWND window)
{
    DWORD process = 0;
    // A null window answers process 0.
    if (window) GetWindowThreadProcessId(window, &process);
    return process;
}

std::string MessageBoxText(HWND box)
{
    std::vector<std::string> texts;
    EnumChildWindows(box, CollectStatics, reinterpret_cast<LPARAM>(&texts));
    for (const std::string &text : texts) {
        // The first non-empty static in child order, normally the box's message.
        if (!text.empty()) return text;
    }
    return std::string();
}

bool Press(HWND dialog, int id)
{
    HWND button = GetDlgItem(dialog, id);
    if (!button || !IsWindowEnabled(button)) return false;
    // Posted straight to the dialog as the button's notification, so the button needs to be
    // enabled but not visible. The call returns before the dialog handles it.
    return PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button)) != 0;
}

bool Click(HWND dialog, int id)
{
    HWND button = GetDlgItem(dialog, id);
    if (!button || !IsWindowVisible(button) || !IsWindowEnabled(button)) return false;
    // Here the button itself gets BM_CLICK, so it must be visible and enabled as well.
    return PostMessageA(button, BM_CLICK, 0, 0) != 0;
}

bool ControlEnabled(HWND dialog, int id)
{
    HWND control = GetDlgItem(dialog, id);
    return control && IsWindowEnabled(control);
}

bool ControlVisible(HWND dialog, int id)
{
    HWND control = GetDlgItem(dialog, id);
    return control && IsWindowVisible(control);
}

HWND FocusOf(HWND window)
{
    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    DWORD thread = GetWindowThreadProcessId(window, NULL);
    // Focus belongs to the window's thread, so the focused control may be in another window of
    // that thread.
    if (!thread || !GetGUIThreadInfo(thread, &info)) return NULL;
    return info.hwndFocus;
}

int FocusedControlId(HWND window)
{
    HWND focus = FocusOf(window);
    return focus ? GetDlgCtrlID(focus) : 0;
}

bool WaitForFocus(HWND dialog, int id, DWORD timeoutMs)
{
    return WaitFor([&] {
        HWND focus = FocusOf(dialog);
        return focus && focus == GetDlgItem(dialog, id);
    }, timeoutMs);
}

bool PressKey(HWND window, UINT vk)
{
    UINT scan = MapVirtualKeyA(vk, 0);
    // Repeat count 1 in the low word, scan code from bit 16. The release adds bit 30 (previous
    // state down) and bit 31 (key going up).
    LPARAM down = 1 | (LPARAM)scan << 16;
    LPARAM up = down | (LPARAM)1 << 30 | (LPARAM)1 << 31;
    return PostMessageA(window, WM_KEYDOWN, vk, down) && PostMessageA(window, WM_KEYUP, vk, up);
}

bool Type(HWND edit, const std::string &text)
{
    DWORD_PTR result;
    // Sent and not posted, so all text is selected before the characters arrive and they replace
    // it.
    if (!edit || !SendMessageTimeoutA(edit, EM_SETSEL, 0, -1, SMTO_ABORTIFHUNG, 5000, &result)) return false;
    for (char c : text) {
        // Cast through BYTE so bytes above 0x7F are not sign-extended. lParam 1 is the repeat
        // count.
        if (!PostMessageA(edit, WM_CHAR, (BYTE)c, 1)) return false;
    }
    return true;
}

bool PostSysCommand(HWND window, WPARAM command)
{
    return PostMessageA(window, WM_SYSCOMMAND, command, 0) != 0;
}

bool WaitForExit(HANDLE process, DWORD *exitCode, DWORD timeoutMs)
{
    if (WaitForSingleObject(process, timeoutMs) != WAIT_OBJECT_0) return false;
    // exitCode is written only when the process has ended within the timeout.
    return GetExitCodeProcess(process, exitCode) != 0;
}

bool WaitGone(HWND window, DWORD timeoutMs)
{
    return WaitFor([&] { return !IsWindow(window); }, timeoutMs);
}

void EndProcessesNamed(const char *exeName)
{
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    PROCESSENTRY32 entry = {};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32First(snapshot, &entry); more; more = Process32Next(snapshot, &entry)) {
        // Names compare case-insensitively, and the test's own process is never ended.
        if (lstrcmpiA(entry.szExeFile, exeName) != 0 || entry.th32ProcessID == GetCurrentProcessId()) continue;
        HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, entry.th32ProcessID);
        if (!process) continue;
        TerminateProcess(process, 1);
        // Waits up to five seconds for each ended process to be gone.
        WaitForSingleObject(process, 5000);
        CloseHandle(process);
    }
    CloseHandle(snapshot);
}

static std::string AnswerBox(HWND box, int id)
{
    if (!box) return std::string();
    // Read before pressing, since the statics go away with the box.
    std::string text = MessageBoxText(box);
    // A failed press or a box that stays open prefixes the text with the button id.
    if (!Press(box, id) || !WaitGone(box)) return "(could not press " + std::to_string(id) + ") " + text;
    return text;
}

bool WaitForOwnerExit(HWND window, DWORD timeoutMs)
{
    HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION, FALSE, ProcessOf(window));
    // Starts non-zero, so an unreadable exit code counts as failure. The result is true only for
    // exit code 0 within the timeout.
    DWORD code = 1;
    bool ended = process && WaitForExit(process, &code, timeoutMs);
    if (process) CloseHandle(process);
    return ended && code == 0;
}

std::string Answer(DWORD processId, int id, DWORD timeoutMs)
{
    // The empty caption part accepts any visible dialog of the process.
    return AnswerBox(FindDialog(processId, "", timeoutMs), id);
}

std::string AnswerOwned(HWND owner, int id, DWORD timeoutMs)
{
    return AnswerBox(OwnedDialog(owner, timeoutMs), id);
}

}  // namespace gui
