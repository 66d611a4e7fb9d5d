// WM_PAINT through the layer: each row filled with its line's background
// across the text area, rows past the view's end left erased, nothing but
// the background while a comparison runs, marked lines in the italic font
// only in the Composite, a repaint of the overview alone leaving the text
// untouched, and the scroll bars given the view's range.
#include "viewer/viewerfixture.h"

#include "engine/linetable.h"
#include "shell/settings.h"
#include "viewer/layout.h"
#include "viewer/navigation.h"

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

TEST_F(PaintTest, RowsShowTheirBackgroundsAndTheEndStaysBlank)
{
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
        EXPECT_EQ(image.at(v.textAreaWidth - 2, y), background) << y;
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
