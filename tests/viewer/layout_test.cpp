// The client's layout: the layer's system values and the three children at
// their places, the metrics of the current font, whole rows and columns
// only, every coordinate computed from a scroll bar width of 15 and of 16
// (with the position strips found in the painted pixels), and a font that
// cannot be made.
#include "viewer/viewerfixture.h"

#include "host/window/testing/hosttest.h"
#include "viewer/fontlist.h"
#include "viewer/layout.h"
#include "viewer/navigation.h"
#include "support/printing.h"

#include <cstring>
#include <ostream>
#include <utility>

namespace {

using support::PrintTo;

class LayoutTest : public ViewerTest {
protected:
    // The x range [first, last + 1) of strip pixels at row y within [from, to).
    std::pair<LONG, LONG> neutralRun(const ClientImage& image, LONG from, LONG to, LONG y)
    {
        const uint32_t neutral = rgbOf(CLR_NEUTRAL);
        LONG first = -1, end = -1;
        for (LONG x = from; x < to; ++x)
            if (image.at(x, y) == neutral) {
                if (first < 0)
                    first = x;
                end = x + 1;
            }
        return {first, end};
    }
};

TEST_F(LayoutTest, ChildrenSitWhereTheLayoutPutsThem)
{
    const ViewerLayout& v = viewerLayout;
    EXPECT_EQ(v.scrollBarWidth, WinQuerySysValue(HWND_DESKTOP, SV_CXVSCROLL));
    EXPECT_EQ(v.scrollBarHeight, WinQuerySysValue(HWND_DESKTOP, SV_CYHSCROLL));
    EXPECT_EQ(v.titleHeight, WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR));
    EXPECT_EQ(v.scrollRate, WinQuerySysValue(HWND_DESKTOP, SV_SCROLLRATE));
    EXPECT_EQ(WinWindowFromID(client, ID_VERTICAL_SCROLLBAR), verticalScrollBar);
    EXPECT_EQ(WinWindowFromID(client, ID_HORIZONTAL_SCROLLBAR), horizontalScrollBar);
    EXPECT_EQ(WinWindowFromID(client, ID_TITLE_STRIP), titleStrip);
    EXPECT_EQ(menuHandle, WinWindowFromID(frame, FID_MENU));

    struct Expected {
        HWND child;
        LONG x, y, cx, cy;
    } children[] = {
        {verticalScrollBar, v.textAreaWidth, v.scrollBarHeight, v.scrollBarWidth, v.textAreaTop - v.scrollBarHeight},
        {horizontalScrollBar, 0, 0, v.textAreaWidth, v.scrollBarHeight},
        {titleStrip, 0, v.textAreaTop, v.scrollBarWidth + v.textAreaWidth, v.titleHeight},
    };
    for (const Expected& e : children) {
        SWP place{};
        ASSERT_TRUE(WinQueryWindowPos(e.child, &place));
        EXPECT_EQ(place.x, e.x);
        EXPECT_EQ(place.y, e.y);
        EXPECT_EQ(place.cx, e.cx);
        EXPECT_EQ(place.cy, e.cy);
    }
    char title[32] = {};
    WinQueryWindowText(titleStrip, sizeof title, title);
    EXPECT_STREQ(title, "Composite");
}

TEST_F(LayoutTest, MetricsComeFromTheCurrentFont)
{
    ASSERT_NE(currentFont, nullptr);
    HPS ps = WinGetPS(client);
    ASSERT_EQ(GpiCreateLogFont(ps, nullptr, LCID_TEXT, &currentFont->attrs), FONT_MATCH);
    ASSERT_TRUE(GpiSetCharSet(ps, LCID_TEXT));
    FONTMETRICS m{};
    GpiQueryFontMetrics(ps, sizeof m, &m);
    WinReleasePS(ps);

    const ViewerLayout& v = viewerLayout;
    EXPECT_EQ(v.charWidth, m.lAveCharWidth);
    EXPECT_EQ(v.lineHeight, m.lMaxBaselineExt + m.lExternalLeading);
    EXPECT_EQ(v.ascentOffset, m.lMaxAscender - 1);
}

// Whole rows and columns are counted: a text area of 20 and a half rows and
// 75 and a half columns shows 20 rows and 75 columns; one pixel less than
// 20 rows shows 19.
TEST_F(LayoutTest, OnlyWholeRowsAndColumnsCount)
{
    const ViewerLayout& v = viewerLayout;
    const LONG width = 7 * v.scrollBarWidth + 75 * v.charWidth + v.charWidth / 2;
    const LONG height = v.titleHeight + v.scrollBarHeight + 20 * v.lineHeight;
    const struct {
        LONG cx, cy;
        LONG rows, columns;
    } sizes[] = {
        {width, height + v.lineHeight / 2, 20, 75},
        {width, height, 20, 75},
        {width - v.charWidth / 2 - 1, height - 1, 19, 74},
    };
    for (const auto& s : sizes) {
        sizeClient(s.cx, s.cy);
        EXPECT_EQ(v.visibleRows, s.rows) << s.cx << "x" << s.cy;
        EXPECT_EQ(v.visibleColumns, s.columns) << s.cx << "x" << s.cy;
    }
}

struct WidthCase {
    const char* name;
    LONG width;
    LONG stripALeft, stripARight, stripBLeft, stripBRight; // offsets from the client's right edge
};

class StripTest : public LayoutTest, public ::testing::WithParamInterface<WidthCase> {};

TEST_P(StripTest, ZonesAndStripsFollowTheScrollBarWidth)
{
    const WidthCase& c = GetParam();
    showPair(numberedLines(1, 100), numberedLines(1, 100));
    ViewerLayout& v = viewerLayout;
    const LONG cx = v.clientWidth, cy = v.clientHeight;
    v.scrollBarWidth = c.width;
    sizeViewer(client, MPFROM2SHORT(USHORT(cx), USHORT(cy)));
    EXPECT_EQ(v.textAreaWidth, cx - 7 * c.width);
    EXPECT_EQ(v.barALeft, cx - 5 * c.width);
    EXPECT_EQ(v.barARight, cx - 4 * c.width);
    EXPECT_EQ(v.barBLeft, cx - 2 * c.width);
    EXPECT_EQ(v.barBRight, cx - c.width);
    EXPECT_EQ(v.textAreaTop, cy - v.titleHeight);
    EXPECT_EQ(v.textTopY, cy - v.titleHeight - 1);
    EXPECT_EQ(v.visibleColumns, v.textAreaWidth / v.charWidth);

    repaint();
    const ClientImage image = grab();
    // The first lines are on screen, so both strips are lit at the top row.
    EXPECT_EQ(neutralRun(image, cx - 6 * c.width, cx - 5 * c.width, cy - 1),
              std::make_pair(cx - c.stripALeft, cx - c.stripARight));
    EXPECT_EQ(neutralRun(image, cx - c.width, cx, cy - 1), std::make_pair(cx - c.stripBLeft, cx - c.stripBRight));
    // Below the lines on screen the strips show the background.
    EXPECT_EQ(neutralRun(image, cx - 6 * c.width, cx, 0).first, -1);
}

INSTANTIATE_TEST_SUITE_P(Widths, StripTest,
                         ::testing::Values(WidthCase{"width 15", 15, 82, 78, 11, 7},
                                           WidthCase{"width 16", 16, 88, 84, 12, 8}),
                         [](const ::testing::TestParamInfo<WidthCase>& info) {
                             return "Width" + std::to_string(info.param.width);
                         });

TEST_F(LayoutTest, FontThatCannotBeMadeIsReportedAndSizingGoesOn)
{
    ASSERT_NE(currentFont, nullptr);
    FontEntry missing = *currentFont;
    std::strcpy(missing.attrs.szFacename, "No Such Face");
    missing.attrs.lMatch = -12345;
    currentFont = &missing;
    // One box for the font, one for the character set that then is not there.
    hostTestScriptAnswer(MBID_OK);
    hostTestScriptAnswer(MBID_OK);
    viewerLayout.lineHeight = 0;
    sizeViewer(client, MPFROM2SHORT(640, 480));
    char text[128] = {};
    ULONG style = 0, id = 0;
    hostTestLastMessageBox(text, sizeof text, &style, &id);
    EXPECT_EQ(std::strncmp(text, "GpiSetCharSet error number 0x", 29), 0) << text;
    // The metrics are then those of the default font, and rows are laid out by them.
    EXPECT_GT(viewerLayout.lineHeight, 0);
    EXPECT_GT(viewerLayout.visibleRows, 0);
}

} // namespace
