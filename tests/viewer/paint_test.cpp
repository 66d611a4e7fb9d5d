// WM_PAINT through the layer: each row filled with its line's background
// across the text area, rows past the view's end left erased, nothing but
// the background while a comparison runs, marked lines in the italic font
// only in the Composite, a repaint of the overview alone leaving the text
// untouched, and the scroll bars given the view's range.
#include "viewer/viewerfixture.h"

#include "commands/handover.h"
#include "engine/linetable.h"
#include "shell/settings.h"
#include "viewer/layout.h"
#include "viewer/navigation.h"
#include "viewer/tints.h"

#include <algorithm>
#include <vector>

namespace {

class PaintTest : public ViewerTest {
protected:
    // A pixel near the right end of text row i, clear of the text itself.
    static LONG rowMiddle(int32_t row)
    {
        const ViewerLayout& v = viewerLayout;
        return v.textAreaTop - row * v.lineHeight - v.lineHeight / 2;
    }
    // The pixels of the text part of row i, left of x = right.
    static std::vector<uint32_t> rowPixels(const ClientImage& image, int32_t row, LONG left, LONG right)
    {
        const ViewerLayout& v = viewerLayout;
        std::vector<uint32_t> pixels;
        for (LONG y = v.textAreaTop - (row + 1) * v.lineHeight; y < v.textAreaTop - row * v.lineHeight; ++y)
            for (LONG x = left; x < right; ++x)
                pixels.push_back(image.at(x, y));
        return pixels;
    }
};

const char* const pairA = "common 1\ncommon 2\nonly in a\ncommon 3\n";
const char* const pairB = "common 1\ncommon 2\nonly in b\ncommon 3\n";

// In the slots' exact colours (Options > Full-strength backgrounds); the
// tints painted by default are checked in the theme tests.
TEST_F(PaintTest, RowsShowTheirBackgroundsAndTheEndStaysBlank)
{
    fullStrengthBackgrounds = true;
    showPair(pairA, pairB);
    ASSERT_EQ(lineCount[2], 5);
    const ClientImage image = grab();
    const LONG x = viewerLayout.textAreaWidth - 2;
    const int slots[] = {slotMatchedBackground, slotMatchedBackground, slotFileABackground, slotFileBBackground,
                         slotMatchedBackground};
    for (int row = 0; row < 5; ++row)
        EXPECT_EQ(image.at(x, rowMiddle(row)), rgbOf(settings.colours[slots[row]])) << "row " << row;
    EXPECT_EQ(image.at(x, rowMiddle(5)), rgbOf(CLR_BACKGROUND));
    EXPECT_EQ(image.at(x, rowMiddle(viewerLayout.visibleRows - 1)), rgbOf(CLR_BACKGROUND));
}

TEST_F(PaintTest, WhileComparingOnlyTheBackgroundShows)
{
    showPair(pairA, pairB);
    resultsAvailable = 0;
    repaint();
    const ClientImage image = grab();
    const uint32_t background = rgbOf(CLR_BACKGROUND);
    const ViewerLayout& v = viewerLayout;
    for (LONG y = 0; y < v.clientHeight; y += 3) {
        if (!overlaid(v.textAreaWidth - 2, y)) {
            EXPECT_EQ(image.at(v.textAreaWidth - 2, y), background) << y;
        }
        EXPECT_EQ(image.at(v.barALeft + 1, y), background) << y;
        EXPECT_EQ(image.at(v.barBLeft + 1, y), background) << y;
    }
}

TEST_F(PaintTest, MarkedLineIsItalicOnlyInTheComposite)
{
    showPair(pairA, pairB);
    const ViewerLayout& v = viewerLayout;
    // Past the mark column and separator, so only the font can differ.
    const LONG left = 2 * v.charWidth, right = 12 * v.charWidth;
    const int32_t line = nextLine[0];
    const std::vector<uint32_t> upright = rowPixels(grab(), 0, left, right);
    lineMark[line] = -1;
    repaint();
    const std::vector<uint32_t> marked = rowPixels(grab(), 0, left, right);
    EXPECT_NE(marked, upright);

    currentView = VIEW_FILE_A;
    livePosition = savedPositions[0];
    repaint();
    EXPECT_EQ(rowPixels(grab(), 0, left, right), upright);
}

TEST_F(PaintTest, OverviewRepaintLeavesTheTextAlone)
{
    showPair(pairA, pairB);
    const ViewerLayout& v = viewerLayout;
    HPS ps = WinGetPS(client);
    const RECTL textArea{0, v.scrollBarHeight, v.textAreaWidth, v.textAreaTop};
    const RECTL overview{v.textAreaWidth + v.scrollBarWidth, 0, v.clientWidth, v.clientHeight};
    WinFillRect(ps, &textArea, CLR_PINK);
    WinFillRect(ps, &overview, CLR_PINK);
    WinReleasePS(ps);

    WinInvalidateRect(client, &overview, FALSE);
    WinUpdateWindow(client);
    runPending();
    const ClientImage image = grab();
    for (int row = 0; row < 5; ++row)
        EXPECT_EQ(image.at(v.textAreaWidth - 2, rowMiddle(row)), rgbOf(CLR_PINK)) << "row " << row;
    EXPECT_EQ(image.at(v.barALeft + 1, v.clientHeight - 1), rgbOf(settings.colours[lineColour[1]]));
    EXPECT_EQ(image.at(v.barALeft - 1, v.clientHeight - 1), rgbOf(CLR_BACKGROUND));
}

TEST_F(PaintTest, AnUpdateRectangleIsPaintedWholeAndNothingBeyondIt)
{
    showPair(pairA, pairB);
    const ViewerLayout& v = viewerLayout;
    repaint();
    const ClientImage full = grab();
    const LONG row = v.lineHeight, top = v.textAreaTop;
    const RECTL updates[] = {
        {0, 0, v.clientWidth, v.clientHeight},                                         // everything
        {v.charWidth * 3, top - 2 * row - row / 2, v.textAreaWidth + 30, top - row / 3}, // into the gap and bar A
        {5, top - 4 * row - 3, 40, top - 2 * row + 2},                                 // parts of rows 2 to 4
        {10, v.scrollBarHeight - 3, 90, top - 7 * row},                                // below the last line
        {20, top - row, 60, v.clientHeight},                                           // row 0 and the title
    };
    for (const RECTL& update : updates) {
        SCOPED_TRACE(::testing::Message() << update.xLeft << "," << update.yBottom << " " << update.xRight << ","
                                          << update.yTop);
        HPS ps = WinGetPS(client);
        const RECTL all{0, 0, v.clientWidth, v.clientHeight};
        WinFillRect(ps, &all, CLR_PINK);
        WinReleasePS(ps);
        const uint32_t pink = rgbOf(CLR_PINK);
        WinInvalidateRect(client, &update, FALSE);
        WinUpdateWindow(client);
        const ClientImage image = grab();
        // The strips are drawn whole at every paint, whatever was invalid;
        // rgbOf keeps its scratch pixel at (0, 0).
        const LONG stripsLeft = v.clientWidth - 11 * v.scrollBarWidth / 2;
        for (LONG y = 1; y < v.clientHeight; ++y)
            for (LONG x = 1; x < stripsLeft; ++x) {
                if (overlaid(x, y))
                    continue;
                const bool inside =
                    x >= update.xLeft && x < update.xRight && y >= update.yBottom && y < update.yTop;
                ASSERT_EQ(image.at(x, y), inside ? full.at(x, y) : pink) << x << "," << y;
            }
    }
}

TEST_F(PaintTest, ScrollBarsGetTheViewsRange)
{
    const std::string text = std::string(300, 'w') + "\n" + numberedLines(2, 100);
    showPair(text, text);
    const ViewerLayout& v = viewerLayout;
    key(VK_PAGEDOWN);
    runPending();
    EXPECT_EQ(LONGFROMMR(WinSendMsg(verticalScrollBar, SBM_QUERYPOS, 0, 0)), ULONG(livePosition.topRow));
    EXPECT_EQ(LONGFROMMR(WinSendMsg(verticalScrollBar, SBM_QUERYRANGE, 0, 0)),
              LONGFROMMP(MPFROM2SHORT(1, USHORT(100 + 1 - v.visibleRows))));
    EXPECT_EQ(LONGFROMMR(WinSendMsg(horizontalScrollBar, SBM_QUERYRANGE, 0, 0)),
              LONGFROMMP(MPFROM2SHORT(1, USHORT(maxLineWidth + 1 - v.visibleColumns))));
}

} // namespace

namespace {

// Lines of wide characters at every offset from the left edge, a line of
// accents and combining marks, and an emoji above U+FFFF; each is long
// enough to scroll.
std::string wideText()
{
    const std::string ideographs = "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E";
    std::string text;
    for (int shift = 0; shift < 3; ++shift) {
        std::string line(size_t(shift), '-');
        for (int k = 0; k < 40; ++k)
            line += ideographs + "ab";
        text += line + "\n";
    }
    std::string accents;
    for (int k = 0; k < 60; ++k)
        accents += "Caf\xC3\xA9 e\xCC\x81 ";
    text += accents + "\n";
    std::string emoji;
    for (int k = 0; k < 60; ++k)
        emoji += "\xF0\x9F\x98\x80x";
    return text + emoji + "\n";
}

TEST_F(PaintTest, HorizontalScrollLeavesWhatAFullRepaintDraws)
{
    const std::string text = wideText();
    showPair(text, text);
    const ViewerLayout& v = viewerLayout;
    const LONG textLeft = (markColumn() + 2) * v.charWidth;
    struct Step {
        USHORT command;
        USHORT position;
    } steps[] = {{SB_LINERIGHT, 0}, {SB_LINERIGHT, 0}, {SB_LINERIGHT, 0}, {SB_LINELEFT, 0},
                 {SB_SLIDERTRACK, 7}, {SB_LINELEFT, 0}, {SB_PAGERIGHT, 0}, {SB_LINELEFT, 0}};
    for (const Step& step : steps) {
        hscroll(step.command, step.position);
        runPending();
        const ClientImage scrolled = grab();
        repaint();
        const ClientImage full = grab();
        for (int row = 0; row < 5; ++row)
            ASSERT_EQ(rowPixels(scrolled, row, textLeft, v.textAreaWidth),
                      rowPixels(full, row, textLeft, v.textAreaWidth))
                << "row " << row << " at first column " << livePosition.firstColumn;
    }
}

TEST_F(PaintTest, GlyphsOfOtherFacesNeverReachTheNextRow)
{
    // Rows of CJK text and emoji between empty lines: the empty rows keep
    // their background from edge to edge.
    const std::string tall = "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xF0\x9F\x98\x80\xC3\x85\xE1\xB8\x9C\n";
    const std::string text = "\n" + tall + "\n" + tall + "\n";
    showPair(text, text);
    const ViewerLayout& v = viewerLayout;
    const ClientImage image = grab();
    const uint32_t background = rgbOf(settings.colours[slotMatchedBackground]);
    for (int row : {0, 2, 4}) {
        const std::vector<uint32_t> pixels = rowPixels(image, row, (markColumn() + 2) * v.charWidth, v.textAreaWidth);
        for (size_t k = 0; k < pixels.size(); ++k)
            ASSERT_EQ(pixels[k], background) << "row " << row << " pixel " << k;
    }
    const std::vector<uint32_t> drawn = rowPixels(image, 1, (markColumn() + 2) * v.charWidth, v.textAreaWidth);
    EXPECT_NE(std::count(drawn.begin(), drawn.end(), background), ptrdiff_t(drawn.size()));
}

} // namespace
