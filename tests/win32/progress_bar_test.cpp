// The progress bar control in a real window, checked by the pixels it paints, and the path
// shortening measured in a real static control.
#include <windows.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "ui/progress_bar.h"

namespace {

constexpr int kBarWidth = 200;
constexpr int kBarHeight = 20;
constexpr int kEdge = 2;  // WS_EX_CLIENTEDGE on each side

// The bar's client area, pixel by pixel (0x00RRGGBB, top row first).
struct Image {
    int width = 0, height = 0;
    std::vector<COLORREF> pixels;
    COLORREF At(int x, int y) const { return pixels[y * width + x]; }
};

// Reads width x height pixels of dc through a 32-bit DIB section.
Image ReadPixels(HDC dc, int width, int height)
{
    Image image;
    image.width = width;
    image.height = height;
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void *bits = nullptr;
    HDC memory = CreateCompatibleDC(dc);
    HBITMAP section = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, NULL, 0);
    HGDIOBJ old = SelectObject(memory, section);
    BitBlt(memory, 0, 0, width, height, dc, 0, 0, SRCCOPY);
    GdiFlush();
    const DWORD *row = static_cast<const DWORD *>(bits);
    for (int i = 0; i < width * height; i++) {
        DWORD bgr = row[i];
        image.pixels.push_back(RGB((bgr >> 16) & 0xFF, (bgr >> 8) & 0xFF, bgr & 0xFF));
    }
    SelectObject(memory, old);
    DeleteObject(section);
    DeleteDC(memory);
    return image;
}

// text drawn single-line and centred, in the default font of a fresh memory context, in ink
// over a width x height area of background.
Image TextOver(const std::string &text, COLORREF background, COLORREF ink, int width, int height)
{
    HDC screen = GetDC(NULL);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    HGDIOBJ old = SelectObject(memory, bitmap);
    RECT all = {0, 0, width, height};
    HBRUSH brush = CreateSolidBrush(background);
    FillRect(memory, &all, brush);
    DeleteObject(brush);
    SetBkMode(memory, TRANSPARENT);
    SetTextColor(memory, ink);
    DrawTextA(memory, text.c_str(), -1, &all, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
    Image image = ReadPixels(memory, width, height);
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(NULL, screen);
    return image;
}

class ProgressBarTest : public ::testing::Test {
protected:
    // One visible top-level window for the suite: Wine without a window manager takes seconds
    // to hide one. Each test's bar lives on a child panel of it.
    static void SetUpTestSuite()
    {
        WNDCLASSA windowClass = {};
        windowClass.lpfnWndProc = DefWindowProcA;
        windowClass.hInstance = GetModuleHandleA(NULL);
        windowClass.hbrBackground = (HBRUSH)(COLOR_BTNFACE + 1);
        windowClass.lpszClassName = "KVBarTestWindow";
        RegisterClassA(&windowClass);
        topLevel_ = CreateWindowExA(0, "KVBarTestWindow", "Bar", WS_POPUP | WS_VISIBLE, 0, 0, 400, 200, NULL, NULL,
                                    GetModuleHandleA(NULL), NULL);
    }

    static void TearDownTestSuite() { DestroyWindow(topLevel_); }

    HWND NewPanel()
    {
        return CreateWindowExA(0, "KVBarTestWindow", "", WS_CHILD | WS_VISIBLE, 0, 0, 400, 200, topLevel_, NULL,
                               instance_, NULL);
    }

    void SetUp() override
    {
        ASSERT_NE(nullptr, topLevel_);
        instance_ = GetModuleHandleA(NULL);
        parent_ = NewPanel();
        ASSERT_NE(nullptr, parent_);
        RECT rect = {10, 10, 10 + kBarWidth + 2 * kEdge, 10 + kBarHeight + 2 * kEdge};
        ASSERT_EQ(1, CreateProgressBar(instance_, parent_, &rect));
        bar_ = FindWindowExA(parent_, NULL, "KVPB", NULL);
        ASSERT_NE(nullptr, bar_);
        RECT client;
        GetClientRect(bar_, &client);
        ASSERT_EQ(kBarWidth, client.right);
        ASSERT_EQ(kBarHeight, client.bottom);
    }

    void TearDown() override
    {
        DestroyProgressBar();
        DestroyWindow(parent_);
    }

    // Lets the bar paint what it has been told, then reads its client area.
    Image Painted()
    {
        UpdateWindow(bar_);
        HDC dc = GetDC(bar_);
        Image image = ReadPixels(dc, kBarWidth, kBarHeight);
        ReleaseDC(bar_, dc);
        return image;
    }

    // Filled pixels of the top row, which the percentage does not reach; -1 when the row is
    // not one run of highlight followed by one run of window colour.
    static int FilledWidth(const Image &image)
    {
        COLORREF filled = GetSysColor(COLOR_HIGHLIGHT), empty = GetSysColor(COLOR_WINDOW);
        int x = 0;
        while (x < image.width && image.At(x, 0) == filled) x++;
        for (int rest = x; rest < image.width; rest++)
            if (image.At(rest, 0) != empty) return -1;
        return x;
    }

    static HWND topLevel_;
    HINSTANCE instance_ = NULL;
    HWND parent_ = NULL;
    HWND bar_ = NULL;
};

HWND ProgressBarTest::topLevel_ = NULL;

struct PositionCase {
    uint32_t done, total;
    int filledPixels;
    const char *text;
};

void PrintTo(const PositionCase &c, std::ostream *out)
{
    *out << c.done << " of " << c.total;
}

class ProgressBarPositionTest : public ProgressBarTest, public ::testing::WithParamInterface<PositionCase> {};

}  // namespace

// The fill is truncated to whole pixels and the percentage to whole per cent (29 of 100 is not
// 28 because of binary fractions); above 100 % the bar is full and the number goes on.
INSTANTIATE_TEST_SUITE_P(Fractions, ProgressBarPositionTest,
                         ::testing::Values(PositionCase{0, 1, 0, "0%"},
                                           PositionCase{1, 2, 100, "50%"},
                                           PositionCase{1, 3, 66, "33%"},
                                           PositionCase{29, 100, 58, "29%"},
                                           PositionCase{57, 100, 114, "57%"},
                                           PositionCase{999, 1000, 199, "99%"},
                                           PositionCase{1, 1, 200, "100%"},
                                           PositionCase{3, 2, 200, "150%"},
                                           PositionCase{4000000000u, 1000000000u, 200, "400%"}),
                         [](const ::testing::TestParamInfo<PositionCase> &info) {
                             return "Shows" + std::string(info.param.text, strlen(info.param.text) - 1) + "Percent";
                         });

TEST_P(ProgressBarPositionTest, FillsTheFractionAndPrintsThePercentageInInverseColours)
{
    const PositionCase &c = GetParam();
    SetProgressBarPosition(c.done, c.total);
    Image image = Painted();
    ASSERT_EQ(c.filledPixels, FilledWidth(image));

    // Where the bar has passed it looks like a full bar, elsewhere like an empty one: the
    // percentage in inverse colours on either side.
    COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT), window = GetSysColor(COLOR_WINDOW);
    Image full = TextOver(c.text, highlight, GetSysColor(COLOR_HIGHLIGHTTEXT), kBarWidth, kBarHeight);
    Image empty = TextOver(c.text, window, highlight, kBarWidth, kBarHeight);
    int wrong = 0, inked = 0;
    for (int y = 0; y < kBarHeight; y++) {
        for (int x = 0; x < kBarWidth; x++) {
            inked += empty.At(x, y) != window;
            wrong += image.At(x, y) != (x < c.filledPixels ? full : empty).At(x, y);
        }
    }
    EXPECT_GT(inked, 0);
    EXPECT_EQ(0, wrong) << "pixels that differ from a bar showing " << c.text;
}

TEST_F(ProgressBarTest, StartsEmptyAtZeroPercent)
{
    Image image = Painted();
    EXPECT_EQ(0, FilledWidth(image));
}

TEST_F(ProgressBarTest, StepsDownToEmptyOnePixelAtATime)
{
    SetProgressBarPosition(1, 2);
    ASSERT_EQ(100, FilledWidth(Painted()));
    for (int expected = 99; expected >= 0; expected--) {
        ASSERT_EQ(1, StepProgressBarDown());
        ASSERT_EQ(expected, FilledWidth(Painted()));
    }
    EXPECT_EQ(0, StepProgressBarDown());
    EXPECT_EQ(0, FilledWidth(Painted()));
}

TEST_F(ProgressBarTest, StepsDownFromAnotherThreadAndRepaintsOnItsOwn)
{
    SetProgressBarPosition(1, 1);
    int steps = 0;
    std::atomic<bool> done(false);
    std::thread rollback([&] {
        while (StepProgressBarDown()) {
            steps++;
            Sleep(0);
        }
        done = true;
    });
    // The bar's thread keeps handling messages, as the user-interface thread does.
    while (!done) {
        MSG message;
        while (PeekMessageA(&message, NULL, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
        MsgWaitForMultipleObjects(0, NULL, FALSE, 10, QS_ALLINPUT);
    }
    rollback.join();
    EXPECT_EQ(kBarWidth, steps);
    EXPECT_EQ(0, FilledWidth(Painted()));
}

TEST_F(ProgressBarTest, WithoutABarEveryOperationIsHarmless)
{
    DestroyProgressBar();
    EXPECT_EQ(nullptr, FindWindowExA(parent_, NULL, "KVPB", NULL));
    SetProgressBarPosition(1, 2);
    EXPECT_EQ(0, StepProgressBarDown());
    DestroyProgressBar();
}

TEST_F(ProgressBarTest, ANewBarReplacesTheOldOne)
{
    RECT rect = {10, 50, 10 + kBarWidth + 2 * kEdge, 50 + kBarHeight + 2 * kEdge};
    ASSERT_EQ(1, CreateProgressBar(instance_, parent_, &rect));
    HWND second = FindWindowExA(parent_, NULL, "KVPB", NULL);
    ASSERT_NE(nullptr, second);
    EXPECT_EQ(nullptr, FindWindowExA(parent_, second, "KVPB", NULL));
    EXPECT_FALSE(IsWindow(bar_));
    bar_ = second;
    SetProgressBarPosition(1, 4);
    EXPECT_EQ(50, FilledWidth(Painted()));
}

TEST_F(ProgressBarTest, AParentDestroyedWithItsBarLeavesNoBarBehind)
{
    DestroyWindow(parent_);
    EXPECT_EQ(0, StepProgressBarDown());
    parent_ = NewPanel();
    RECT rect = {10, 10, 10 + kBarWidth + 2 * kEdge, 10 + kBarHeight + 2 * kEdge};
    EXPECT_EQ(1, CreateProgressBar(instance_, parent_, &rect));
}

namespace {

class ShortenPathTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        control_ = CreateWindowExA(0, "STATIC", "", WS_POPUP | SS_LEFTNOWORDWRAP, 0, 0, 300, 20, NULL, NULL,
                                   GetModuleHandleA(NULL), NULL);
        ASSERT_NE(nullptr, control_);
    }
    void TearDown() override { DestroyWindow(control_); }

    // The width of text as the shortening measures it: in the control's default font.
    int Width(const std::string &text)
    {
        HDC dc = GetDC(control_);
        SIZE size;
        GetTextExtentPoint32A(dc, text.c_str(), (int)text.size(), &size);
        ReleaseDC(control_, dc);
        return size.cx;
    }

    std::string Shorten(const std::string &path, int limit)
    {
        gShorteningLimit = limit;
        return ShortenPath(control_, path.c_str());
    }

    HWND control_ = NULL;
};

}  // namespace

TEST_F(ShortenPathTest, DropsLeadingFoldersUntilTheRestIsNarrowerThanTheLimit)
{
    const std::string path = "C:\\Program Files\\Korvane\\Sample\\readme.txt";
    const std::string tail = "Sample\\readme.txt";
    EXPECT_EQ(path, Shorten(path, Width(path) + 1));
    EXPECT_EQ("...\\Program Files\\Korvane\\Sample\\readme.txt", Shorten(path, Width(path)));
    EXPECT_EQ("...\\Sample\\readme.txt", Shorten(path, Width(tail) + 1));
    // Not below the limit is too wide: one more folder goes.
    EXPECT_EQ("...\\readme.txt", Shorten(path, Width(tail)));
    // The last component stays whole, however wide; the control cuts it.
    EXPECT_EQ("...\\readme.txt", Shorten(path, 1));
}

TEST_F(ShortenPathTest, NeverShortensAPathWithoutBackslash)
{
    EXPECT_EQ("a-rather-long-file-name-without-any-folder.txt", Shorten("a-rather-long-file-name-without-any-folder.txt", 1));
    EXPECT_EQ("", Shorten("", 1));
}

TEST_F(ShortenPathTest, AFolderPathEndingInABackslashCanShortenToThePrefixAlone)
{
    EXPECT_EQ("...\\", Shorten("C:\\Program Files\\Korvane\\", 1));
}

TEST_F(ShortenPathTest, CutsTheResultAt259Characters)
{
    const std::string component(256, 'a');
    std::string shortened = Shorten("C:\\" + component, 1);
    EXPECT_EQ(259u, shortened.size());
    EXPECT_EQ("...\\" + component.substr(0, 255), shortened);
}

TEST_F(ShortenPathTest, TheLimitOfAControlIsItsWidthLessTen)
{
    SetShorteningLimit(control_);
    EXPECT_EQ(290, gShorteningLimit);
}
