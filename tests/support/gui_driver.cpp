// Driving real windows from tests.
#include "support/gui_driver.h"

#include <vector>

namespace gui {

bool WaitFor(const std::function<bool()> &condition, DWORD timeoutMs)
{
    DWORD start = GetTickCount();
    for (;;) {
        if (condition()) return true;
        if (GetTickCount() - start > timeoutMs) return false;
        Sleep(20);
    }
}

std::string Text(HWND window)
{
    char text[4096];
    int length = GetWindowTextA(window, text, sizeof text);
    return std::string(text, length > 0 ? length : 0);
}

std::string ControlText(HWND dialog, int id)
{
    HWND control = GetDlgItem(dialog, id);
    return control ? Text(control) : std::string();
}

namespace {

struct Search {
    DWORD processId;
    std::string captionPart;
    HWND found;
};

BOOL CALLBACK VisitTopLevel(HWND window, LPARAM parameter)
{
    Search *search = reinterpret_cast<Search *>(parameter);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    char className[64];
    GetClassNameA(window, className, sizeof className);
    if (owner == search->processId && IsWindowVisible(window) && lstrcmpA(className, "#32770") == 0 &&
        Text(window).find(search->captionPart) != std::string::npos) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

BOOL CALLBACK CollectStatics(HWND child, LPARAM parameter)
{
    char className[64];
    GetClassNameA(child, className, sizeof className);
    if (lstrcmpiA(className, "Static") == 0 && !(GetWindowLongA(child, GWL_STYLE) & SS_ICON)) {
        reinterpret_cast<std::vector<std::string> *>(parameter)->push_back(Text(child));
    }
    return TRUE;
}

}  // namespace

HWND FindDialog(DWORD processId, const std::string &captionPart, DWORD timeoutMs)
{
    Search search = {processId, captionPart, NULL};
    WaitFor([&] {
        EnumWindows(VisitTopLevel, reinterpret_cast<LPARAM>(&search));
        return search.found != NULL;
    }, timeoutMs);
    return search.found;
}

std::string MessageBoxText(HWND box)
{
    std::vector<std::string> texts;
    EnumChildWindows(box, CollectStatics, reinterpret_cast<LPARAM>(&texts));
    for (const std::string &text : texts) {
        if (!text.empty()) return text;
    }
    return std::string();
}

bool Press(HWND dialog, int id)
{
    HWND button = GetDlgItem(dialog, id);
    if (!button || !IsWindowEnabled(button)) return false;
    return PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button)) != 0;
}

bool WaitGone(HWND window, DWORD timeoutMs)
{
    return WaitFor([&] { return !IsWindow(window); }, timeoutMs);
}

std::string Answer(DWORD processId, int id, DWORD timeoutMs)
{
    HWND box = FindDialog(processId, "", timeoutMs);
    if (!box) return std::string();
    std::string text = MessageBoxText(box);
    if (!Press(box, id) || !WaitGone(box)) return "(could not press " + std::to_string(id) + ") " + text;
    return text;
}

}  // namespace gui
