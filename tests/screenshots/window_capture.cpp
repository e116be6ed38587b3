// Pictures of windows as they stand on the screen, saved as 24-bit BMP files.
#include "screenshots/window_capture.h"

#include <vector>

#include "support/gui_driver.h"
#include "support/win32_test_files.h"

namespace shots {
namespace {

// The pixels of a rectangle of the screen: 24-bit rows, bottom row first, each padded to four
// bytes, as a BMP file stores them.
struct Picture {
    int width = 0, height = 0;
    std::string bits;
};

int RowBytes(int width)
{
    return (width * 3 + 3) & ~3;
}

bool Grab(const RECT &rect, Picture *picture)
{
    picture->width = rect.right - rect.left;
    picture->height = rect.bottom - rect.top;
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = picture->width;
    info.bmiHeader.biHeight = picture->height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    HDC screen = GetDC(NULL);
    HDC memory = CreateCompatibleDC(screen);
    void *bits = NULL;
    HBITMAP dib = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, NULL, 0);
    bool ok = dib != NULL;
    if (ok) {
        HGDIOBJ old = SelectObject(memory, dib);
        ok = BitBlt(memory, 0, 0, picture->width, picture->height, screen, rect.left, rect.top, SRCCOPY) != 0;
        GdiFlush();
        if (ok) picture->bits.assign(static_cast<const char *>(bits), RowBytes(picture->width) * picture->height);
        SelectObject(memory, old);
        DeleteObject(dib);
    }
    DeleteDC(memory);
    ReleaseDC(NULL, screen);
    return ok;
}

bool WriteBmp(const Picture &picture, const std::string &path)
{
    BITMAPFILEHEADER file = {};
    BITMAPINFOHEADER header = {};
    file.bfType = 'B' | 'M' << 8;
    file.bfOffBits = sizeof file + sizeof header;
    file.bfSize = file.bfOffBits + (DWORD)picture.bits.size();
    header.biSize = sizeof header;
    header.biWidth = picture.width;
    header.biHeight = picture.height;
    header.biPlanes = 1;
    header.biBitCount = 24;
    header.biCompression = BI_RGB;
    header.biSizeImage = (DWORD)picture.bits.size();
    std::string bytes(reinterpret_cast<const char *>(&file), sizeof file);
    bytes.append(reinterpret_cast<const char *>(&header), sizeof header);
    return win32_test_files::Write(path, bytes + picture.bits);
}

}  // namespace

bool SaveWindowPicture(HWND window, const std::string &path)
{
    // A message answered by the window's thread: its dialog is set up and its message loop
    // runs. Then the paints it still owes, made now (across processes the system sends them).
    DWORD_PTR result;
    if (!SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, &result)) return false;
    RedrawWindow(window, NULL, NULL, RDW_UPDATENOW | RDW_ALLCHILDREN);

    RECT frame, screen, rect;
    GetWindowRect(window, &frame);
    GetWindowRect(GetDesktopWindow(), &screen);
    if (!IntersectRect(&rect, &frame, &screen)) return false;

    // The window's process hands what it painted to the display on its own schedule: the
    // picture is taken once the screen has shown the same pixels for a while.
    const DWORD kStillMs = 250;
    Picture last, now;
    if (!Grab(rect, &last)) return false;
    DWORD since = GetTickCount();
    gui::WaitFor([&] {
        if (!Grab(rect, &now)) return false;
        if (now.bits != last.bits) {
            last.bits.swap(now.bits);
            since = GetTickCount();
        }
        return GetTickCount() - since >= kStillMs;
    });
    return WriteBmp(last, path);
}

}  // namespace shots
