// The wizard bitmap: where it goes in the frame, which bitmaps fit their buffer, and what a
// real window shows after painting.
#include <windows.h>

#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "startup/run_state.h"
#include "ui/pages.h"
#include "ui/wizard_bitmap.h"

namespace {

// A bitmap file image as the package stores it: "KV" file header, BITMAPINFOHEADER, colour
// table, bits; the pixels of 24-bit images come from colourAt(x, y), y counted from the top.
struct Bitmap {
    // The whole file image: 14-byte file header, info header, colour table, then bits.
    std::vector<uint8_t> bytes;

    // The info header starts at offset 14, right after the file header, of which only the two
    // marker bytes are set.
    BITMAPINFOHEADER *header() { return reinterpret_cast<BITMAPINFOHEADER *>(bytes.data() + 14); }
    // Each colour table entry is a 4-byte RGBQUAD; for example 8 bits with 256 colours puts the
    // bits at 14 + 40 + 1024 = 1078.
    size_t bitsOffset() const { return 14 + sizeof(BITMAPINFOHEADER) + colours * 4; }
    uint32_t colours = 0;
};

Bitmap MakeBitmap(int width, int height, int bitCount, uint32_t colours, COLORREF (*colourAt)(int, int) = nullptr)
{
    Bitmap bitmap;
    bitmap.colours = colours;
    // Rows are padded to a multiple of 4 bytes: 13 pixels of 24 bits are 312 bits, (312 + 31) / 32
    // * 4 = 40 bytes.
    size_t row = ((size_t)width * bitCount + 31) / 32 * 4;
    // colours is set before bitsOffset is called here; the buffer starts all zero, so without
    // colourAt every pixel is 0.
    bitmap.bytes.assign(bitmap.bitsOffset() + row * height, 0);
    bitmap.bytes[0] = 'K';
    bitmap.bytes[1] = 'V';
    BITMAPINFOHEADER *header = bitmap.header();
    header->biSize = sizeof(BITMAPINFOHEADER);
    header->biWidth = width;
    header->biHeight = height;
    header->biPlanes = 1;
    header->biBitCount = (WORD)bitCount;
    header->biCompression = BI_RGB;
    // A full table of 2^bitCount entries is written as biClrUsed 0 (8 bits, 256 colours gives 0);
    // any other count, including a table on a 24-bit image, is written out.
    header->biClrUsed = bitCount <= 8 && colours == (1u << bitCount) ? 0 : colours;
    if (colourAt && bitCount == 24) {
        for (int y = 0; y < height; y++) {
            // Rows are stored bottom-up, so the top row y = 0 is the last row in the buffer.
            uint8_t *line = bitmap.bytes.data() + bitmap.bitsOffset() + row * (height - 1 - y);
            for (int x = 0; x < width; x++) {
                COLORREF colour = colourAt(x, y);
                // DIB pixels hold blue, green, red in that order, the reverse of a COLORREF's byte
                // order.
                line[3 * x] = GetBValue(colour);
                line[3 * x + 1] = GetGValue(colour);
                line[3 * x + 2] = GetRValue(colour);
            }
        }
    }
    return bitmap;
}

}  // namespace

// Area 110 x 320. For 164 x 314: sourceX = (164 - 110) / 2 = 27 and y = 20 + (320 - 314) / 2 = 23.
// For 1 x 1: x = 10 + 109 / 2 = 64 and y = 20 + 319 / 2 = 179.
TEST(WizardBitmapPlacement, CentresWhatFitsAndShowsTheMiddleOfWhatDoesNot)
{
    const RECT area = {10, 20, 120, 340};  // 110 x 320
    struct Case {
        int width, height;
        BitmapPlacement expected;  // x, y, sourceX, sourceY, width, height
    } cases[] = {
        {164, 314, {10, 23, 27, 0, 110, 314}},   // wider: the middle 110 columns
        {100, 400, {15, 20, 0, 40, 100, 320}},   // narrower: 5 pixels on each side; taller: middle rows
        {110, 320, {10, 20, 0, 0, 110, 320}},    // exactly the area
        {111, 321, {10, 20, 0, 0, 110, 320}},    // one more: the cut rounds down
        {1, 1, {64, 179, 0, 0, 1, 1}},
    };
    for (const Case &c : cases) {
        BitmapPlacement placement;
        PlaceWizardBitmap(&area, c.width, c.height, &placement);
        // memcmp checks all six fields at once; the message prints what was computed.
        EXPECT_EQ(0, memcmp(&c.expected, &placement, sizeof placement))
            << c.width << " x " << c.height << ": at " << placement.x << "," << placement.y << " from "
            << placement.sourceX << "," << placement.sourceY << " size " << placement.width << " x " << placement.height;
    }
}

// With biClrUsed 0 (8 bits, 256 colours) the count must come back as the full 2^bitCount table;
// 24- and 32-bit images report the table they carry.
TEST(WizardBitmapLayout, FindsTheBitsRightAfterTheColourTable)
{
    struct Case {
        int bitCount;
        uint32_t colours;
    } cases[] = {
        {8, 256}, {8, 16}, {4, 16}, {4, 3}, {1, 2}, {24, 0}, {24, 2}, {32, 0},
    };
    for (const Case &c : cases) {
        Bitmap bitmap = MakeBitmap(13, 7, c.bitCount, c.colours);
        // Starts at a value no case expects, so a function that never writes the count fails the
        // test.
        uint32_t colours = 12345;
        const uint8_t *bits = WizardBitmapBits(bitmap.bytes.data(), (uint32_t)bitmap.bytes.size(), &colours);
        EXPECT_EQ(bitmap.bytes.data() + bitmap.bitsOffset(), bits) << c.bitCount << " bits, " << c.colours << " colours";
        EXPECT_EQ(c.colours, colours) << c.bitCount << " bits";
    }
}

// Each case spoils a sound 20 x 10, 8-bit, 256-colour image: 20-byte rows, 200 bytes of bits at
// offset 1078, 1278 bytes in all.
TEST(WizardBitmapLayout, RefusesBitmapsThatDoNotFitTheirBuffer)
{
    struct Case {
        const char *what;
        void (*spoil)(Bitmap &);
    } cases[] = {
        {"bits one byte short", [](Bitmap &b) { b.bytes.pop_back(); }},
        {"one row more than the bits hold", [](Bitmap &b) { b.header()->biHeight++; }},
        {"wider than the bits hold", [](Bitmap &b) { b.header()->biWidth += 2; }},
        {"more colours than the buffer holds", [](Bitmap &b) { b.header()->biClrUsed = 300; }},
        {"colour count whose size overflows", [](Bitmap &b) { b.header()->biClrUsed = 0x40000001; }},
        {"row size beyond 32 bits", [](Bitmap &b) { b.header()->biWidth = 0x7FFFFFFF; b.header()->biBitCount = 32; }},
        {"image size beyond 32 bits", [](Bitmap &b) { b.header()->biHeight = 0x7FFFFFFF; }},
        {"bit count 65535", [](Bitmap &b) { b.header()->biBitCount = 0xFFFF; }},
        {"larger header than the colour table assumes", [](Bitmap &b) { b.header()->biSize = 108; }},
        {"smaller header", [](Bitmap &b) { b.header()->biSize = 12; }},
        {"compressed bits", [](Bitmap &b) { b.header()->biCompression = BI_RLE8; }},
        {"zero width", [](Bitmap &b) { b.header()->biWidth = 0; }},
        {"rows stored top-down", [](Bitmap &b) { b.header()->biHeight = -b.header()->biHeight; }},
        {"header cut short", [](Bitmap &b) { b.bytes.resize(14 + sizeof(BITMAPINFOHEADER) - 1); }},
    };
    for (const Case &c : cases) {
        // A fresh image for each case, so one spoil never carries into the next.
        Bitmap bitmap = MakeBitmap(20, 10, 8, 256);
        c.spoil(bitmap);
        uint32_t colours;
        EXPECT_EQ(nullptr, WizardBitmapBits(bitmap.bytes.data(), (uint32_t)bitmap.bytes.size(), &colours)) << c.what;
    }
    uint32_t colours;
    // A null buffer of size 0 must be refused as well.
    EXPECT_EQ(nullptr, WizardBitmapBits(nullptr, 0, &colours));
}

namespace {

// White, the colour of the class's WHITE_BRUSH background, is what every pixel outside the bitmap
// must show.
const COLORREF kBackground = RGB(255, 255, 255);
const COLORREF kLeft = RGB(255, 0, 0), kMiddle = RGB(0, 160, 0), kRight = RGB(0, 0, 255);

// A visible window that paints the wizard bitmap into the area 10,10 - 120,130 (110 x 120).
class PaintedWindow : public ::testing::Test {
protected:
    // The update region is validated after painting so the window is not sent WM_PAINT again for
    // the same region.
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == WM_PAINT) {
            PaintWizardBitmap(window);
            ValidateRect(window, NULL);
            return 0;
        }
        return DefWindowProcA(window, message, wParam, lParam);
    }

    void SetUp() override
    {
        WNDCLASSA windowClass = {};
        windowClass.lpfnWndProc = Procedure;
        windowClass.hInstance = GetModuleHandleA(NULL);
        windowClass.hbrBackground = (HBRUSH)GetStockObject(WHITE_BRUSH);
        windowClass.lpszClassName = "KvBitmapTest";
        // The class persists for the process, so the call fails on later tests, and the result is
        // ignored; CreateWindowExA still finds the class registered the first time.
        RegisterClassA(&windowClass);
        // A borderless topmost popup at 0,0: client and screen-facing coordinates match, and no
        // other window covers the pixels read back.
        window_ = CreateWindowExA(WS_EX_TOPMOST, "KvBitmapTest", "", WS_POPUP | WS_VISIBLE, 0, 0, 200, 200, NULL, NULL,
                                  GetModuleHandleA(NULL), NULL);
        ASSERT_NE(nullptr, window_);
        // The global area PaintWizardBitmap draws into: 110 x 120 from 10,10.
        SetRect(&gBitmapArea, 10, 10, 120, 130);
    }

    void TearDown() override
    {
        DestroyWindow(window_);
        // Cleared because the pointer points into a Bitmap that is gone once the test ends.
        gWizardBitmap = nullptr;
        gWizardBitmapSize = 0;
    }

    void Paint(Bitmap &bitmap)
    {
        // The bitmap's bytes are used in place, so bitmap must live until the pixels are read.
        gWizardBitmap = bitmap.bytes.data();
        gWizardBitmapSize = (uint32_t)bitmap.bytes.size();
        // TRUE erases to the white background first, and UpdateWindow sends WM_PAINT at once, so
        // the pixels are drawn before Pixel reads them.
        InvalidateRect(window_, NULL, TRUE);
        UpdateWindow(window_);
    }

    COLORREF Pixel(int x, int y)
    {
        HDC dc = GetDC(window_);
        COLORREF colour = GetPixel(dc, x, y);
        ReleaseDC(window_, dc);
        return colour;
    }

    HWND window_ = nullptr;
};

// Columns 0-26 left, 27-136 middle, 137-163 right: the middle 110 of 164 columns.
COLORREF ThreeBands(int x, int)
{
    // y is ignored: each column has one colour from top to bottom.
    return x < 27 ? kLeft : x < 137 ? kMiddle : kRight;
}

}  // namespace

TEST_F(PaintedWindow, ShowsTheMiddleColumnsOfAWideBitmapCentredVertically)
{
    // 164 x 100 in 110 x 120: source columns 27 to 136 (all middle) at x 10 to 119, and rows at y
    // 20 to 119.
    Bitmap bitmap = MakeBitmap(164, 100, 24, 0, ThreeBands);
    Paint(bitmap);
    // 100 rows in 120: 10 blank rows above and below.
    EXPECT_EQ(kMiddle, Pixel(10, 20));
    EXPECT_EQ(kMiddle, Pixel(119, 20));
    EXPECT_EQ(kMiddle, Pixel(10, 119));
    EXPECT_EQ(kMiddle, Pixel(119, 119));
    // The pixels just outside each edge of the drawn image must stay background.
    EXPECT_EQ(kBackground, Pixel(10, 19));
    EXPECT_EQ(kBackground, Pixel(119, 120));
    EXPECT_EQ(kBackground, Pixel(9, 50));
    EXPECT_EQ(kBackground, Pixel(120, 50));
}

TEST_F(PaintedWindow, DrawsAPalettedBitmapInItsOwnColours)
{
    // 100 x 120 in 110 x 120: columns 15 to 114, rows 10 to 129, filling the height exactly.
    Bitmap bitmap = MakeBitmap(100, 120, 8, 256);
    // The colour table begins right after the 40-byte info header.
    RGBQUAD *table = reinterpret_cast<RGBQUAD *>(bitmap.bytes.data() + 14 + sizeof(BITMAPINFOHEADER));
    table[7] = {0x30, 0x90, 0xC0, 0};  // blue, green, red
    // Every pixel is index 7 of the table.
    std::memset(bitmap.bytes.data() + bitmap.bitsOffset(), 7, bitmap.bytes.size() - bitmap.bitsOffset());
    Paint(bitmap);
    EXPECT_EQ(RGB(0xC0, 0x90, 0x30), Pixel(15, 10));   // 5 columns on each side
    EXPECT_EQ(RGB(0xC0, 0x90, 0x30), Pixel(114, 129));
    EXPECT_EQ(kBackground, Pixel(14, 10));
    EXPECT_EQ(kBackground, Pixel(115, 129));
}

TEST_F(PaintedWindow, DrawsNothingForABitmapThatClaimsMoreBitsThanItHas)
{
    Bitmap bitmap = MakeBitmap(164, 100, 24, 0, ThreeBands);
    // One row more than the bits hold, so the bitmap is refused; every sampled point, in and
    // around the area, must stay background.
    bitmap.header()->biHeight = 101;
    Paint(bitmap);
    for (int y : {10, 20, 70, 119, 129}) {
        for (int x : {10, 64, 119}) EXPECT_EQ(kBackground, Pixel(x, y)) << x << "," << y;
    }
}
