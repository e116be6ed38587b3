// Driving real windows from tests: find a process's message box or dialog, read its texts,
// press its buttons, wait for conditions with a time limit, and end what is left running.
#ifndef KORVANE_TESTS_GUI_DRIVER_H
#define KORVANE_TESTS_GUI_DRIVER_H

#include <windows.h>

#include <functional>
#include <string>

namespace gui {

// Polls condition until it holds or timeoutMs have passed; whether it held.
bool WaitFor(const std::function<bool()> &condition, DWORD timeoutMs = 10000);

// The first visible dialog-class window (message boxes are dialogs) of process whose caption
// contains captionPart (any caption when empty); null when none appears in time.
HWND FindDialog(DWORD processId, const std::string &captionPart = "", DWORD timeoutMs = 10000);

// The first top-level window of class className (for example "#32770" for pages and message
// boxes, "KVBG" for the main window) whose caption contains captionPart, belonging to
// processId, or to any process when processId is 0; with visibleOnly, hidden windows are
// passed over. Null when none appears in time.
HWND FindTopLevel(DWORD processId, const std::string &className, const std::string &captionPart = "",
                  DWORD timeoutMs = 10000, bool visibleOnly = true);

// The first visible dialog of processId (any process when 0) that has a control id and whose
// caption contains captionPart: a wizard page is told apart by a control only it has.
HWND FindDialogWithControl(DWORD processId, int id, const std::string &captionPart = "", DWORD timeoutMs = 10000);

// The process that owns window (0 when the window is gone).
DWORD ProcessOf(HWND window);

// The visible dialog or message box that owner owns, or null when none appears within
// timeoutMs (0: look once).
HWND OwnedDialog(HWND owner, DWORD timeoutMs = 10000);

// The text of a window, or of a dialog's control.
std::string Text(HWND window);
std::string ControlText(HWND dialog, int id);

// The message of a message box: the text of its static control that is not the icon.
std::string MessageBoxText(HWND box);

// Presses the dialog's button id (it must exist and be enabled); false otherwise.
bool Press(HWND dialog, int id);

// Presses button id of the next message box of process and returns the box's message
// (empty when no box appeared in time).
std::string Answer(DWORD processId, int id, DWORD timeoutMs = 10000);

// The same for the next message box that owner owns: while pages or dialogs of the process
// are open, the owner tells the box apart from them.
std::string AnswerOwned(HWND owner, int id, DWORD timeoutMs = 10000);

// Clicks the dialog's button id as a person would (BM_CLICK, posted); false when the button
// is missing, hidden or disabled.
bool Click(HWND dialog, int id);

// Whether the dialog's control id exists and is enabled, or visible.
bool ControlEnabled(HWND dialog, int id);
bool ControlVisible(HWND dialog, int id);

// The window that has the keyboard focus in the thread of window (null when none), and the
// control id of that window (0 when none).
HWND FocusOf(HWND window);
int FocusedControlId(HWND window);

// Waits until the focus in the thread of dialog is on its control id.
bool WaitForFocus(HWND dialog, int id, DWORD timeoutMs = 10000);

// Replaces the text of edit control with text as typed by a person: selects all of it, then
// posts each character (WM_CHAR), so that the control counts as changed by the user.
bool Type(HWND edit, const std::string &text);

// Posts a key press (WM_KEYDOWN, then WM_KEYUP) of virtual key vk to window.
bool PressKey(HWND window, UINT vk);

// Sends the system command (SC_CLOSE, SC_RESTORE, ...) to window without waiting.
bool PostSysCommand(HWND window, WPARAM command);

// Waits until process ends; its exit code in *exitCode. False when it still runs after timeoutMs.
bool WaitForExit(HANDLE process, DWORD *exitCode, DWORD timeoutMs = 10000);

// Waits until window no longer exists.
bool WaitGone(HWND window, DWORD timeoutMs = 10000);

// Waits for the end of the process that owns window; true when it ended in time with exit code 0.
bool WaitForOwnerExit(HWND window, DWORD timeoutMs = 10000);

// Ends every process whose program file is named exeName (KVinst28.exe, say), this one
// excepted, and waits a little for each to end.
void EndProcessesNamed(const char *exeName);

}  // namespace gui

#endif
