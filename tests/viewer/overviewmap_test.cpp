// The overview bars as a map: clicks aimed at what the bars show (a band in a
// file's background colour is that file's unmatched lines) take the cursor
// to that line in each view, or to the nearest line the view shows; a drag
// follows the pointer until the button is released; and the line under a
// pixel row at the bars' ends and where lines outnumber the rows.
#include "viewer/viewerfixture.h"

#include "commands/handover.h"
#include "engine/linetable.h"
#include "host/window/testing/hosttest.h"
#include "shell/settings.h"
#include "viewer/layout.h"
#include "viewer/navigation.h"
#include "viewer/overview.h"
#include "viewer/overviewmap.h"

#include <string>

namespace {

// A changed line (old/new) and lines that only one file has at the end; the
// composite, by position: 1-3 h, 4 old, 5 new, 6-8 t, 9 onlyA, 10-11 onlyB.
const std::string textA = "h1\nh2\nh3\nold\nt1\nt2\nt3\nonlyA\n";
const std::string textB = "h1\nh2\nh3\nnew\nt1\nt2\nt3\nonlyB1\nonlyB2\n";

class OverviewMapTest : public ViewerTest {
protected:
    void SetUp() override
    {
        ViewerTest::SetUp();
        showPair(textA, textB);
        ASSERT_EQ(lineCount[2], 11);
    }
    // The middle row of the topmost or the bottommost band of a colour slot in a bar.
    LONG bandMiddle(LONG left, int slot, bool topmost)
    {
        const ClientImage image = grab();
        const uint32_t wanted = rgbOf(settings.colours[slot]);
        LONG first = -1, last = -1;
        for (LONG k = 0; k < image.height; ++k) {
            const LONG y = topmost ? image.height - 1 - k : k;
            const bool inBand = image.at(left + 1, y) == wanted;
            if (inBand && first < 0)
                first = y;
            if (inBand)
                last = y;
            else if (first >= 0)
                break;
        }
        EXPECT_GE(first, 0) << "no band of slot " << slot;
        return (first + last) / 2;
    }
    void click(LONG x, LONG y)
    {
        hostTestMouse(client, WM_BUTTON1DOWN, x, y);
        hostTestMouse(client, WM_BUTTON1UP, x, y);
        runPending();
    }
    static void showView(View view)
    {
        savedPositions[currentView] = livePosition;
        currentView = view;
        livePosition = savedPositions[view];
    }
};

TEST_F(OverviewMapTest, AClickInEitherBarGoesToTheLineUnderThePointer)
{
    const ViewerLayout& v = viewerLayout;
    const LONG changedA = bandMiddle(v.barALeft, slotFileABackground, true);
    const LONG changedB = bandMiddle(v.barBLeft, slotFileBBackground, true);
    const LONG onlyB = bandMiddle(v.barBLeft, slotFileBBackground, false);

    // In the Composite, the line's own row.
    click(v.barALeft + 1, changedA);
    EXPECT_EQ(cursorLine(), 4); // old
    click(v.barBLeft + 1, changedB);
    EXPECT_EQ(cursorLine(), lineCount[0] + 4); // new
    // A file B line placed in common shows as its partner's row.
    click(v.barBLeft + 1, v.clientHeight - 1);
    EXPECT_EQ(livePosition.cursorRow, 1);

    // In File A a file B line without a partner goes to the nearest that has one, t3.
    showView(VIEW_FILE_A);
    click(v.barBLeft + 1, onlyB);
    EXPECT_EQ(livePosition.cursorRow, 7);
    click(v.barALeft + 1, changedA);
    EXPECT_EQ(livePosition.cursorRow, 4);
    // In File B likewise: onlyA goes to t3's place.
    showView(VIEW_FILE_B);
    click(v.barALeft + 1, bandMiddle(v.barALeft, slotFileABackground, false));
    EXPECT_EQ(livePosition.cursorRow, 7);
    EXPECT_EQ(cursorLine(), lineLink[7]);

    // Clicks beside the bars leave the view alone.
    const int32_t before = livePosition.cursorRow;
    click(v.barARight + 1, changedA);
    click(v.barBRight + 1, changedA);
    click(v.textAreaWidth / 2, v.clientHeight / 2);
    EXPECT_EQ(livePosition.cursorRow, before);
}

TEST_F(OverviewMapTest, ADragFollowsThePointerUntilTheButtonIsReleased)
{
    const ViewerLayout& v = viewerLayout;
    const LONG changedA = bandMiddle(v.barALeft, slotFileABackground, true);
    const LONG onlyA = bandMiddle(v.barALeft, slotFileABackground, false);
    hostTestMouse(client, WM_BUTTON1DOWN, v.barALeft + 1, changedA);
    runPending();
    EXPECT_EQ(cursorLine(), 4);
    hostTestMouse(client, WM_MOUSEMOVE, v.barALeft + 1, onlyA);
    runPending();
    EXPECT_EQ(cursorLine(), 8);
    // Off the bar, and above the window, the drag still follows the height.
    hostTestMouse(client, WM_MOUSEMOVE, v.textAreaWidth / 2, v.clientHeight + 40);
    runPending();
    EXPECT_EQ(livePosition.cursorRow, 1);
    hostTestMouse(client, WM_BUTTON1UP, v.textAreaWidth / 2, v.clientHeight + 40);
    hostTestMouse(client, WM_MOUSEMOVE, v.barALeft + 1, onlyA);
    runPending();
    EXPECT_EQ(livePosition.cursorRow, 1);
}

TEST_F(OverviewMapTest, NothingMovesWithoutResults)
{
    const ViewerLayout& v = viewerLayout;
    resultsAvailable = 0;
    click(v.barALeft + 1, 0);
    EXPECT_EQ(livePosition.cursorRow, 1);
}

TEST_F(OverviewMapTest, EveryRowOfABarNamesALineOfItsFile)
{
    // More lines than rows: each row still names a line, in order, and the
    // ends of the bar name the first and the last line.
    showPair(numberedLines(1, 3000), numberedLines(1, 1000));
    const LONG height = viewerLayout.clientHeight;
    EXPECT_EQ(overviewLineAt(0, height - 1), 1);
    EXPECT_EQ(overviewLineAt(0, 0), 3000);
    EXPECT_EQ(overviewLineAt(1, height - 1), 3001);
    // The shorter file's bar ends above the bottom; below it, its last line.
    EXPECT_EQ(overviewLineAt(1, 0), 4000);
    int32_t previous = 0;
    for (LONG y = height - 1; y >= 0; --y) {
        const int32_t line = overviewLineAt(0, y);
        EXPECT_GE(line, previous);
        previous = line;
    }
}

} // namespace
