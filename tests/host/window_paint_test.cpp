// Painting into the backing image: rectangles and lines at host coordinates
// (y upward), clipping to the update rectangle, the colour table, text as
// characters in cells, scrolling that repaints only what it uncovers, and the
// cursor inverted over what is drawn.
#include "window_testing.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

namespace {

constexpr uint32_t red = 0xFF0000, blue = 0x0000FF, green = 0x00FF00, yellow = 0xFFFF00;

class PaintTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        window = makeClient(width, height);
        ASSERT_NE(window, HWND(0));
        received.clear();
    }
    void fill(LONG xLeft, LONG yBottom, LONG xRight, LONG yTop, LONG colour)
    {
        HPS ps = WinGetPS(window);
        RECTL rect{xLeft, yBottom, xRight, yTop};
        WinFillRect(ps, &rect, colour);
        WinReleasePS(ps);
    }
    uint32_t at(LONG x, LONG y) { return hostTestPixel(window, x, y); }
    // The window's WM_PAINT fills the whole window blue, clipped to the update
    // rectangle, which it writes to *given.
    void paintAllBlue(RECTL* given)
    {
        reaction = [given](HWND hwnd, ULONG msg, MPARAM, MPARAM, MRESULT* result) {
            if (msg != WM_PAINT)
                return false;
            HPS ps = WinBeginPaint(hwnd, 0, given);
            RECTL all{0, 0, width, height};
            WinFillRect(ps, &all, CLR_BLUE);
            WinEndPaint(ps);
            *result = 0;
            return true;
        };
    }

    static constexpr LONG width = 200, height = 100;
    HWND window = 0;
};

TEST_F(PaintTest, FillRectCoversLeftAndBottomEdgesButNotRightAndTop)
{
    fill(10, 5, 20, 15, CLR_RED);
    EXPECT_EQ(at(10, 5), red);
    EXPECT_EQ(at(19, 14), red);
    EXPECT_NE(at(20, 14), red);
    EXPECT_NE(at(19, 15), red);
    EXPECT_NE(at(9, 5), red);
    EXPECT_NE(at(10, 4), red);
}

TEST_F(PaintTest, ColourIndicesGiveTheClassicColoursAndStrayOnesDrawAsNeutral)
{
    struct Case {
        LONG index;
        uint32_t rgb;
    } named[] = {{CLR_WHITE, 0xFFFFFF}, {CLR_BLACK, 0x000000},     {CLR_BLUE, 0x0000FF},     {CLR_RED, 0xFF0000},
                 {CLR_PINK, 0xFF00FF},  {CLR_GREEN, 0x00FF00},     {CLR_CYAN, 0x00FFFF},     {CLR_YELLOW, 0xFFFF00},
                 {CLR_DARKGRAY, 0x808080}, {CLR_DARKBLUE, 0x000080}, {CLR_DARKRED, 0x800000}, {CLR_DARKPINK, 0x800080},
                 {CLR_DARKGREEN, 0x008000}, {CLR_DARKCYAN, 0x008080}, {CLR_BROWN, 0x808000}, {CLR_PALEGRAY, 0xCCCCCC}};
    for (const Case& c : named) {
        fill(0, 0, 4, 4, c.index);
        EXPECT_EQ(at(1, 1), c.rgb) << c.index;
    }
    fill(0, 0, 4, 4, CLR_NEUTRAL);
    uint32_t neutral = at(1, 1);
    for (LONG stray : {-3, 16, 99, -1000}) {
        fill(0, 0, 4, 4, CLR_YELLOW);
        fill(0, 0, 4, 4, stray);
        EXPECT_EQ(at(1, 1), neutral) << stray;
    }
}

TEST_F(PaintTest, PaintDrawsOnlyInsideTheUpdateRectangleAndValidatesIt)
{
    fill(0, 0, width, height, CLR_GREEN);
    RECTL given{};
    paintAllBlue(&given);
    RECTL area{30, 10, 60, 40};
    ASSERT_TRUE(WinInvalidateRect(window, &area, FALSE));
    RECTL pending;
    ASSERT_TRUE(hostTestInvalidRect(window, &pending));
    ASSERT_TRUE(WinUpdateWindow(window));
    EXPECT_EQ(given.xLeft, 30);
    EXPECT_EQ(given.yBottom, 10);
    EXPECT_EQ(given.xRight, 60);
    EXPECT_EQ(given.yTop, 40);
    EXPECT_EQ(at(30, 10), blue);
    EXPECT_EQ(at(59, 39), blue);
    EXPECT_EQ(at(60, 39), green);
    EXPECT_EQ(at(59, 40), green);
    EXPECT_EQ(at(29, 10), green);
    EXPECT_FALSE(hostTestInvalidRect(window, &pending));
    // Nothing invalid: updating sends nothing.
    received.clear();
    WinUpdateWindow(window);
    EXPECT_TRUE(messagesOf(WM_PAINT).empty());
}

TEST_F(PaintTest, AHiddenWindowDrawsNothingAndIsPaintedWholeWhenShown)
{
    RECTL given{};
    paintAllBlue(&given);
    ASSERT_TRUE(WinShowWindow(window, FALSE));
    hostTestProcessEvents();
    HPS ps = WinGetPS(window);
    const RECTL corner{0, 0, 10, 10};
    EXPECT_TRUE(WinFillRect(ps, &corner, CLR_RED)) << "drawing into a hidden window is no error";
    WinReleasePS(ps);
    RECTL area{30, 10, 60, 40};
    WinInvalidateRect(window, &area, FALSE);
    received.clear();
    WinUpdateWindow(window);
    hostTestProcessEvents();
    EXPECT_TRUE(messagesOf(WM_PAINT).empty()) << "a hidden window is not painted";

    ASSERT_TRUE(WinShowWindow(window, TRUE));
    hostTestProcessEvents();
    ASSERT_FALSE(messagesOf(WM_PAINT).empty());
    EXPECT_EQ(given.xLeft, 0);
    EXPECT_EQ(given.yBottom, 0);
    EXPECT_EQ(given.xRight, width);
    EXPECT_EQ(given.yTop, height);
    EXPECT_EQ(at(5, 5), blue);
    EXPECT_EQ(at(width - 1, height - 1), blue);
}

TEST_F(PaintTest, InvalidAreasAccumulateIntoOnePaint)
{
    RECTL a{0, 0, 10, 10}, b{50, 60, 70, 80};
    WinInvalidateRect(window, &a, FALSE);
    WinInvalidateRect(window, &b, FALSE);
    hostTestProcessEvents();
    EXPECT_EQ(messagesOf(WM_PAINT).size(), 1u);
    received.clear();
    WinInvalidateRect(window, nullptr, FALSE);
    RECTL all;
    ASSERT_TRUE(hostTestInvalidRect(window, &all));
    EXPECT_EQ(all.xRight, width);
    EXPECT_EQ(all.yTop, height);
}

TEST_F(PaintTest, LineIncludesBothEnds)
{
    fill(0, 0, width, height, CLR_WHITE);
    HPS ps = WinGetPS(window);
    GpiSetColor(ps, CLR_RED);
    POINTL from{5, 7}, to{15, 7};
    GpiMove(ps, &from);
    GpiLine(ps, &to);
    POINTL down{15, 2};
    GpiLine(ps, &down); // continues from the end of the last line
    WinReleasePS(ps);
    EXPECT_EQ(at(5, 7), red);
    EXPECT_EQ(at(15, 7), red);
    EXPECT_NE(at(4, 7), red);
    EXPECT_NE(at(16, 7), red);
    EXPECT_NE(at(10, 8), red);
    EXPECT_EQ(at(15, 2), red);
    EXPECT_NE(at(15, 1), red);
}

// The red pixels of the window, as host points.
std::vector<POINTL> redPixels(HWND window)
{
    std::vector<uint32_t> pixels;
    LONG width = 0, height = 0;
    EXPECT_TRUE(hostTestGrab(window, &pixels, &width, &height));
    std::vector<POINTL> found;
    for (LONG y = 0; y < height; ++y)
        for (LONG x = 0; x < width; ++x)
            if (pixels[size_t(y) * size_t(width) + size_t(x)] == red)
                found.push_back(POINTL{x, y});
    return found;
}

struct LineCase {
    const char* name;
    POINTL from, to;
};

TEST_F(PaintTest, LinesAreOnePixelThickUnbrokenAndOnTheIdealLine)
{
    const LineCase lines[] = {
        {"steep, rising right", {10, 5}, {14, 40}},   {"steep, falling right", {10, 40}, {14, 5}},
        {"steep, drawn downward", {40, 90}, {30, 50}}, {"flat, rising right", {5, 10}, {60, 13}},
        {"flat, falling right", {5, 50}, {60, 40}},    {"flat, drawn leftward", {150, 80}, {90, 60}},
        {"diagonal, rising", {20, 20}, {40, 40}},      {"diagonal, falling", {20, 40}, {40, 20}},
        {"vertical", {70, 10}, {70, 30}},              {"a point", {7, 7}, {7, 7}},
    };
    for (const LineCase& c : lines) {
        SCOPED_TRACE(c.name);
        drawLinesOnWhite(window, width, height, CLR_RED, {c.from, c.to}, false);
        EXPECT_EQ(at(c.from.x, c.from.y), red);
        EXPECT_EQ(at(c.to.x, c.to.y), red);
        // One pixel per step along the longer axis, nearest the ideal line
        // across it, so that neighbouring steps touch.
        const LONG dx = c.to.x - c.from.x, dy = c.to.y - c.from.y;
        const bool steep = std::abs(dy) >= std::abs(dx);
        const std::vector<POINTL> set = redPixels(window);
        EXPECT_EQ(LONG(set.size()), std::max(std::abs(dx), std::abs(dy)) + 1);
        for (const POINTL& p : set) {
            const LONG along = steep ? p.y - c.from.y : p.x - c.from.x;
            const LONG across = steep ? p.x - c.from.x : p.y - c.from.y;
            const double ideal = along == 0 ? 0.0 : double(along) * (steep ? dx : dy) / (steep ? dy : dx);
            EXPECT_LE(std::abs(across - ideal), 0.5) << p.x << "," << p.y;
        }
    }
}

TEST_F(PaintTest, ManyCrossingLinesAtOnceSetTheSamePixelsAsOneByOne)
{
    // As the overview's connectors: hundreds of steep lines across one narrow
    // gap, most pixels under many of them, and a few flat ones among them.
    std::vector<POINTL> ends;
    for (LONG k = 0; k < 300; ++k) {
        ends.push_back(POINTL{120, k * 97 / 300});
        ends.push_back(POINTL{150, 96 - k * 97 / 300 + (k % 3)});
    }
    for (LONG y : {10L, 50L, 51L})
        for (POINTL end : {POINTL{100, y}, POINTL{190, y + 3}})
            ends.push_back(end);
    const HWND oneByOne = makeClient(width, height);
    for (HWND target : {window, oneByOne})
        drawLinesOnWhite(target, width, height, CLR_RED, ends, target == window);
    const std::vector<POINTL> together = redPixels(window), single = redPixels(oneByOne);
    ASSERT_EQ(together.size(), single.size());
    for (size_t i = 0; i < together.size(); ++i) {
        EXPECT_EQ(together[i].x, single[i].x) << i;
        EXPECT_EQ(together[i].y, single[i].y) << i;
    }
    // The gap is covered densely, yet nothing lies outside the lines' box.
    EXPECT_GT(together.size(), size_t(31 * 97 / 2));
    for (const POINTL& p : together)
        ASSERT_TRUE(p.x >= 100 && p.x <= 190) << p.x << "," << p.y;
}

TEST_F(PaintTest, DenseLinesDrawnAgainLookAsTheyDoDrawnAfresh)
{
    // Dense sets of lines, as the overview's connectors, whose masks the
    // layer keeps from call to call: sets of the same count and box that
    // differ in their points, one set in another colour, more sets than are
    // kept, and a set clipped to an update rectangle; each drawn at once must
    // look as it does drawn one line at a time on a fresh window.
    auto crossing = [](LONG shift) {
        std::vector<POINTL> ends;
        for (LONG k = 0; k < 300; ++k) {
            ends.push_back(POINTL{120, k * 97 / 300});
            ends.push_back(POINTL{150, (96 - k * 97 / 300 + shift * (k % 5)) % 97});
        }
        return ends;
    };
    struct Step {
        LONG shift, colour;
        bool clipped;
    };
    const Step steps[] = {{0, CLR_RED, false}, {1, CLR_RED, false}, {0, CLR_BLUE, false},  {2, CLR_RED, false},
                          {3, CLR_RED, false}, {4, CLR_RED, false}, {5, CLR_GREEN, false}, {0, CLR_RED, true},
                          {0, CLR_RED, false}, {1, CLR_RED, false}};
    const HWND fresh = makeClient(width, height);
    const RECTL area{125, 20, 145, 60};
    for (const Step& step : steps) {
        const std::vector<POINTL> ends = crossing(step.shift);
        for (HWND target : {window, fresh}) {
            if (!step.clipped) {
                drawLinesOnWhite(target, width, height, step.colour, ends, target == window);
                continue;
            }
            HPS ps = WinGetPS(target);
            const RECTL all{0, 0, width, height};
            WinFillRect(ps, &all, CLR_WHITE);
            WinReleasePS(ps);
            reaction = [&](HWND hwnd, ULONG msg, MPARAM, MPARAM, MRESULT* result) {
                if (msg != WM_PAINT)
                    return false;
                HPS paint = WinBeginPaint(hwnd, 0, nullptr);
                GpiSetColor(paint, step.colour);
                drawEnds(paint, ends, hwnd == window);
                WinEndPaint(paint);
                *result = 0;
                return true;
            };
            WinInvalidateRect(target, &area, FALSE);
            WinUpdateWindow(target);
            reaction = nullptr;
        }
        std::vector<uint32_t> drawn, expected;
        LONG w = 0, h = 0;
        ASSERT_TRUE(hostTestGrab(window, &drawn, &w, &h));
        ASSERT_TRUE(hostTestGrab(fresh, &expected, &w, &h));
        EXPECT_GT(std::count_if(expected.begin(), expected.end(), [](uint32_t p) { return p != 0xFFFFFF; }), 100)
            << "shift " << step.shift;
        EXPECT_TRUE(drawn == expected) << "shift " << step.shift << (step.clipped ? ", clipped" : "");
    }
}

TEST_F(PaintTest, LinesStayInsideTheUpdateRectangle)
{
    fill(0, 0, width, height, CLR_WHITE);
    std::vector<POINTL> ends;
    for (LONG k = 0; k < 200; ++k) {
        ends.push_back(POINTL{k % 2 ? 0 : width - 1, k / 2});
        ends.push_back(POINTL{k % 2 ? width - 1 : 0, height - 1 - k / 2});
    }
    reaction = [&ends](HWND hwnd, ULONG msg, MPARAM, MPARAM, MRESULT* result) {
        if (msg != WM_PAINT)
            return false;
        HPS ps = WinBeginPaint(hwnd, 0, nullptr);
        GpiSetColor(ps, CLR_RED);
        GpiPolyLineDisjoint(ps, LONG(ends.size()), ends.data());
        WinEndPaint(ps);
        *result = 0;
        return true;
    };
    const RECTL area{30, 10, 60, 40};
    WinInvalidateRect(window, &area, FALSE);
    WinUpdateWindow(window);
    const std::vector<POINTL> set = redPixels(window);
    EXPECT_FALSE(set.empty());
    for (const POINTL& p : set)
        ASSERT_TRUE(p.x >= 30 && p.x < 60 && p.y >= 10 && p.y < 40) << p.x << "," << p.y;
}

class TextTest : public PaintTest {
protected:
    void SetUp() override
    {
        PaintTest::SetUp();
        HPS ps = WinGetPS(window);
        FONTMETRICS m;
        ASSERT_TRUE(GpiQueryFontMetrics(ps, sizeof m, &m));
        WinReleasePS(ps);
        cell = m.lAveCharWidth;
        ascent = m.lMaxAscender;
        ASSERT_GT(cell, 2);
        ASSERT_GT(ascent, 4);
    }
    // Draws the bytes opaque and clipped into rect, baseline at (x, y).
    void text(const char* bytes, LONG length, LONG x, LONG y, RECTL rect)
    {
        HPS ps = WinGetPS(window);
        GpiSetColor(ps, CLR_BLUE);
        GpiSetBackColor(ps, CLR_YELLOW);
        POINTL start{x, y};
        GpiCharStringPosAt(ps, &start, &rect, CHS_OPAQUE | CHS_CLIP, length, bytes, nullptr);
        WinReleasePS(ps);
    }
    // True when some pixel of the cell's middle columns in the ascent rows
    // above y shows ink: anything but the yellow background (glyph edges are smoothed).
    bool inked(LONG cellIndex, LONG x, LONG y)
    {
        for (LONG row = y; row < y + ascent; ++row)
            for (LONG col = x + cellIndex * cell + 1; col < x + (cellIndex + 1) * cell - 1; ++col)
                if (at(col, row) != yellow)
                    return true;
        return false;
    }

    LONG cell = 0, ascent = 0;
};

TEST_F(TextTest, OpaqueTextFillsItsRectangleAndDrawsAboveTheBaseline)
{
    fill(0, 0, width, height, CLR_WHITE);
    RECTL row{0, 40, 150, 40 + ascent + 6};
    text("MMMM", 4, 0, 44, row);
    EXPECT_EQ(at(149, 41), yellow);   // background spans the whole rectangle
    EXPECT_EQ(at(150, 41), 0xFFFFFFu); // and no further
    EXPECT_TRUE(inked(0, 0, 44));
    EXPECT_TRUE(inked(3, 0, 44));
    EXPECT_FALSE(inked(4, 0, 44));
    // Nothing of an 'M' lies below its baseline.
    for (LONG x = 0; x < 4 * cell; ++x)
        EXPECT_EQ(at(x, 43), yellow) << x;
}

TEST_F(TextTest, TextIsClippedToItsRectangle)
{
    fill(0, 0, width, height, CLR_WHITE);
    RECTL narrow{0, 30, 2 * cell, 30 + ascent + 4};
    text("MMMMMMMM", 8, 0, 32, narrow);
    EXPECT_TRUE(inked(1, 0, 32));
    for (LONG x = 2 * cell; x < 8 * cell; ++x)
        for (LONG y = 20; y < 30 + ascent + 10; ++y)
            ASSERT_EQ(at(x, y), 0xFFFFFFu) << x << "," << y;
}

TEST_F(TextTest, ClippedTextShowsInsideWhatTheWholeStringShows)
{
    // Clip edges on cell boundaries, where italic strokes lean out of the
    // cells beside them (the top of a 'W' to the right, the tail of a 'j' to
    // the left), and through the middle of a wide character.
    const char bytes[] = "MW\xE6\x97\xA5gW@Mjy/M";
    const LONG length = LONG(sizeof bytes - 1);
    HPS probe = WinGetPS(window);
    FONTMETRICS first;
    LONG wanted = 1;
    GpiQueryFonts(probe, QF_PUBLIC, nullptr, &wanted, sizeof first, &first);
    WinReleasePS(probe);
    ASSERT_EQ(wanted, 1);
    const LONG fontCell = first.lAveCharWidth;
    const std::pair<LONG, LONG> clips[] = {{4 + 2 * fontCell, 4 + 8 * fontCell},
                                           {4 + 3 * fontCell, 4 + 8 * fontCell}};
    for (bool italic : {false, true}) {
        SCOPED_TRACE(italic ? "italic" : "upright");
        FATTRS attrs{};
        attrs.usRecordLength = sizeof attrs;
        attrs.lMatch = first.lMatch;
        std::strcpy(attrs.szFacename, first.szFacename);
        attrs.fsFontUse = FATTR_FONTUSE_NOMIX;
        attrs.fsSelection = italic ? FATTR_SEL_ITALIC : 0;
        auto draw = [&](LONG left, LONG right) {
            HPS ps = WinGetPS(window);
            ASSERT_EQ(GpiCreateLogFont(ps, nullptr, 1, &attrs), FONT_MATCH);
            GpiSetCharSet(ps, 1);
            GpiSetColor(ps, CLR_BLUE);
            GpiSetBackColor(ps, CLR_YELLOW);
            const POINTL start{4, 44};
            const RECTL row{left, 30, right, 44 + ascent + 6};
            GpiCharStringPosAt(ps, &start, &row, CHS_OPAQUE | CHS_CLIP, length, bytes, nullptr);
            WinReleasePS(ps);
        };
        fill(0, 0, width, height, CLR_WHITE);
        draw(0, width);
        std::vector<uint32_t> whole(size_t(width) * size_t(height));
        for (LONG y = 0; y < height; ++y)
            for (LONG x = 0; x < width; ++x)
                whole[size_t(y) * size_t(width) + size_t(x)] = at(x, y);
        for (const auto& [left, right] : clips) {
            fill(0, 0, width, height, CLR_WHITE);
            draw(left, right);
            LONG inkInside = 0;
            for (LONG y = 0; y < height; ++y)
                for (LONG x = 0; x < width; ++x) {
                    const bool inside = x >= left && x < right && y >= 30 && y < 44 + ascent + 6;
                    ASSERT_EQ(at(x, y), inside ? whole[size_t(y) * size_t(width) + size_t(x)] : 0xFFFFFFu)
                        << x << "," << y << " clipped to " << left << ".." << right;
                    inkInside += inside && at(x, y) != yellow;
                }
            EXPECT_GT(inkInside, 0);
        }
    }
}

TEST_F(TextTest, RepeatedOpaqueTextLooksAsItDidTheFirstTime)
{
    // Drawn again and again, an opaque row is copied from cells kept from
    // earlier rows: in its own colours, cut by its clip, as Qt drew it, over
    // a background that covers its rectangle whole, spaces and the columns
    // beyond the text included, whether the rectangle is taller than the
    // cells or lies within their rows.
    const char code[] = " \xB3int main() { return x->y[0] % 7; }";
    const char spaced[] = "a  = b + c;  ";
    struct Row {
        const char* name;
        const char* bytes;
        LONG pen, background;
        LONG clipLeft, clipRight; // in cells from the string's start
        bool withinCells;         // the rectangle spans the ascent's rows only
    } rows[] = {
        {"blue on yellow", code, CLR_BLUE, CLR_YELLOW, 0, 30, false},
        {"red on yellow", code, CLR_RED, CLR_YELLOW, 0, 30, false},
        {"blue on white", code, CLR_BLUE, CLR_WHITE, 0, 30, false},
        {"clipped through cells", code, CLR_BLUE, CLR_YELLOW, 3, 11, false},
        {"spaces, within the cells' rows", spaced, CLR_BLUE, CLR_YELLOW, 0, 30, true},
        {"spaces, clipped through cells", spaced, CLR_RED, CLR_WHITE, 1, 9, true},
        {"spaces, taller than the cells", spaced, CLR_BLUE, CLR_YELLOW, 0, 30, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const LONG length = LONG(std::strlen(r.bytes));
        // Each cell's width given, the string is always drawn by Qt: the reference.
        const std::vector<LONG> cellWidths(size_t(length), cell);
        const RECTL box{2 + r.clipLeft * cell + cell / 2, r.withinCells ? 44 : 40, 2 + r.clipRight * cell,
                        44 + ascent + (r.withinCells ? 0 : 4)};
        auto draw = [&](const LONG* increments) {
            fill(0, 0, width, height, CLR_GREEN);
            HPS ps = WinGetPS(window);
            GpiSetColor(ps, r.pen);
            GpiSetBackColor(ps, r.background);
            const POINTL start{2, 44};
            GpiCharStringPosAt(ps, &start, &box, CHS_OPAQUE | CHS_CLIP, length, r.bytes, increments);
            WinReleasePS(ps);
            std::vector<uint32_t> pixels;
            LONG w = 0, h = 0;
            EXPECT_TRUE(hostTestGrab(window, &pixels, &w, &h));
            return pixels;
        };
        const std::vector<uint32_t> reference = draw(cellWidths.data());
        for (LONG y = box.yBottom; y < box.yTop; ++y)
            for (LONG x = box.xLeft; x < std::min(box.xRight, width); ++x)
                ASSERT_NE(reference[size_t(y * width + x)], green) << x << "," << y;
        for (int round = 1; round <= 3; ++round)
            EXPECT_TRUE(draw(nullptr) == reference) << "round " << round;
    }
}

TEST_F(TextTest, EveryCharacterTakesItsCells)
{
    // A full block (U+2588) after the character shows which cell comes next:
    // one for any byte that is not UTF-8 and for a UTF-8 character, two for
    // a wide one, none for a combining mark.
    const std::string block = "\xE2\x96\x88";
    struct Case {
        std::string bytes;
        LONG blockCell;
    } cases[] = {
        {"a", 1},
        {"\xC3\xA9", 1},          // é in UTF-8
        {"\xE9", 1},               // é in Latin-1
        {"\xC3", 1},               // a lead byte alone
        {"e\xCC\x81", 1},          // e and a combining acute
        {"\xE6\x97\xA5", 2},       // a CJK ideograph
        {"\xF0\x9F\x98\x80", 2},   // an emoji above U+FFFF
        {"\xEF\xBC\xA1x", 3},      // a fullwidth A, then x
    };
    for (const Case& c : cases) {
        fill(0, 0, width, height, CLR_WHITE);
        RECTL row{0, 10, width, 10 + 2 * ascent};
        const std::string bytes = c.bytes + block;
        text(bytes.data(), LONG(bytes.size()), 0, 14, row);
        const LONG middleX = c.blockCell * cell + cell / 2;
        EXPECT_EQ(at(middleX, 14 + ascent / 2), blue) << c.bytes;
        EXPECT_FALSE(inked(c.blockCell + 1, 0, 14)) << c.bytes;
        EXPECT_TRUE(inked(0, 0, 14)) << c.bytes; // the character itself is drawn
    }
}

TEST_F(TextTest, BytesThatAreNotUtf8ShowAsWindows1252OrTheirCodePageGlyph)
{
    // Each byte is drawn alone and must leave ink: the euro sign, a Latin-1
    // letter, the code page glyph of a control byte and of an unassigned byte.
    for (const char* bytes : {"\x80", "\xE9", "\x01", "\x7F", "\x81", "\x9D"}) {
        fill(0, 0, width, height, CLR_WHITE);
        RECTL row{0, 10, width, 10 + 2 * ascent};
        text(bytes, 1, 0, 14, row);
        EXPECT_TRUE(inked(0, 0, 14)) << int(static_cast<unsigned char>(bytes[0]));
    }
}

TEST_F(TextTest, GlyphsOfFallbackFacesStayInTheirRow)
{
    // A CJK ideograph and an emoji come from other faces than the fixed
    // font's, with other heights: nothing of them may land outside the row.
    fill(0, 0, width, height, CLR_WHITE);
    RECTL row{0, 30, width, 30 + ascent + 4};
    const char bytes[] = "\xE6\x97\xA5\xF0\x9F\x98\x80\xE8\xAA\x9E";
    text(bytes, LONG(sizeof bytes - 1), 0, 34, row);
    EXPECT_TRUE(inked(0, 0, 34));
    EXPECT_TRUE(inked(2, 0, 34));
    for (LONG y = 0; y < height; ++y)
        for (LONG x = 0; x < width; ++x)
            if (y < row.yBottom || y >= row.yTop) {
                ASSERT_EQ(at(x, y), 0xFFFFFFu) << x << "," << y;
            }
}

TEST_F(TextTest, SeparatorByteIsAVerticalLine)
{
    fill(0, 0, width, height, CLR_WHITE);
    RECTL row{0, 10, width, 10 + 2 * ascent};
    text(" \xB3 ", 3, 0, 14, row);
    // Some column of the middle cell is inked over most of the ascent.
    LONG best = 0;
    for (LONG x = cell; x < 2 * cell; ++x) {
        LONG run = 0;
        for (LONG y = 14; y < 14 + ascent; ++y)
            run += at(x, y) != yellow;
        best = std::max(best, run);
    }
    EXPECT_GE(best, ascent * 3 / 4);
    EXPECT_FALSE(inked(0, 0, 14));
    EXPECT_FALSE(inked(2, 0, 14));
}

TEST_F(PaintTest, ScrollMovesPixelsAndInvalidatesOnlyTheUncoveredRows)
{
    for (LONG y = 0; y < height; y += 10)
        fill(0, y, width, y + 10, (y / 10) % 2 ? CLR_RED : CLR_GREEN);
    hostTestProcessEvents();
    received.clear();
    // Contents move up one ten-pixel row inside y 20..100; x 0..200.
    RECTL area{0, 20, width, height};
    RECTL update{};
    WinScrollWindow(window, 0, 10, &area, &area, 0, &update, SW_INVALIDATERGN);
    EXPECT_EQ(at(5, 35), green); // was the red/green row 20..29, now 30..39
    EXPECT_EQ(at(5, 25), green); // uncovered, unchanged until painted
    EXPECT_EQ(at(5, 15), red);   // outside the scroll rectangle
    RECTL pending;
    ASSERT_TRUE(hostTestInvalidRect(window, &pending));
    EXPECT_EQ(pending.yBottom, 20);
    EXPECT_EQ(pending.yTop, 30);
    EXPECT_EQ(pending.xLeft, 0);
    EXPECT_EQ(pending.xRight, width);
    EXPECT_EQ(update.yBottom, 20);
    EXPECT_EQ(update.yTop, 30);

    // Sideways, leftward by 4 pixels: a column strip at the right is uncovered.
    hostTestProcessEvents();
    fill(0, 0, width, height, CLR_WHITE);
    fill(50, 0, 51, height, CLR_BLUE);
    RECTL strip{40, 0, 100, height};
    WinScrollWindow(window, -4, 0, &strip, &strip, 0, nullptr, SW_INVALIDATERGN);
    EXPECT_EQ(at(46, 50), blue);
    EXPECT_NE(at(50, 50), blue);
    ASSERT_TRUE(hostTestInvalidRect(window, &pending));
    EXPECT_EQ(pending.xLeft, 96);
    EXPECT_EQ(pending.xRight, 100);
}

// An update still pending when the window scrolls belongs to the pixels it
// covers: it moves with them, and the paint that follows draws where they
// went; a part outside the scroll rectangle stays where it was.
TEST_F(PaintTest, ScrollMovesThePendingUpdateWithItsPixels)
{
    fill(0, 0, width, height, CLR_GREEN);
    hostTestProcessEvents();
    RECTL given{};
    paintAllBlue(&given);
    const RECTL stale{20, 30, 60, 40};
    ASSERT_TRUE(WinInvalidateRect(window, &stale, FALSE));
    // Up by 20 in the left half, before the paint comes.
    const RECTL leftHalf{0, 0, 100, height};
    WinScrollWindow(window, 0, 20, &leftHalf, &leftHalf, 0, nullptr, 0);
    RECTL pending{};
    ASSERT_TRUE(hostTestInvalidRect(window, &pending));
    EXPECT_EQ(pending.xLeft, 20);
    EXPECT_EQ(pending.xRight, 60);
    EXPECT_EQ(pending.yBottom, 50);
    EXPECT_EQ(pending.yTop, 60);
    ASSERT_TRUE(WinUpdateWindow(window));
    EXPECT_EQ(at(20, 50), blue);
    EXPECT_EQ(at(59, 59), blue);
    EXPECT_EQ(at(20, 35), green); // pixels moved in from below, drawn already
    EXPECT_EQ(at(59, 39), green);
    EXPECT_EQ(at(20, 60), green);
    EXPECT_FALSE(hostTestInvalidRect(window, &pending));

    // Across the scroll rectangle's right edge: the left part moves, the right part stays.
    const RECTL across{80, 30, 120, 40};
    ASSERT_TRUE(WinInvalidateRect(window, &across, FALSE));
    WinScrollWindow(window, 0, 20, &leftHalf, &leftHalf, 0, nullptr, 0);
    ASSERT_TRUE(hostTestInvalidRect(window, &pending));
    EXPECT_EQ(pending.xLeft, 80);
    EXPECT_EQ(pending.xRight, 120);
    EXPECT_EQ(pending.yBottom, 30);
    EXPECT_EQ(pending.yTop, 60);
}

TEST_F(PaintTest, CursorIsInvertedOverWhatIsDrawnAndLeavesItAsDrawn)
{
    constexpr uint32_t cyan = 0x00FFFF; // red inverted
    const auto cursorOnly = [this](LONG left, LONG bottom, LONG right, LONG top, uint32_t inside, uint32_t outside) {
        std::vector<uint32_t> pixels;
        LONG w = 0, h = 0;
        ASSERT_TRUE(hostTestGrab(window, &pixels, &w, &h));
        for (LONG y = 0; y < h; ++y)
            for (LONG x = 0; x < w; ++x)
                ASSERT_EQ(pixels[size_t(y) * size_t(w) + size_t(x)],
                          x >= left && x < right && y >= bottom && y < top ? inside : outside)
                    << x << "," << y;
    };
    fill(0, 0, width, height, CLR_RED);
    ASSERT_TRUE(WinCreateCursor(window, 10, 10, 8, 16, CURSOR_FLASH, nullptr));
    cursorOnly(0, 0, 0, 0, red, red); // created hidden
    ASSERT_TRUE(WinShowCursor(window, TRUE));
    cursorOnly(10, 10, 18, 26, cyan, red);
    // Drawn over while shown: what was drawn shows, inverted under the cursor only.
    fill(0, 0, width, height, CLR_RED);
    cursorOnly(10, 10, 18, 26, cyan, red);
    fill(12, 12, 14, 14, CLR_BLUE);
    EXPECT_EQ(at(13, 13), 0xFFFF00u); // blue inverted
    fill(0, 0, width, height, CLR_RED);
    ASSERT_TRUE(WinCreateCursor(window, 30, 20, 0, 0, CURSOR_SETPOS, nullptr));
    cursorOnly(30, 20, 38, 36, cyan, red);
    // Scrolled pixels move; the cursor stays where it is.
    WinScrollWindow(window, 0, 10, nullptr, nullptr, 0, nullptr, 0);
    cursorOnly(30, 20, 38, 36, cyan, red);
    ASSERT_TRUE(WinShowCursor(window, FALSE));
    cursorOnly(0, 0, 0, 0, red, red);
    ASSERT_TRUE(WinShowCursor(window, TRUE));
    EXPECT_TRUE(WinDestroyCursor(window));
    cursorOnly(0, 0, 0, 0, red, red);
    EXPECT_FALSE(WinShowCursor(window, TRUE));
}

TEST_F(PaintTest, StalePresentationSpacesAndBadArgumentsFailQuietly)
{
    HPS ps = WinGetPS(window);
    ASSERT_TRUE(WinReleasePS(ps));
    RECTL rect{0, 0, 5, 5};
    EXPECT_FALSE(WinFillRect(ps, &rect, CLR_RED));
    EXPECT_FALSE(WinReleasePS(ps));
    EXPECT_NE(WinGetLastError(1), 0u);
    ps = WinGetPS(window);
    POINTL start{0, 0};
    EXPECT_EQ(GpiCharStringPosAt(ps, &start, &rect, CHS_OPAQUE, -1, "x", nullptr), GPI_ERROR);
    EXPECT_FALSE(WinFillRect(ps, nullptr, CLR_RED));
    WinReleasePS(ps);
    EXPECT_EQ(WinGetPS(0xBAD), HPS(0));
}

} // namespace
