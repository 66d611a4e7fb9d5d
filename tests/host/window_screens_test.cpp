// A window moved to a screen of another device pixel ratio: the offscreen
// platform is given three screens side by side, at ratios 1, 2 and 3, and a
// frame moves between them with WinSetWindowPos. On a screen of another
// ratio the client's backing image takes that ratio and the client is
// painted anew at it; a move that keeps the ratio paints nothing.
#include "window_testing.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr uint32_t blue = 0x0000FF;
constexpr LONG clientWidth = 240, clientHeight = 120;
constexpr LONG lineY = 60; // host row of the line the client paints

struct Move {
    LONG x;      // the frame's new left edge
    LONG ratio;  // the ratio of the screen there
    bool paints; // a WM_PAINT follows the move
};

class ScreensTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // The client paints a white background and one blue line across it.
        reaction = [this](HWND hwnd, ULONG msg, MPARAM, MPARAM, MRESULT* result) {
            if (hwnd != client || msg != WM_PAINT)
                return false;
            RECTL update;
            HPS ps = WinBeginPaint(hwnd, NULLHANDLE, &update);
            const RECTL all{0, 0, clientWidth, clientHeight};
            WinFillRect(ps, &all, CLR_WHITE);
            GpiSetColor(ps, CLR_BLUE);
            const POINTL from{10, lineY}, to{clientWidth - 10, lineY};
            GpiMove(ps, &from);
            GpiLine(ps, &to);
            WinEndPaint(ps);
            *result = 0;
            return true;
        };
        // The frame adds its title, menu and border to the client's size.
        SWP frameSize{};
        RECTL inside{};
        WinQueryWindowPos(frame, &frameSize);
        WinQueryWindowRect(client, &inside);
        WinSetWindowPos(frame, HWND_TOP, 100, 100, clientWidth + frameSize.cx - inside.xRight,
                        clientHeight + frameSize.cy - inside.yTop, SWP_SIZE | SWP_MOVE | SWP_SHOW);
        hostTestProcessEvents();
        WinQueryWindowRect(client, &inside);
        ASSERT_EQ(inside.xRight, clientWidth);
        ASSERT_EQ(inside.yTop, clientHeight);
    }
};

TEST_F(ScreensTest, TheClientIsPaintedAtTheRatioOfItsScreen)
{
    const Move moves[] = {
        {300, 1, false}, // along the first screen
        {1100, 2, true}, // onto the second
        {1400, 2, false},
        {2100, 3, true}, // onto the third
        {100, 1, true},  // back to the first
    };
    for (const Move& m : moves) {
        received.clear();
        ASSERT_TRUE(WinSetWindowPos(frame, HWND_TOP, m.x, 100, 0, 0, SWP_MOVE));
        hostTestProcessEvents();
        SCOPED_TRACE("moved to x " + std::to_string(m.x));
        EXPECT_EQ(!messagesOf(WM_PAINT).empty(), m.paints);

        std::vector<uint32_t> image;
        LONG width = 0, height = 0;
        ASSERT_TRUE(hostTestGrab(client, &image, &width, &height));
        ASSERT_EQ(width, clientWidth * m.ratio);
        ASSERT_EQ(height, clientHeight * m.ratio);
        // A one-pixel line is as many device pixels wide as the ratio.
        LONG lineRows = 0;
        for (LONG y = 0; y < height; ++y)
            lineRows += image[size_t(y) * size_t(width) + size_t(width / 2)] == blue;
        EXPECT_EQ(lineRows, m.ratio);
        EXPECT_EQ(image[size_t(lineY * m.ratio) * size_t(width) + size_t(width / 2)], blue);

        // The screen shows the image as it is, pixel for pixel.
        std::vector<uint32_t> shown;
        LONG shownWidth = 0, shownHeight = 0;
        ASSERT_TRUE(hostTestGrabWidget(client, &shown, &shownWidth, &shownHeight));
        EXPECT_EQ(shownWidth, width);
        EXPECT_EQ(shownHeight, height);
        EXPECT_TRUE(shown == image);
    }
}

} // namespace

// Three screens of 1000 x 800 side by side, at device pixel ratios 1, 2 and
// 3, given to the offscreen platform before the layer starts.
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    char path[] = "/tmp/duv-screens-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0)
        return 1;
    const char screens[] = R"({"screens": [
        {"name": "one", "x": 0, "y": 0, "width": 1000, "height": 800, "dpr": 1},
        {"name": "two", "x": 1000, "y": 0, "width": 1000, "height": 800, "dpr": 2},
        {"name": "three", "x": 2000, "y": 0, "width": 1000, "height": 800, "dpr": 3}]})";
    FILE* file = fdopen(fd, "w");
    std::fputs(screens, file);
    std::fclose(file);
    setenv("QT_QPA_PLATFORM", (std::string("offscreen:configfile=") + path).c_str(), 1);
    const int failed = RUN_ALL_TESTS();
    std::remove(path);
    return failed;
}
