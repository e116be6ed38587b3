// Driving real windows from tests: find a process's message box or dialog, read its texts,
// press its buttons, and wait for conditions with a time limit.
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

// Waits until window no longer exists.
bool WaitGone(HWND window, DWORD timeoutMs = 10000);

}  // namespace gui

#endif
