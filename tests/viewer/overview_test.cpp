// The overview bars, connectors and position strips in the painted pixels:
// band edges by the scaling rule, the shorter file's bar ending above the
// bottom, one connector per matched run, unmatched bands on top where bands
// share pixel rows, the strips in the file views and the Composite, and files
// without lines.
#include "viewer/viewerfixture.h"

#include "engine/linetable.h"
#include "shell/settings.h"
#include "viewer/layout.h"
#include "viewer/navigation.h"
#include "viewer/overview.h"

namespace {

class OverviewTest : public ViewerTest {
protected:
    void SetUp() override
    {
        ViewerTest::SetUp();
        sizeClient(640, 400);
    }
    uint32_t barA(const ClientImage& image, LONG y) { return image.at(viewerLayout.barALeft + 1, y); }
    uint32_t barB(const ClientImage& image, LONG y) { return image.at(viewerLayout.barBLeft + 1, y); }
    uint32_t slotRgb(int slot) { return rgbOf(settings.colours[slot]); }
    // The colour of the block a line belongs to.
    uint32_t blockRgb(int32_t line) { return slotRgb(lineColour[line]); }
    LONG stripAX() const { return viewerLayout.clientWidth - 11 * viewerLayout.scrollBarWidth / 2; }
    LONG stripBX() const { return viewerLayout.clientWidth - 3 * viewerLayout.scrollBarWidth / 4; }
};

TEST_F(OverviewTest, LongerFileFillsItsBarAndTheShorterEndsHalfway)
{
    // nA = 100, nB = 50, H = 400: four pixel rows per line.
    showPair(numberedLines(1, 100), numberedLines(1, 50));
    ASSERT_EQ(overviewScale, 100);
    const ClientImage image = grab();
    const uint32_t matched = blockRgb(1), unmatchedA = slotRgb(slotFileABackground);
    const uint32_t background = rgbOf(CLR_BACKGROUND);
    ASSERT_NE(matched, unmatchedA);
    EXPECT_EQ(barA(image, 399), matched);
    EXPECT_EQ(barA(image, 200), matched);
    EXPECT_EQ(barA(image, 199), unmatchedA); // the shared row goes to the band painted last
    EXPECT_EQ(barA(image, 0), unmatchedA);
    EXPECT_EQ(barB(image, 399), matched);
    EXPECT_EQ(barB(image, 199), matched);
    EXPECT_EQ(barB(image, 198), background);
    EXPECT_EQ(barB(image, 0), background);
    // One connector between the two middles, (199 + 400) / 2 on both sides.
    const LONG between = (viewerLayout.barARight + viewerLayout.barBLeft) / 2;
    EXPECT_EQ(image.at(between, 299), blockRgb(lineLink[1]));
    EXPECT_EQ(image.at(between, 298), background);
    EXPECT_EQ(image.at(between, 250), background);
}

TEST_F(OverviewTest, OneLineEachFillsBothBarsWithTheConnectorInTheMiddle)
{
    showPair("same\n", "same\n");
    const ClientImage image = grab();
    for (LONG y : {0, 200, 399}) {
        EXPECT_EQ(barA(image, y), blockRgb(1)) << y;
        EXPECT_EQ(barB(image, y), blockRgb(2)) << y;
    }
    const LONG between = (viewerLayout.barARight + viewerLayout.barBLeft) / 2;
    EXPECT_EQ(image.at(between, 199), blockRgb(2));
    EXPECT_EQ(image.at(between, 200), rgbOf(CLR_BACKGROUND));
}

TEST_F(OverviewTest, PartnersNotConsecutiveMakeTwoRunsAndTwoConnectors)
{
    // A1 pairs with B7 and A2 with B9: nA = 2, nB = 9, scale 9.
    showPair("u1\nu2\n", "b1\nb2\nb3\nb4\nb5\nb6\nu1\nb8\nu2\n");
    ASSERT_EQ(lineLink[1], 2 + 7);
    ASSERT_EQ(lineLink[2], 2 + 9);
    const ClientImage image = grab();
    const LONG x = viewerLayout.barARight; // where each connector starts
    // A band 1: y 355..399, middle 377; A band 2: y 311..355, middle 333.
    EXPECT_EQ(image.at(x, 377), blockRgb(lineLink[1]));
    EXPECT_EQ(image.at(x, 333), blockRgb(lineLink[2]));
    EXPECT_EQ(image.at(x, 355), rgbOf(CLR_BACKGROUND));
    EXPECT_EQ(barA(image, 377), blockRgb(1));
    EXPECT_EQ(barA(image, 333), blockRgb(2));
    // B lines 1..6 unmatched: y 133..399 in the file B background.
    EXPECT_EQ(barB(image, 300), slotRgb(slotFileBBackground));
}

TEST_F(OverviewTest, DifferenceIsNeverHiddenUnderAMatchedBand)
{
    // 1000 lines on 400 rows: line 500 differs and shares both of its pixel
    // rows with matched bands.
    std::string a = numberedLines(1, 1000), b = a;
    const std::string old = "line 500\n";
    b.replace(b.find(old), old.size(), "changed 500\n");
    showPair(a, b);
    const ClientImage image = grab();
    // Line 500: yTop = 400 - 499 * 400 / 1000 = 201, yBottom = 400 - 200 - 1 = 199.
    for (LONG y : {199, 200}) {
        EXPECT_EQ(barA(image, y), slotRgb(slotFileABackground)) << y;
        EXPECT_EQ(barB(image, y), slotRgb(slotFileBBackground)) << y;
    }
    EXPECT_EQ(barA(image, 202), blockRgb(1));
    EXPECT_EQ(barA(image, 197), blockRgb(501));
}

// Hundreds of lines on each pixel row: one changed line still shows, as the
// strongest state its row covers, and what the bars show follows the colour
// settings and the next result, not the result they were first drawn for.
TEST_F(OverviewTest, OneChangedLineAmongThousandsShowsAndBarsFollowChanges)
{
    std::string a = numberedLines(1, 300000), b = a;
    const std::string old = "line 150000\n";
    b.replace(b.find(old), old.size(), "changed\n");
    showPair(a, b);
    ASSERT_EQ(lineLink[150000], 0);
    // Line 150,000 of 300,000 on 400 rows: the band is the rows 199 and 200.
    ClientImage image = grab();
    EXPECT_EQ(barA(image, 200), slotRgb(slotFileABackground));
    EXPECT_EQ(barB(image, 200), slotRgb(slotFileBBackground));
    EXPECT_EQ(barA(image, 300), blockRgb(1));
    EXPECT_EQ(barA(image, 100), blockRgb(150001));

    const LONG saved = settings.colours[lineColour[1]];
    settings.colours[lineColour[1]] = saved == CLR_PINK ? CLR_DARKGREEN : CLR_PINK;
    repaint();
    image = grab();
    EXPECT_EQ(barA(image, 300), blockRgb(1));
    EXPECT_NE(blockRgb(1), rgbOf(saved));
    settings.colours[lineColour[1]] = saved;

    showPair(a, a);
    image = grab();
    EXPECT_EQ(barA(image, 200), blockRgb(1)) << "the bars show the new result";
}

TEST_F(OverviewTest, EveryPixelRowOfADenseCrossingKeepsItsConnector)
{
    // File B is file A upside down, 1000 unique lines on 400 pixel rows:
    // one-line blocks whose connectors cross; those sharing pixel rows are
    // drawn once, and every row still starts one at the right edge of bar A.
    std::string textA, textB;
    for (int n = 1; n <= 1000; ++n) {
        textA += "line " + std::to_string(n) + "\n";
        textB = "line " + std::to_string(n) + "\n" + textB;
    }
    showPair(textA, textB);
    const ViewerLayout& v = viewerLayout;
    const ClientImage image = grab();
    const uint32_t background = rgbOf(CLR_BACKGROUND);
    // Right of bar A nothing but a connector is drawn: each row of a
    // matched band starts one.
    const uint32_t unmatchedA = slotRgb(slotFileABackground);
    int matchedRows = 0;
    for (LONG y = 1; y < v.clientHeight - 1; ++y) {
        if (barA(image, y) == unmatchedA || barA(image, y) == background)
            continue;
        ++matchedRows;
        ASSERT_NE(image.at(v.barARight, y), background) << "row " << y;
    }
    EXPECT_GT(matchedRows, v.clientHeight / 2);
}

TEST_F(OverviewTest, StripsShowTheLinesOnScreen)
{
    showPair(numberedLines(1, 100), numberedLines(1, 50));
    const ViewerLayout& v = viewerLayout;
    const uint32_t neutral = rgbOf(CLR_NEUTRAL), background = rgbOf(CLR_BACKGROUND);
    // Composite from the top: File A lines 1..rows+1 and their File B partners.
    const int32_t shown = v.visibleRows + 1;
    ClientImage image = grab();
    EXPECT_EQ(image.at(stripAX(), 399), neutral);
    EXPECT_EQ(image.at(stripAX(), 400 - shown * 4), neutral);
    EXPECT_EQ(image.at(stripAX(), 400 - shown * 4 - 2), background);
    EXPECT_EQ(image.at(stripBX(), 399), neutral);
    EXPECT_EQ(image.at(stripBX(), 400 - shown * 4), neutral);
    EXPECT_EQ(image.at(stripBX(), 400 - shown * 4 - 2), background);

    // File A at its end: strip A lit at the bottom, strip B dark throughout.
    currentView = VIEW_FILE_A;
    livePosition = savedPositions[0];
    key(VK_PAGEDOWN, KC_VIRTUALKEY);
    for (int k = 0; k < 10; ++k)
        key(VK_PAGEDOWN);
    repaint();
    image = grab();
    const int32_t top = livePosition.topLine;
    EXPECT_EQ(image.at(stripAX(), 0), neutral);
    EXPECT_EQ(image.at(stripAX(), 400 - (top - 1) * 4 - 1), neutral);
    EXPECT_EQ(image.at(stripAX(), 400 - (top - 1) * 4 + 1), background);
    for (LONG y = 0; y < 400; y += 7)
        EXPECT_EQ(image.at(stripBX(), y), background) << y;
}

TEST_F(OverviewTest, FileWithoutLinesDrawsNoBand)
{
    // File B holds only its end marker: nB = 0, and every File A line is unmatched.
    showPair("one\ntwo\n", "\x1A");
    ASSERT_EQ(lineCount[1], 0);
    const ClientImage image = grab();
    EXPECT_EQ(barA(image, 399), slotRgb(slotFileABackground));
    EXPECT_EQ(barA(image, 0), slotRgb(slotFileABackground));
    EXPECT_EQ(barB(image, 200), rgbOf(CLR_BACKGROUND));
}

TEST_F(OverviewTest, BothFilesWithoutLinesPaintOnlyTheBackground)
{
    showPair("\x1A", "\x1A");
    ASSERT_EQ(overviewScale, 0);
    // A pasted line gives the Composite a row with no file line to scale.
    const int32_t pasted = nextFreeLine;
    lineText[pasted] = "pasted\n";
    lineColour[pasted] = slotUnmatched;
    lineBackground[pasted] = slotMatchedBackground;
    lineMark[pasted] = 0;
    nextLine[0] = prevLine[0] = pasted;
    nextLine[pasted] = prevLine[pasted] = 0;
    lineCount[2] = 1;
    livePosition = {pasted, 1, 1, 1};
    repaint();
    const ClientImage image = grab();
    EXPECT_EQ(barA(image, 200), rgbOf(CLR_BACKGROUND));
    EXPECT_EQ(image.at(stripAX(), 399), rgbOf(CLR_BACKGROUND));
    EXPECT_EQ(image.at(viewerLayout.textAreaWidth - 2, viewerLayout.textAreaTop - 2),
              rgbOf(settings.colours[slotMatchedBackground]));
}

} // namespace
