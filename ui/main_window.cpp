// The main window: the full-screen backdrop, the page sequence and the end of the run.
#include "ui/main_window.h"

#include "config/settings.h"
#include "config/text.h"
#include "resources/resource_ids.h"
#include "startup/run_state.h"
#include "ui/install_end.h"
#include "uninstall/rollback.h"
#include "ui/notifications.h"
#include "ui/pages.h"

HWND gMainWindow;
char *gLicenseText;
char *gInfoText;
// Set to 0 when going forward to the information page and to 1 when the folder page goes back.
int gBackNavigation;
// Drawn at the top left of the full-screen backdrop, with an optional shadow.
char gHeaderText[260];

static const char kClassName[] = "KVBG";
// Timer id of the one-shot delay before the welcome page is created.
static const UINT_PTR kStartTimer = 100;

// The backdrop, read once when the window is created in full-screen mode.
struct TextStyle {
    COLORREF colour;
    LOGFONTA font;
};
static TextStyle gHeaderStyle, gFooterStyle;
static int gShadow;
static char gFooterText[kMaxPath];
static COLORREF gTopColour, gBottomColour;
// Nonzero while the window is iconic, so that a later restore can bring the page forward again.
static int gMinimised;

// Reads hexadecimal digits at *text into a value and moves past them and one comma.
static unsigned long NextHex(const char **text)
{
    unsigned long value = 0;
    for (;; (*text)++) {
        char c = **text;
        // OR-ing with 0x20 folds 'A' to 'F' onto 'a' to 'f'.
        int digit = c >= '0' && c <= '9' ? c - '0' : (c | 0x20) >= 'a' && (c | 0x20) <= 'f' ? (c | 0x20) - 'a' + 10 : -1;
        if (digit < 0) break;
        value = value * 16 + digit;
    }
    if (**text == ',') (*text)++;
    return value;
}

// A font specification: colour, the 13 LOGFONT numbers and, after the 14th comma, the face.
static void ReadTextStyle(const char *key, const char *defaultValue, TextStyle *style)
{
    char spec[kMaxPath];
    SettingsReadString("Background", key, defaultValue, spec, sizeof spec, gInstallInfoPath);
    const char *text = spec;
    long numbers[14];
    int commas = 0;
    // Counts commas actually consumed. Missing trailing fields read as 0, and the count shows
    // whether the face name was reached.
    for (int i = 0; i < 14; i++) {
        const char *before = text;
        numbers[i] = (long)NextHex(&text);
        if (text > before && text[-1] == ',') commas++;
    }
    ZeroMemory(style, sizeof *style);
    // With the header default, colour ffffff is white, ffffffd0 as a long is -48 (a character
    // height of 48), and 2bc is weight 700.
    style->colour = (COLORREF)numbers[0];
    LOGFONTA *font = &style->font;
    font->lfHeight = numbers[1];
    font->lfWidth = numbers[2];
    font->lfEscapement = numbers[3];
    font->lfOrientation = numbers[4];
    font->lfWeight = numbers[5];
    // The eight byte fields from lfItalic through lfPitchAndFamily lie next to each other in
    // LOGFONTA, so numbers 6 to 13 fill them in order.
    BYTE *bytes = &font->lfItalic;
    for (int i = 6; i < 14; i++) bytes[i - 6] = (BYTE)numbers[i];
    // With fewer than 14 commas the face stays empty from the zeroing above, and GDI picks a font
    // from the other fields.
    if (commas == 14) lstrcpynA(font->lfFaceName, text, LF_FACESIZE);
}

static COLORREF ReadColour(const char *key, const char *defaultValue)
{
    char text[kMaxPath];
    SettingsReadString("Background", key, defaultValue, text, sizeof text, gInstallInfoPath);
    const char *position = text;
    return (COLORREF)NextHex(&position);
}

static void ReadBackground(void)
{
    ReadTextStyle("HeaderFont", "ffffff,ffffffd0,0,0,0,2bc,ff,0,0,0,3,2,1,12,Times New Roman", &gHeaderStyle);
    gShadow = SettingsReadBool("Background", "Shadow", 1, gInstallInfoPath);
    SettingsReadString("Background", "Footer", "", gFooterText, kMaxPath, gInstallInfoPath);
    ReadTextStyle("FooterFont", "ffffff,fffffff3,0,0,0,190,0,0,0,0,1,2,1,22,MS Sans Serif", &gFooterStyle);
    // COLORREF holds red in its low byte, so "ff8000" means red 0, green 0x80, blue 0xff.
    gTopColour = ReadColour("BackgroundColor1", "ff8000");
    gBottomColour = ReadColour("BackgroundColor2", "0");
}

// Draws text at (x, y) in style's font and colour, with the alignment given.
static void DrawStyledText(HDC dc, const TextStyle *style, const char *text, int x, int y, UINT align, int shadow)
{
    HFONT font = CreateFontIndirectA(&style->font);
    HGDIOBJ old = SelectObject(dc, font);
    SetTextAlign(dc, align);
    if (shadow) {
        TEXTMETRICA metrics;
        GetTextMetricsA(dc, &metrics);
        SetTextColor(dc, RGB(0, 0, 0));
        // The black shadow is offset by a tenth of the font height, for example 4 pixels for a
        // 48-pixel font.
        TextOutA(dc, x + metrics.tmHeight / 10, y + metrics.tmHeight / 10, text, lstrlenA(text));
    }
    SetTextColor(dc, style->colour);
    TextOutA(dc, x, y, text, lstrlenA(text));
    SelectObject(dc, old);
    DeleteObject(font);
}

static void PaintBackdrop(HWND window)
{
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    RECT client;
    GetClientRect(window, &client);
    int width = client.right, height = client.bottom;
    // A zero-height client area would divide by zero below.
    if (height > 0) {
        float r = GetRValue(gTopColour), g = GetGValue(gTopColour), b = GetBValue(gTopColour);
        // Per-row step from the top colour toward the bottom one. For a height of 768 and red
        // going from 255 to 0, red drops by about 0.33 per row.
        float dr = (r - GetRValue(gBottomColour)) / height, dg = (g - GetGValue(gBottomColour)) / height,
              db = (b - GetBValue(gBottomColour)) / height;
        for (int y = 0; y < height; y++) {
            RECT row = {0, y, width, y + 1};
            // One brush per one-pixel row, created and deleted each time.
            HBRUSH brush = CreateSolidBrush(RGB((BYTE)(int)r, (BYTE)(int)g, (BYTE)(int)b));
            FillRect(dc, &row, brush);
            DeleteObject(brush);
            r -= dr;
            g -= dg;
            b -= db;
        }
    }
    SetBkMode(dc, TRANSPARENT);
    DrawStyledText(dc, &gHeaderStyle, gHeaderText, 20, 16, TA_LEFT | TA_TOP, gShadow);
    // The footer is right- and bottom-aligned, 10 pixels in from the right edge and 7 up from the
    // bottom.
    DrawStyledText(dc, &gFooterStyle, gFooterText, width - 10, client.bottom - 7, TA_RIGHT | TA_BOTTOM, 0);
    EndPaint(window, &paint);
}

static void BringPageForward(void)
{
    if (gCurrentPage) SetForegroundWindow(gCurrentPage);
}

// The page sequence: each page's result creates the next page, or ends the run on cancel.
static void OnPageResult(HWND window, WPARAM code, LPARAM result)
{
    // A result of 0 is a cancel, and it ends the run.
    if (result == 0) {
        gCurrentPage = NULL;
        DestroyWindow(window);
        return;
    }
    HWND next = NULL;
    // The case chosen depends on which page reported and on the texts present. The welcome page
    // goes to the licence page when there is a licence text. The licence page goes to the
    // information page, or else to the folder page. The information page's 2 goes back to the
    // licence page. The folder page's 2 goes back to the information or licence page, and any
    // other result starts the progress page.
    switch (code) {
    case UM_WELCOME_RESULT:
        if (gLicenseText) {
            next = CreateTextPage(1);
            break;
        }
        [[fallthrough]];  // no licence text
    case UM_LICENSE_RESULT:
        if (gInfoText) {
            gBackNavigation = 0;
            next = CreateTextPage(0);
            break;
        }
        // Forced to 1 so that the case below opens the folder page whatever value the licence page
        // gave.
        result = 1;
        [[fallthrough]];  // no information text
    case UM_INFO_RESULT:
        next = result == 2 ? CreateTextPage(1) : CreateFolderPage();
        break;
    case UM_PAGE_RESULT:
        if (result == 2) {
            gBackNavigation = 1;
            next = CreateTextPage(gInfoText ? 0 : 1);
        } else {
            next = CreateProgressPage();
        }
        break;
    }
    gCurrentPage = next;
}

// The copy ended: an aborted or failed copy is rolled back, a successful one goes on with the
// later phases.
static void OnCopyDone(void)
{
    // On success, control continues into the later phases; an aborted or failed copy is handed to
    // rollback, which reports UM_ROLLBACK_DONE.
    if (!gAbortInstall) {
        RunLaterPhases();
        return;
    }
    SetDlgItemTextA(gCurrentPage, IDC_CURRENT_ITEM, "");
    EnableWindow(GetDlgItem(gCurrentPage, IDC_ABORT), FALSE);
    StartRollback();
}

static LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        if (gFullScreen) ReadBackground();
        // The first page appears only after this delay: 500 ms in full screen, 50 ms otherwise.
        SetTimer(window, kStartTimer, gFullScreen ? 500 : 50, NULL);
        return 0;
    case WM_TIMER:
        if (wParam == kStartTimer) {
            KillTimer(window, kStartTimer);
            gCurrentPage = CreateWelcomePage();
        }
        return 0;
    case WM_PAINT:
        if (!gFullScreen) break;
        PaintBackdrop(window);
        return 0;
    case WM_CLOSE:
        // Close goes to the page as SC_CLOSE, and the page's own handling decides. The window is
        // destroyed only through a page result or a done message.
        if (gCurrentPage) SendMessageA(gCurrentPage, WM_SYSCOMMAND, SC_CLOSE, 0);
        return 0;
    case WM_SYSCOMMAND:
        // Move and close are handed to the page, so the window itself neither moves nor closes.
        if ((wParam & 0xFFF0) == SC_MOVE || (wParam & 0xFFF0) == SC_CLOSE) {
            BringPageForward();
            if (gCurrentPage) SendMessageA(gCurrentPage, WM_SYSCOMMAND, wParam, lParam);
            return 0;
        }
        if ((wParam & 0xFFF0) == SC_RESTORE) BringPageForward();
        break;
    case WM_KEYDOWN:
        BringPageForward();
        if (gCurrentPage) SendMessageA(gCurrentPage, WM_KEYDOWN, wParam, lParam);
        return 0;
    case WM_WINDOWPOSCHANGED:
        if (IsIconic(window)) {
            gMinimised = 1;
        } else {
            // Posted rather than called, so the page is brought forward after the restore
            // completes.
            if (gMinimised) PostMessageA(window, WM_USER, UM_ACTIVATE_PAGE, 0);
            gMinimised = 0;
        }
        break;
    case WM_USER:
        switch (wParam) {
        case UM_WELCOME_RESULT:
        case UM_LICENSE_RESULT:
        case UM_INFO_RESULT:
        case UM_PAGE_RESULT:
            OnPageResult(window, wParam, lParam);
            break;
        case UM_COPY_DONE:
            OnCopyDone();
            break;
        case UM_POST_INSTALL_DONE:
            EndInstallation(window);
            break;
        case UM_ROLLBACK_DONE:
            // After a rollback the progress page is closed, then the run ends as after the finish
            // thread.
            if (gCurrentPage) SendMessageA(gCurrentPage, WM_USER, UM_CLOSE_PROGRESS, 0);
            [[fallthrough]];
        case UM_FINISH_DONE:
            gCurrentPage = NULL;
            DestroyWindow(window);
            break;
        case UM_ACTIVATE_PAGE:
            BringPageForward();
            break;
        }
        return 0;
    case WM_DESTROY:
        // Ends the message loop, which ends the run.
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

int RegisterMainWindowClass(void)
{
    WNDCLASSA windowClass;
    ZeroMemory(&windowClass, sizeof windowClass);
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = MainWindowProc;
    windowClass.hInstance = gInstance;
    windowClass.hIcon = LoadIconA(gInstance, MAKEINTRESOURCEA(IDI_PROGRAM));
    windowClass.hCursor = LoadCursorA(NULL, (LPCSTR)IDC_ARROW);
    windowClass.lpszClassName = kClassName;
    // Returns 1 on success and 0 when registration fails.
    return RegisterClassA(&windowClass) != 0;
}

int CreateMainWindow(void)
{
    // Outside full screen the window has zero size and sits at 9999, 9999, so only the pages are
    // seen.
    int x = 9999, y = 9999, width = 0, height = 0;
    if (gFullScreen) {
        x = y = 0;
        width = GetSystemMetrics(SM_CXSCREEN);
        height = GetSystemMetrics(SM_CYSCREEN);
    }
    gMainWindow = CreateWindowExA(0, kClassName, gCaption, WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, x, y,
                                  width, height, NULL, NULL, gInstance, NULL);
    // Returns 0 when the window cannot be created.
    if (!gMainWindow) return 0;
    ShowWindow(gMainWindow, SW_SHOWNORMAL);
    UpdateWindow(gMainWindow);
    return 1;
}
