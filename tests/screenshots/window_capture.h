// Pictures of windows as they stand on the screen, saved as 24-bit BMP files.
#ifndef KORVANE_TESTS_SCREENSHOTS_WINDOW_CAPTURE_H
#define KORVANE_TESTS_SCREENSHOTS_WINDOW_CAPTURE_H

#include <windows.h>

#include <string>

namespace shots {

// Waits until window has painted and what the screen shows of it holds still, then copies
// its rectangle (caption and frame included, cut to the screen) from the screen into a
// 24-bit BMP file at path. Whether the file was written.
bool SaveWindowPicture(HWND window, const std::string &path);

}  // namespace shots

#endif
