// Presentation spaces held across calls: two spaces of one window drawing in
// turn, each with its own clip; a space kept over a size change or a scroll
// of its window, which changes the image under it; scrolling in every
// direction against the pixels as they were; and a character that the font's
// own face lacks, which still fills its own cell only.
#include "window_testing.h"
#include "support/printing.h"

#include <cstring>
#include <ostream>

namespace {

using support::PrintTo;

constexpr uint32_t red = 0xFF0000, blue = 0x0000FF, green = 0x00FF00, yellow = 0xFFFF00;

class SpacesTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        window = makeClient(width, height);
        ASSERT_NE(window, HWND(0));
    }
    static void fill(HPS ps, LONG xLeft, LONG yBottom, LONG xRight, LONG yTop, LONG colour)
    {
        const RECTL rect{xLeft, yBottom, xRight, yTop};
        ASSERT_TRUE(WinFillRect(ps, &rect, colour));
    }
    static void line(HPS ps, LONG x0, LONG y0, LONG x1, LONG y1, LONG colour)
    {
        const POINTL from{x0, y0}, to{x1, y1};
        GpiSetColor(ps, colour);
        GpiMove(ps, &from);
        ASSERT_EQ(GpiLine(ps, &to), 1);
    }
    // Opaque text on yellow in its rectangle, baseline 4 pixels above its bottom.
    static void text(HPS ps, const char* bytes, LONG xLeft, LONG yBottom, LONG xRight, LONG yTop)
    {
        const RECTL box{xLeft, yBottom, xRight, yTop};
        const POINTL start{xLeft, yBottom + 4};
        GpiSetColor(ps, CLR_BLUE);
        GpiSetBackColor(ps, CLR_YELLOW);
        ASSERT_EQ(GpiCharStringPosAt(ps, &start, &box, CHS_OPAQUE | CHS_CLIP, LONG(std::strlen(bytes)), bytes,
                                     nullptr),
                  1);
    }
    uint32_t at(LONG x, LONG y) { return hostTestPixel(window, x, y); }
    bool inkIn(LONG xLeft, LONG yBottom, LONG xRight, LONG yTop)
    {
        for (LONG y = yBottom; y < yTop; ++y)
            for (LONG x = xLeft; x < xRight; ++x)
                if (at(x, y) != yellow)
                    return true;
        return false;
    }
    void paintWith(const std::function<void(HPS)>& steps)
    {
        reaction = [&steps](HWND hwnd, ULONG msg, MPARAM, MPARAM, MRESULT* result) {
            if (msg != WM_PAINT)
                return false;
            HPS ps = WinBeginPaint(hwnd, 0, nullptr);
            steps(ps);
            WinEndPaint(ps);
            *result = 0;
            return true;
        };
        WinUpdateWindow(window);
        reaction = nullptr;
    }

    static constexpr LONG width = 200, height = 100;
    HWND window = 0;
};

TEST_F(SpacesTest, TwoSpacesOfOneWindowDrawInTurnEachWithItsClip)
{
    HPS whole = WinGetPS(window);
    fill(whole, 0, 0, width, height, CLR_WHITE);
    const RECTL left{0, 0, 100, height};
    WinInvalidateRect(window, &left, FALSE);
    paintWith([&](HPS clipped) {
        // Turn by turn: rectangles, lines and text, the paint's space kept to
        // the left half, the other space free of that clip.
        fill(clipped, 0, 0, width, 20, CLR_RED);
        fill(whole, 0, 20, width, 40, CLR_GREEN);
        line(clipped, 0, 50, width - 1, 50, CLR_BLUE);
        line(whole, 0, 55, width - 1, 55, CLR_BLUE);
        text(clipped, "MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM", 0, 60, width, 78);
        text(whole, "MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM", 0, 80, width, 98);
        fill(clipped, 0, 10, width, 15, CLR_GREEN);
    });
    WinReleasePS(whole);

    EXPECT_EQ(at(99, 5), red);
    EXPECT_EQ(at(100, 5), 0xFFFFFFu);
    EXPECT_EQ(at(50, 12), green);
    EXPECT_EQ(at(150, 12), 0xFFFFFFu);
    EXPECT_EQ(at(150, 30), green);
    EXPECT_EQ(at(99, 50), blue);
    EXPECT_EQ(at(100, 50), 0xFFFFFFu);
    EXPECT_EQ(at(199, 55), blue);
    EXPECT_TRUE(inkIn(0, 64, 100, 78));
    EXPECT_EQ(at(150, 70), 0xFFFFFFu); // neither ink nor background right of the clip
    EXPECT_TRUE(inkIn(100, 84, 200, 98));
}

TEST_F(SpacesTest, SpaceKeptOverASizeChangeDrawsIntoTheNewImage)
{
    HPS ps = WinGetPS(window);
    fill(ps, 0, 0, width, height, CLR_RED);
    line(ps, 0, 5, 50, 5, CLR_GREEN); // the space is drawing when the image changes
    SWP place{};
    WinQueryWindowPos(window, &place);
    received.clear();
    ASSERT_TRUE(WinSetWindowPos(window, HWND_TOP, place.x, place.y, width + 60, height + 40, SWP_SIZE));
    hostTestProcessEvents();
    // Painted anew at its new size, and the space draws on, at host coordinates of the new size.
    EXPECT_FALSE(messagesOf(WM_PAINT).empty());
    fill(ps, 0, 0, 20, 20, CLR_BLUE);
    line(ps, 0, height + 30, width + 59, height + 30, CLR_GREEN);
    text(ps, "MM", 100, 20, 140, 40);
    WinReleasePS(ps);
    EXPECT_EQ(at(5, 5), blue);
    EXPECT_EQ(at(width + 59, height + 30), green);
    EXPECT_TRUE(inkIn(100, 24, 140, 40));
}

TEST_F(SpacesTest, SpaceKeptOverAScrollDrawsOverTheMovedPixels)
{
    HPS ps = WinGetPS(window);
    fill(ps, 0, 0, width, height, CLR_WHITE);
    fill(ps, 0, 0, width, 10, CLR_RED);
    line(ps, 0, 50, width - 1, 50, CLR_BLUE);
    WinScrollWindow(window, 0, 10, nullptr, nullptr, 0, nullptr, 0);
    line(ps, 0, 90, width - 1, 90, CLR_GREEN);
    fill(ps, 0, 0, 10, 10, CLR_BLUE);
    WinReleasePS(ps);
    EXPECT_EQ(at(50, 15), red);
    EXPECT_EQ(at(100, 60), blue);
    EXPECT_EQ(at(100, 50), 0xFFFFFFu);
    EXPECT_EQ(at(100, 90), green);
    EXPECT_EQ(at(5, 5), blue);
    EXPECT_EQ(at(50, 5), red); // uncovered and not repainted: as it was
}

struct ScrollCase {
    const char* name;
    LONG dx, dy;
    RECTL scroll, clip;
};

class ScrollTest : public SpacesTest, public ::testing::WithParamInterface<ScrollCase> {};

// Every pixel inside the clip comes from dx, dy back inside the scroll
// rectangle, or stays as it was when that lies outside; nothing outside the
// clip changes.
TEST_P(ScrollTest, PixelsMoveAsAWholeWithinTheClip)
{
    const ScrollCase& c = GetParam();
    HPS ps = WinGetPS(window);
    // Blocks of 5 pixels whose colours do not repeat along any short step.
    for (LONG y = 0; y < height; y += 5)
        for (LONG x = 0; x < width; x += 5)
            fill(ps, x, y, x + 5, y + 5, CLR_BLUE + (x / 5 * 7 + y / 5 * 3 + x * y / 25) % 13);
    WinReleasePS(ps);
    std::vector<uint32_t> before, after;
    LONG w = 0, h = 0;
    ASSERT_TRUE(hostTestGrab(window, &before, &w, &h));

    WinScrollWindow(window, c.dx, c.dy, &c.scroll, &c.clip, 0, nullptr, 0);
    ASSERT_TRUE(hostTestGrab(window, &after, &w, &h));
    auto inside = [](const RECTL& r, LONG x, LONG y) {
        return x >= r.xLeft && x < r.xRight && y >= r.yBottom && y < r.yTop;
    };
    int wrong = 0;
    for (LONG y = 0; y < h; ++y)
        for (LONG x = 0; x < w; ++x) {
            const LONG fromX = x - c.dx, fromY = y - c.dy;
            const bool moved = inside(c.clip, x, y) && inside(c.scroll, x, y) && inside(c.scroll, fromX, fromY);
            const uint32_t expected = moved ? before[size_t(fromY * w + fromX)] : before[size_t(y * w + x)];
            wrong += after[size_t(y * w + x)] != expected;
        }
    EXPECT_EQ(wrong, 0);
}

constexpr RECTL wholeWindow{0, 0, 200, 100};
constexpr RECTL middle{30, 20, 170, 80};

INSTANTIATE_TEST_SUITE_P(Directions, ScrollTest,
                         ::testing::Values(ScrollCase{"Up", 0, 7, wholeWindow, wholeWindow},
                                           ScrollCase{"Down", 0, -7, wholeWindow, wholeWindow},
                                           ScrollCase{"Left", -9, 0, wholeWindow, wholeWindow},
                                           ScrollCase{"Right", 9, 0, wholeWindow, wholeWindow},
                                           ScrollCase{"DownRight", 6, -4, middle, middle},
                                           ScrollCase{"UpLeftClippedSmaller", -3, 11, wholeWindow, middle},
                                           ScrollCase{"FurtherThanTheArea", 0, 120, wholeWindow, wholeWindow}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SpacesTest, WideCharacterMissingFromTheFaceFillsItsOwnCells)
{
    HPS ps = WinGetPS(window);
    FONTMETRICS metrics{};
    ASSERT_TRUE(GpiQueryFontMetrics(ps, sizeof metrics, &metrics));
    const LONG cell = metrics.lAveCharWidth;
    ASSERT_GT(cell, 2);
    fill(ps, 0, 0, width, height, CLR_WHITE);
    // A CJK ideograph (three bytes) is not in a Latin monospace face; Qt
    // draws it from another face, or draws that face's missing-glyph box.
    text(ps, "M\xE4\xB8\x80  M", 0, 30, width, 30 + 2 * metrics.lMaxBaselineExt);
    WinReleasePS(ps);
    const LONG top = 34 + metrics.lMaxAscender;
    // Cells: M, the ideograph over two (it is wide), two blanks, M.
    EXPECT_TRUE(inkIn(1, 34, cell - 1, top));
    EXPECT_TRUE(inkIn(cell, 34, 3 * cell, top));
    EXPECT_FALSE(inkIn(3 * cell + 1, 34, 5 * cell - 1, top));
    EXPECT_TRUE(inkIn(5 * cell + 1, 34, 6 * cell - 1, top));
}

} // namespace
