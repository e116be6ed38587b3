// The main window of the real module: a full-screen backdrop with [Background] Header, an
// off-screen frame without size otherwise.
#include <windows.h>

#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "e2e/e2e_fixture.h"
#include "resources/resource_ids.h"

namespace e2e {
namespace {

using Backdrop = EndToEnd;

// The colours of the client area's top row at a few places, read from the screen, as text.
std::string TopRowColours(HWND window, COLORREF *first, bool *uniform)
{
    RECT client;
    GetClientRect(window, &client);
    POINT origin = {0, 0};
    ClientToScreen(window, &origin);
    HDC screen = GetDC(NULL);
    std::ostringstream text;
    *uniform = true;
    int xs[] = {0, client.right / 4, client.right / 2, client.right - 1};
    for (int i = 0; i < 4; i++) {
        COLORREF colour = GetPixel(screen, origin.x + xs[i], origin.y);
        if (i == 0) *first = colour;
        else if (colour != *first) *uniform = false;
        text << std::hex << colour << " ";
    }
    ReleaseDC(NULL, screen);
    return text.str();
}

TEST_F(Backdrop, WithAHeaderCoversTheScreenAndItsTopRowHasTheTopColour)
{
    PackageSpec spec;
    spec.extraInfo = "[Background]\r\nHeader=Gadget Setup\r\n";
    HANDLE process = StartInstall(Package(spec));
    HWND backdrop = gui::FindTopLevel(Id(process), "KVBG", kCaption, kLongWait);
    ASSERT_TRUE(backdrop) << "no main window";
    EXPECT_EQ(gui::Text(backdrop), kCaption);
    RECT frame;
    GetWindowRect(backdrop, &frame);
    EXPECT_EQ(frame.left, 0);
    EXPECT_EQ(frame.top, 0);
    EXPECT_EQ(frame.right - frame.left, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(frame.bottom - frame.top, GetSystemMetrics(SM_CYSCREEN));
    ASSERT_TRUE(gui::FindDialogWithControl(Id(process), IDC_WELCOME_LINE1, kCaption, kLongWait)) << "no welcome page";

    COLORREF first = 0;
    bool uniform = false;
    std::string seen;
    bool top = gui::WaitFor([&] {
        seen = TopRowColours(backdrop, &first, &uniform);
        return uniform && first == RGB(0, 128, 255);
    });
    EXPECT_TRUE(top) << "top row: " << seen;
}

TEST_F(Backdrop, WithoutAHeaderTheFrameIsOffScreenAtItsSmallestSize)
{
    HANDLE process = StartInstall(Package(PackageSpec()));
    HWND frame = gui::FindTopLevel(Id(process), "KVBG", kCaption, kLongWait, false);
    ASSERT_TRUE(frame) << "no main window";
    RECT rect;
    GetWindowRect(frame, &rect);
    EXPECT_EQ(rect.left, 9999);
    EXPECT_EQ(rect.top, 9999);
    // The module asks for a size of 0 by 0; the system raises a top-level window with a
    // caption bar to its minimum tracking size, and nothing beyond it may be asked for.
    EXPECT_LE(rect.right - rect.left, GetSystemMetrics(SM_CXMINTRACK));
    EXPECT_LE(rect.bottom - rect.top, GetSystemMetrics(SM_CYMINTRACK));
    EXPECT_TRUE(gui::FindDialogWithControl(Id(process), IDC_WELCOME_LINE1, kCaption, kLongWait)) << "no welcome page";
}

}  // namespace
}  // namespace e2e
