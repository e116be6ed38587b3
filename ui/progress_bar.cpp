// The progress bar control, painted through an off-screen bitmap, and the path shortening.
#include "ui/progress_bar.h"

#include <string.h>

#include "config/text.h"

int gShorteningLimit;

static const char kClassName[] = "KVPB";
static HWND gBar;
static HINSTANCE gBarInstance;
static RECT gClient;      // the bar's client rectangle, taken at creation
static double gFraction;  // done / total, not clamped
static int gShown;        // the split and the percentage last asked to paint
static char gShortened[kMaxPath];
static const int kShorteningMargin = 10;
static const double kRoundingSlack = 1e-9;

// value truncated toward zero, allowing for done / total being seldom exact in binary: 29 / 100
// times 100 comes out as 28.999..., which must still show 29.
static int Truncated(double value)
{
    return (int)(value + kRoundingSlack);
}

// The filled part in the highlight colour, the rest in the window colour, and the percentage
// centred over both, in the colour of the other part on each side.
static void PaintBar(HWND bar)
{
    static const int kFillColour[2] = {COLOR_HIGHLIGHT, COLOR_WINDOW};
    static const int kTextColour[2] = {COLOR_HIGHLIGHTTEXT, COLOR_HIGHLIGHT};
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(bar, &paint);
    int width = gClient.right, height = gClient.bottom;
    HDC memory = CreateCompatibleDC(dc);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, width, height);
    HGDIOBJ oldBitmap = SelectObject(memory, bitmap);

    double fraction = gFraction;
    // Above 100 % the bar is full; the text goes on counting.
    int split = Truncated(width * (fraction < 1 ? fraction : 1));
    char text[16];
    wsprintfA(text, "%d%%", Truncated(fraction * 100));
    RECT parts[2] = {{0, 0, split, height}, {split, 0, width, height}};
    SetBkMode(memory, TRANSPARENT);
    for (int i = 0; i < 2; i++) {
        SelectClipRgn(memory, NULL);
        IntersectClipRect(memory, parts[i].left, 0, parts[i].right, height);
        // FillRect takes a system colour index + 1 in place of a brush.
        FillRect(memory, &parts[i], (HBRUSH)(INT_PTR)(kFillColour[i] + 1));
        SetTextColor(memory, GetSysColor(kTextColour[i]));
        DrawTextA(memory, text, -1, &gClient, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
    }
    BitBlt(dc, 0, 0, width, height, memory, 0, 0, SRCCOPY);

    SelectObject(memory, oldBitmap);
    DeleteObject(bitmap);
    DeleteDC(memory);
    EndPaint(bar, &paint);
}

static LRESULT CALLBACK ProgressBarProc(HWND bar, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        GetClientRect(bar, &gClient);
        gFraction = 0;
        gShown = 0;
        return 0;
    case WM_PAINT:
        PaintBar(bar);
        return 0;
    case WM_DESTROY:
        gBar = NULL;
        break;
    }
    return DefWindowProcA(bar, message, wParam, lParam);
}

int CreateProgressBar(HINSTANCE instance, HWND parent, const RECT *rect)
{
    DestroyProgressBar();
    WNDCLASSA windowClass = {};
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = ProgressBarProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorA(NULL, IDC_ARROW);
    windowClass.lpszClassName = kClassName;
    if (!RegisterClassA(&windowClass)) return 0;
    gBarInstance = instance;
    gBar = CreateWindowExA(WS_EX_CLIENTEDGE, kClassName, "", WS_CHILD | WS_VISIBLE, rect->left, rect->top,
                           rect->right - rect->left, rect->bottom - rect->top, parent, NULL, instance, NULL);
    if (gBar) return 1;
    UnregisterClassA(kClassName, instance);
    return 0;
}

// Sets the fraction and has the bar repaint itself without erasing, only when what it shows
// (the split or the percentage) changes: a paint per copied block would cost more than the
// copy. The handle is read once: another thread may destroy the bar meanwhile, and a null
// handle would invalidate every window.
static void Show(double fraction)
{
    HWND bar = gBar;
    if (!bar) return;
    gFraction = fraction;
    int shown = Truncated(gClient.right * (fraction < 1 ? fraction : 1)) << 16 | (Truncated(fraction * 100) & 0xFFFF);
    if (shown == gShown) return;
    gShown = shown;
    InvalidateRect(bar, NULL, FALSE);
}

void SetProgressBarPosition(uint32_t done, uint32_t total)
{
    Show((double)done / total);
}

int StepProgressBarDown(void)
{
    double width = gClient.right;
    double x = width * gFraction;
    if (!gBar || x <= 0) return 0;
    Show(x - 1 < 0 ? 0 : (x - 1) / width);
    return 1;
}

void DestroyProgressBar(void)
{
    if (gBar) DestroyWindow(gBar);
    UnregisterClassA(kClassName, gBarInstance);
}

void SetShorteningLimit(HWND control)
{
    RECT rect;
    GetWindowRect(control, &rect);
    gShorteningLimit = rect.right - rect.left - kShorteningMargin;
}

char *ShortenPath(HWND control, const char *path)
{
    HDC dc = GetDC(control);
    const char *rest = path;
    SIZE size;
    for (;;) {
        GetTextExtentPoint32A(dc, rest, lstrlenA(rest), &size);
        const char *backslash = strchr(rest, '\\');
        if (size.cx < gShorteningLimit || !backslash) break;
        rest = backslash + 1;
    }
    ReleaseDC(control, dc);
    gShortened[0] = 0;
    AppendBounded(sizeof gShortened, gShortened, rest != path ? "...\\" : NULL);
    return AppendBounded(sizeof gShortened, gShortened, rest);
}
