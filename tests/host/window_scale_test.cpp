// Painting on a screen that scales: run with --scale=RATIO, which sets
// QT_SCALE_FACTOR before the layer starts (CTest runs it at 2 and at 1.5). The backing image has the screen's device pixels while
// the layer's coordinates stay device-independent: fills cover whole device
// pixels, a one-pixel line is as many device pixels wide as the ratio, text
// is drawn at the device's resolution rather than enlarged, and scrolling
// moves whole device pixels or draws anew.
#include "window_testing.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

constexpr uint32_t red = 0xFF0000, blue = 0x0000FF, white = 0xFFFFFF;
constexpr LONG width = 200, height = 100;

double screenRatio()
{
    const char* factor = std::getenv("QT_SCALE_FACTOR");
    return factor ? std::atof(factor) : 1.0;
}

class ScaleTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        window = makeClient(width, height);
        ASSERT_NE(window, HWND(0));
        ratio = screenRatio();
        fill(0, 0, width, height, CLR_WHITE);
    }
    void fill(LONG xLeft, LONG yBottom, LONG xRight, LONG yTop, LONG colour)
    {
        HPS ps = WinGetPS(window);
        RECTL rect{xLeft, yBottom, xRight, yTop};
        WinFillRect(ps, &rect, colour);
        WinReleasePS(ps);
    }
    // Device pixels, row 0 at the bottom.
    void grab()
    {
        ASSERT_TRUE(hostTestGrab(window, &pixels, &deviceWidth, &deviceHeight));
    }
    uint32_t device(LONG x, LONG y) const { return pixels[size_t(y) * size_t(deviceWidth) + size_t(x)]; }
    // How many device rows of device column x hold colour.
    LONG rowsOf(LONG x, uint32_t colour) const
    {
        LONG rows = 0;
        for (LONG y = 0; y < deviceHeight; ++y)
            rows += device(x, y) == colour;
        return rows;
    }

    HWND window = 0;
    double ratio = 1.0;
    std::vector<uint32_t> pixels;
    LONG deviceWidth = 0, deviceHeight = 0;
};

TEST_F(ScaleTest, ImageHasTheScreensDevicePixels)
{
    ASSERT_GT(ratio, 1.0) << "run with --scale";
    grab();
    EXPECT_EQ(deviceWidth, std::lround(width * ratio));
    EXPECT_EQ(deviceHeight, std::lround(height * ratio));
}

TEST_F(ScaleTest, FillsCoverWholeDevicePixels)
{
    fill(10, 10, 30, 20, CLR_RED);
    grab();
    LONG redPixels = 0;
    for (uint32_t p : pixels) {
        redPixels += p == red;
        ASSERT_TRUE(p == red || p == white) << std::hex << p;
    }
    EXPECT_EQ(redPixels, std::lround(20 * ratio) * std::lround(10 * ratio));
}

TEST_F(ScaleTest, OnePixelLineIsTheRatioInDevicePixelsAndCrisp)
{
    // A line by GpiLine and one of a set of lines, as the connectors are drawn.
    HPS ps = WinGetPS(window);
    GpiSetColor(ps, CLR_BLUE);
    const POINTL from{20, 30}, to{120, 30};
    GpiMove(ps, &from);
    GpiLine(ps, &to);
    const POINTL set[] = {{20, 70}, {120, 70}};
    GpiPolyLineDisjoint(ps, 2, set);
    WinReleasePS(ps);
    grab();
    const LONG column = std::lround(70 * ratio);
    const LONG expected = std::lround(ratio) == ratio ? std::lround(ratio) : -1;
    const LONG rows = rowsOf(column, blue); // of both lines
    if (expected > 0)
        EXPECT_EQ(rows, 2 * expected);
    else
        EXPECT_TRUE(rows >= 2 && rows <= 4) << rows;
    for (uint32_t p : pixels)
        ASSERT_TRUE(p == blue || p == white) << "blended pixel " << std::hex << p;
}

TEST_F(ScaleTest, TextIsDrawnAtTheDevicesResolution)
{
    const LONG whole = std::lround(ratio);
    if (whole != ratio)
        GTEST_SKIP() << "an enlarged copy shows only at a whole ratio";
    HPS ps = WinGetPS(window);
    GpiSetColor(ps, CLR_BLACK);
    GpiSetBackColor(ps, CLR_WHITE);
    const POINTL start{4, 40};
    const RECTL row{0, 30, width, 70};
    const char text[] = "Mgw\xC3\xA9\xE6\x97\xA5@";
    GpiCharStringPosAt(ps, &start, &row, CHS_OPAQUE | CHS_CLIP, LONG(sizeof text - 1), text, nullptr);
    WinReleasePS(ps);
    grab();
    // An image drawn at one pixel per point and enlarged has every block of
    // ratio x ratio device pixels in one colour; ink at the device's own
    // resolution has blocks that differ within.
    LONG mixedBlocks = 0;
    for (LONG y = 0; y + whole <= deviceHeight; y += whole)
        for (LONG x = 0; x + whole <= deviceWidth; x += whole) {
            bool mixed = false;
            for (LONG dy = 0; dy < whole; ++dy)
                for (LONG dx = 0; dx < whole; ++dx)
                    mixed |= device(x + dx, y + dy) != device(x, y);
            mixedBlocks += mixed;
        }
    EXPECT_GT(mixedBlocks, 20);
}

TEST_F(ScaleTest, ScrollingMovesWholeDevicePixelsOrDrawsAnew)
{
    // One point is a whole number of device pixels at 2 but not at 1.5:
    // then the whole area is drawn anew. Two points are whole at both.
    for (LONG dy : {1, 2}) {
        hostTestProcessEvents();
        const RECTL area{0, 0, width, height};
        WinScrollWindow(window, 0, dy, &area, &area, NULLHANDLE, nullptr, SW_INVALIDATERGN);
        RECTL invalid{};
        ASSERT_TRUE(hostTestInvalidRect(window, &invalid));
        const bool whole = std::lround(dy * ratio) == dy * ratio;
        EXPECT_EQ(invalid.yBottom, 0) << dy;
        EXPECT_EQ(invalid.yTop, whole ? dy : height) << dy;
    }
}

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    constexpr char scaleOption[] = "--scale=";
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], scaleOption, sizeof scaleOption - 1) == 0)
            setenv("QT_SCALE_FACTOR", argv[i] + sizeof scaleOption - 1, 1);
    return RUN_ALL_TESTS();
}
