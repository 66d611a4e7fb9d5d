// Painting on a screen that scales: run with --scale=RATIO, which sets
// QT_SCALE_FACTOR before the layer starts (CTest runs it at 2, 1.75, 1.5 and
// 1.25). The backing image has the screen's device pixels while
// the layer's coordinates stay device-independent: fills cover whole device
// pixels, a one-pixel line is as many device pixels wide as the ratio, text
// is drawn at the device's resolution rather than enlarged, and scrolling
// moves whole device pixels or draws anew.
#include "window_testing.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

constexpr uint32_t red = 0xFF0000, blue = 0x0000FF, white = 0xFFFFFF, yellow = 0xFFFF00;
constexpr LONG width = 200, height = 100;

// The device pixel edge of an edge in the layer's pixels: a device pixel
// belongs to the side its centre lies on.
LONG deviceEdge(LONG edge, double ratio)
{
    return LONG(std::ceil(edge * ratio - 0.5));
}

// How far apart two colours are: the sum of their channels' differences.
int distance(uint32_t a, uint32_t b)
{
    int sum = 0;
    for (int shift : {0, 8, 16})
        sum += std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF));
    return sum;
}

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
    // Columns 10 to 30, rows 10 to 20 up from the bottom (80 to 90 down from the top).
    EXPECT_EQ(redPixels, (deviceEdge(30, ratio) - deviceEdge(10, ratio)) * (deviceEdge(90, ratio) - deviceEdge(80, ratio)));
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

TEST_F(ScaleTest, SlantedLinesStepAtTheDevicesResolution)
{
    // A steep line and a flat one: across its direction each is the ratio's
    // device pixels thick, rounded, and along it the ink moves one device
    // pixel at a time, not by whole enlarged pixels.
    const LONG thick = std::lround(ratio);
    struct Slanted {
        POINTL from, to;
        bool steep;
    } lines[] = {{{20, 10}, {30, 90}, true}, {{40, 20}, {180, 40}, false}};
    for (const Slanted& line : lines) {
        drawLinesOnWhite(window, width, height, CLR_BLUE, {line.from, line.to}, false);
        grab();
        // Along the line's major axis, away from its ends: where the ink
        // starts across it, and how thick it is.
        const LONG first = std::lround(((line.steep ? line.from.y : line.from.x) + 1) * ratio);
        const LONG last = std::lround((line.steep ? line.to.y : line.to.x) * ratio) - 1;
        LONG previous = -1, oneStep = 0;
        for (LONG along = first; along <= last; ++along) {
            LONG start = -1, ink = 0;
            for (LONG across = 0; across < (line.steep ? deviceWidth : deviceHeight); ++across)
                if ((line.steep ? device(across, along) : device(along, across)) == blue) {
                    start = start < 0 ? across : start;
                    ++ink;
                }
            ASSERT_EQ(ink, thick) << along;
            if (previous >= 0) {
                ASSERT_LE(std::abs(start - previous), 1) << along;
                oneStep += start != previous;
            }
            previous = start;
        }
        // Each step of the line's rise shows as its own device pixel.
        const LONG rise = line.steep ? line.to.x - line.from.x : line.to.y - line.from.y;
        EXPECT_GE(oneStep, std::lround(rise * ratio) - 2);
    }
}

TEST_F(ScaleTest, ManyCrossingLinesAtOnceSetTheSamePixelsAsOneByOne)
{
    std::vector<POINTL> ends;
    for (LONG k = 0; k < 300; ++k) {
        ends.push_back(POINTL{120, k * 97 / 300});
        ends.push_back(POINTL{150, 96 - k * 97 / 300 + (k % 3)});
    }
    const HWND oneByOne = makeClient(width, height);
    std::vector<uint32_t> images[2];
    for (int k = 0; k < 2; ++k) {
        const HWND target = k == 0 ? window : oneByOne;
        drawLinesOnWhite(target, width, height, CLR_BLUE, ends, k == 0);
        LONG w = 0, h = 0;
        ASSERT_TRUE(hostTestGrab(target, &images[k], &w, &h));
    }
    EXPECT_TRUE(images[0] == images[1]);
    EXPECT_GT(std::count(images[0].begin(), images[0].end(), blue), 30 * 97 * ratio * ratio / 2);
    // Drawn again, the lines come from the mask the layer kept: the same pixels.
    drawLinesOnWhite(window, width, height, CLR_RED, ends, true);
    std::vector<uint32_t> again;
    LONG w = 0, h = 0;
    ASSERT_TRUE(hostTestGrab(window, &again, &w, &h));
    std::replace(again.begin(), again.end(), red, blue);
    EXPECT_TRUE(again == images[1]);
}

TEST_F(ScaleTest, RepeatedOpaqueTextLooksAsItDidTheFirstTime)
{
    // The cells kept from earlier rows have the device's pixels; each cell's
    // width given, the string is always drawn by Qt: the reference.
    HPS probe = WinGetPS(window);
    FONTMETRICS m;
    GpiQueryFontMetrics(probe, sizeof m, &m);
    WinReleasePS(probe);
    const char bytes[] = "for (k = 0; k < n; ++k) sum += a[k];";
    const LONG length = LONG(sizeof bytes - 1);
    const std::vector<LONG> cellWidths(size_t(length), m.lAveCharWidth);
    auto draw = [&](const LONG* increments) {
        fill(0, 0, width, height, CLR_GREEN);
        HPS ps = WinGetPS(window);
        GpiSetColor(ps, CLR_BLUE);
        GpiSetBackColor(ps, CLR_WHITE);
        const POINTL start{3, 40};
        const RECTL box{5, 30, width - 7, 70};
        GpiCharStringPosAt(ps, &start, &box, CHS_OPAQUE | CHS_CLIP, length, bytes, increments);
        WinReleasePS(ps);
        grab();
        return pixels;
    };
    const std::vector<uint32_t> reference = draw(cellWidths.data());
    for (int round = 1; round <= 3; ++round)
        EXPECT_TRUE(draw(nullptr) == reference) << "round " << round;
}

// Rows painted as the viewer paints them, one under the other from a
// font's metrics (a row is lMaxBaselineExt plus lExternalLeading high, its
// baseline lMaxAscender below its top, each row opaque and clipped to
// itself), show every underscore and descender whole: at every ratio and
// wherever the rows' edges fall between device pixels.
TEST_F(ScaleTest, RowsShowEveryUnderscoreAndDescender)
{
    HPS probe = WinGetPS(window);
    LONG count = 0;
    const LONG listed = GpiQueryFonts(probe, QF_PUBLIC, nullptr, &count, 0, nullptr);
    std::vector<FONTMETRICS> fonts(size_t(std::max<LONG>(listed, 0)));
    count = LONG(fonts.size());
    GpiQueryFonts(probe, QF_PUBLIC, nullptr, &count, sizeof(FONTMETRICS), fonts.data());
    WinReleasePS(probe);
    fonts.resize(size_t(count));
    ASSERT_FALSE(fonts.empty());
    // An underscore and a descender in every other cell.
    const char text[] = "_g_j_p_q_y_";
    const LONG length = LONG(sizeof text - 1);
    for (const FONTMETRICS& font : fonts) {
        if (font.sNominalPointSize > 120)
            continue; // the sizes of which four rows fit the window
        const std::string name = std::string(font.szFacename) + " " + std::to_string(font.sNominalPointSize / 10);
        FATTRS attrs{};
        attrs.usRecordLength = sizeof attrs;
        attrs.lMatch = font.lMatch;
        fill(0, 0, width, height, CLR_WHITE);
        HPS ps = WinGetPS(window);
        ASSERT_EQ(GpiCreateLogFont(ps, nullptr, 1, &attrs), FONT_MATCH) << name;
        GpiSetCharSet(ps, 1);
        FONTMETRICS m{};
        GpiQueryFontMetrics(ps, sizeof m, &m);
        const LONG lineHeight = m.lMaxBaselineExt + m.lExternalLeading;
        const LONG rows = 4;
        ASSERT_GE(height - rows * lineHeight, 0) << name;
        GpiSetColor(ps, CLR_BLUE);
        for (LONG row = 0; row < rows; ++row) {
            const LONG top = height - row * lineHeight; // host y of the row's top edge
            GpiSetBackColor(ps, row % 2 ? CLR_WHITE : CLR_YELLOW);
            const POINTL start{0, top - m.lMaxAscender};
            const RECTL rowArea{0, top - lineHeight, width, top};
            GpiCharStringPosAt(ps, &start, &rowArea, CHS_OPAQUE | CHS_CLIP, length, text, nullptr);
        }
        WinReleasePS(ps);
        grab();
        for (LONG row = 0; row < rows; ++row) {
            // Device rows from the window's top edge down: the row's ink
            // below its baseline lies from the baseline to the row's end.
            const LONG from = deviceEdge(row * lineHeight + m.lMaxAscender, ratio);
            const LONG to = deviceEdge((row + 1) * lineHeight, ratio);
            const uint32_t background = row % 2 ? white : yellow;
            for (LONG cell = 0; cell < length && (cell + 1) * m.lAveCharWidth <= width; ++cell) {
                // The strongest ink below the baseline. An underscore cut at
                // the row's end leaves only the faint upper edge of its stroke
                // (a sixth to under a third as strong as the text colour); a
                // whole one, thin and between two device rows, is stronger.
                int ink = 0;
                for (LONG y = from; y < to; ++y)
                    for (LONG x = deviceEdge(cell * m.lAveCharWidth, ratio);
                         x < deviceEdge((cell + 1) * m.lAveCharWidth, ratio); ++x)
                        ink = std::max(ink, distance(device(x, deviceHeight - 1 - y), background));
                const int least = text[cell] == '_' ? distance(blue, background) / 3 : 1;
                EXPECT_GE(ink, least) << name << ", row " << row << ", '" << text[cell] << "' in cell " << cell;
            }
        }
    }
}

// The separator of rows painted one under the other is one unbroken line:
// every device row of it holds strong ink, wherever the rows' edges fall
// between device pixels.
TEST_F(ScaleTest, SeparatorsOfRowsOneUnderTheOtherJoin)
{
    HPS ps = WinGetPS(window);
    LONG count = 1;
    FONTMETRICS font{};
    ASSERT_GT(GpiQueryFonts(ps, QF_PUBLIC, nullptr, &count, sizeof font, &font), -1);
    ASSERT_EQ(count, 1);
    FATTRS attrs{};
    attrs.usRecordLength = sizeof attrs;
    attrs.lMatch = font.lMatch;
    ASSERT_EQ(GpiCreateLogFont(ps, nullptr, 1, &attrs), FONT_MATCH);
    GpiSetCharSet(ps, 1);
    FONTMETRICS m{};
    GpiQueryFontMetrics(ps, sizeof m, &m);
    const LONG lineHeight = m.lMaxBaselineExt + m.lExternalLeading;
    const LONG rows = std::min<LONG>(6, height / lineHeight);
    ASSERT_GE(rows, 2) << font.szFacename;
    GpiSetColor(ps, CLR_BLUE);
    GpiSetBackColor(ps, CLR_WHITE);
    const char separator[] = "\xB3";
    for (LONG row = 0; row < rows; ++row) {
        const LONG top = height - row * lineHeight;
        const POINTL start{0, top - m.lMaxAscender};
        const RECTL rowArea{0, top - lineHeight, width, top};
        GpiCharStringPosAt(ps, &start, &rowArea, CHS_OPAQUE | CHS_CLIP, 1, separator, nullptr);
    }
    WinReleasePS(ps);
    grab();
    // From the top of the first row to the end of the last, device rows from the window's top.
    for (LONG y = 0; y < deviceEdge(rows * lineHeight, ratio); ++y) {
        int ink = 0;
        for (LONG x = 0; x < deviceEdge(m.lAveCharWidth, ratio); ++x)
            ink = std::max(ink, distance(device(x, deviceHeight - 1 - y), white));
        EXPECT_GE(ink, distance(blue, white) / 2) << "device row " << y << " of " << font.szFacename;
    }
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
