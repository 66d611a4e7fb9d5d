// Marking composite lines with the mouse and the space bar, through the
// layer's real mouse and key input: press, drag away and back, a drag that
// starts on a marked line or jumps across its anchor, auto-scrolling below
// the text area, the presses that must not mark, and markedCount following
// only real changes.
#include "editfixture.h"

#include "commands/commands.h"
#include "host/window/testing/hosttest.h"
#include "resources/resources.h"
#include "viewer/layout.h"
#include "viewer/marking.h"
#include "viewer/navigation.h"

#include <algorithm>
#include <string>

namespace {

// Equal files: the composite is the file's lines in order.
std::string numberedLines(int count)
{
    std::string text;
    for (int n = 1; n <= count; ++n)
        text += "line " + std::to_string(n) + "\n";
    return text;
}

// The auto-scroll timer, on the test's clock, ticks once; false when it
// does not run.
bool tick()
{
    const BOOL ticked = hostTestTimerTick(clientWindow, AUTOSCROLL_TIMER);
    pumpEvents();
    return ticked != FALSE;
}

int countedMarks(const std::string& pattern)
{
    return int(std::count(pattern.begin(), pattern.end(), '*'));
}

class MarkingTest : public EditTest {
protected:
    void SetUp() override
    {
        EditTest::SetUp();
        hostTestHoldTimers(TRUE);
        compare(numberedLines(60), numberedLines(60));
    }
    void TearDown() override
    {
        hostTestHoldTimers(FALSE);
        EditTest::TearDown();
    }
    // The first rows of the window as a mark pattern.
    static std::string firstRows(size_t rows) { return markPattern().substr(0, rows); }
};

TEST_F(MarkingTest, DragDownMarksAndBackUpUnmarksWhatItLeaves)
{
    setLineMark(clientWindow, compositeLines()[2], 2, -1); // marked before the drag
    press(0);
    EXPECT_EQ(firstRows(6), "*.*...");
    moveTo(rowY(3));
    EXPECT_EQ(firstRows(6), "****..");
    moveTo(rowY(0));
    // Left behind: unmarked, also the line that was marked before.
    EXPECT_EQ(firstRows(6), "*.....");
    release();
    EXPECT_EQ(markedCount, 1);
    EXPECT_EQ(markedCount, countedMarks(markPattern()));
}

TEST_F(MarkingTest, DragFromAMarkedLineUnmarksAndMarksWhatItLeaves)
{
    command(IDM_MARK_ALL);
    press(1);
    moveTo(rowY(4));
    EXPECT_EQ(firstRows(6), "*....*");
    moveTo(rowY(2));
    EXPECT_EQ(firstRows(6), "*..***");
    release();
    EXPECT_EQ(markedCount, countedMarks(markPattern()));
    EXPECT_EQ(markedCount, 60 - 2);
}

// One pointer jump from one side of the anchor to the other treats the rows
// between as left behind, as a row-by-row movement would.
TEST_F(MarkingTest, JumpAcrossTheAnchorLeavesRowsBehind)
{
    press(4);
    moveTo(rowY(6));
    EXPECT_EQ(firstRows(8), "....***.");
    moveTo(rowY(1));
    EXPECT_EQ(firstRows(8), ".****...");
    moveTo(rowY(7));
    EXPECT_EQ(firstRows(8), "....****");
    release();
    EXPECT_EQ(markedCount, 4);
}

TEST_F(MarkingTest, ReturningToALineNeverCountsItTwice)
{
    press(0);
    for (int pass = 0; pass < 3; ++pass) {
        moveTo(rowY(5));
        moveTo(rowY(2));
    }
    moveTo(rowY(5));
    release();
    EXPECT_EQ(firstRows(8), "******..");
    EXPECT_EQ(markedCount, 6);
}

TEST_F(MarkingTest, MarkedLineShowsItsMarkInThePixels)
{
    const LONG y = rowY(3);
    const LONG x = viewerLayout.charWidth / 2; // the mark column
    auto markColumnInk = [&] {
        int ink = 0;
        for (LONG dy = -viewerLayout.lineHeight / 2; dy < viewerLayout.lineHeight / 2; ++dy)
            for (LONG dx = -x; dx < x; ++dx)
                ink += hostTestPixel(clientWindow, x + dx, y + dy) != hostTestPixel(clientWindow, 0, y);
        return ink;
    };
    EXPECT_EQ(markColumnInk(), 0);
    press(3);
    release();
    EXPECT_GT(markColumnInk(), 0);
}

// Held below the text area, the view scrolls one line per timer tick and
// marks each line it brings in, until the last line; the cursor moves with
// the window.
TEST_F(MarkingTest, HoldingBelowTheTextAreaScrollsToTheLastLine)
{
    const int32_t rows = viewerLayout.visibleRows;
    ASSERT_LT(rows, 60);
    press(0);
    moveTo(rowY(rows - 1));
    moveTo(viewerLayout.scrollBarHeight / 2);
    const int32_t cursorOffset = livePosition.cursorRow - livePosition.topRow;
    EXPECT_EQ(hostTestTimerPeriod(clientWindow, AUTOSCROLL_TIMER), ULONG(viewerLayout.scrollRate));
    for (int32_t top = livePosition.topRow; top < 60 - rows + 1; ++top) {
        ASSERT_TRUE(tick()) << "the scrolling stopped at row " << top;
        ASSERT_EQ(livePosition.topRow, top + 1) << "one line a tick";
    }
    EXPECT_EQ(livePosition.topRow, 60 - rows + 1);
    EXPECT_EQ(livePosition.cursorRow - livePosition.topRow, cursorOffset);
    EXPECT_EQ(livePosition.topLine, compositeLines()[60 - rows]);
    EXPECT_EQ(markPattern(), std::string(60, '*'));
    EXPECT_EQ(markedCount, 60);
    release();
}

TEST_F(MarkingTest, ReleaseStopsTheScrolling)
{
    press(0);
    moveTo(viewerLayout.scrollBarHeight / 2);
    for (int ticks = 0; ticks < 100 && livePosition.topRow < 3; ++ticks)
        ASSERT_TRUE(tick());
    release();
    const int32_t top = livePosition.topRow;
    ASSERT_GE(top, 3);
    EXPECT_EQ(hostTestTimerPeriod(clientWindow, AUTOSCROLL_TIMER), 0u) << "the timer runs on";
    for (int ticks = 0; ticks < 3; ++ticks)
        tick();
    EXPECT_EQ(livePosition.topRow, top);
    EXPECT_EQ(markedCount, countedMarks(markPattern()));
}

// The drag walks the list from the line it reached: once the list changes
// under it, the drag is over and later moves mark nothing.
TEST_F(MarkingTest, AnEditEndsTheDrag)
{
    press(0);
    moveTo(rowY(2));
    hostTestKey(clientWindow, VK_DELETE, 0, HOSTTEST_ALT);
    pumpEvents();
    ASSERT_EQ(lineCount[2], 57);
    moveTo(rowY(5));
    release();
    EXPECT_EQ(markedCount, 0);
    EXPECT_EQ(markPattern(), std::string(57, '.'));
}

// A box or dialog opened by key while the button is held takes the release:
// the drag is over, so that moving the pointer afterwards, with no button
// held, marks nothing and a Delete removes only what was marked.
TEST_F(MarkingTest, ADragEndsWhenItsReleaseGoesToABox)
{
    const struct {
        const char* what;
        USHORT character; // with Alt
        bool question;    // a message box rather than a dialog
    } boxes[] = {
        {"Tab setting (Alt+Q)", 'q', false},
        {"Colours (Alt+D)", 'd', false},
        {"the overwrite question (Alt+I)", 'i', true},
    };
    for (const auto& b : boxes) {
        command(IDM_UNMARK_ALL);
        compositeEdited = b.question ? 1 : 0;
        press(0);
        moveTo(rowY(2));
        ASSERT_EQ(firstRows(8), "***.....") << b.what;
        // The button is let go in the box, which is then closed.
        const auto inTheBox = [](HWND box) {
            const HWND target = box ? box : clientWindow;
            hostTestMouse(target, WM_BUTTON1UP, 5, 5);
            for (int ticks = 0; ticks < 3; ++ticks)
                tick();
            if (box)
                WinDismissDlg(box, DID_CANCEL);
            else
                hostTestClickModalButton("No");
        };
        if (b.question)
            scriptBoxes({[&] { inTheBox(0); }});
        else
            scriptDialogs({inTheBox});
        hostTestKey(clientWindow, 0, b.character, HOSTTEST_ALT);
        pumpEvents();
        moveTo(rowY(6));
        EXPECT_EQ(firstRows(8), "***.....") << b.what;
        EXPECT_EQ(markedCount, 3) << b.what;
    }
}

// A composite shorter than the window.
class ShortMarkingTest : public EditTest {
protected:
    void SetUp() override
    {
        EditTest::SetUp();
        compare(numberedLines(6), numberedLines(6));
    }
    static MRESULT sendPress(LONG x, LONG y)
    {
        return WinSendMsg(clientWindow, WM_BUTTON1DOWN, MPFROM2SHORT(USHORT(x), USHORT(y)), 0);
    }
};

// Beyond the last line, inside or below the text area, the drag reaches the
// last line; with nothing to scroll it goes on when the pointer comes back.
TEST_F(ShortMarkingTest, DragBeyondTheEndReachesTheLastLineAndGoesOn)
{
    press(1);
    moveTo(rowY(12));
    EXPECT_EQ(markPattern(), ".*****");
    moveTo(viewerLayout.scrollBarHeight / 2);
    EXPECT_EQ(livePosition.topRow, 1);
    moveTo(rowY(2));
    EXPECT_EQ(markPattern(), ".**...");
    moveTo(viewerLayout.textTopY + 5); // above the text area, at the first line
    EXPECT_EQ(markPattern(), "**....");
    release();
    EXPECT_EQ(markedCount, 2);
}

TEST_F(ShortMarkingTest, PressesThatMarkNothing)
{
    const struct {
        const char* what;
        USHORT view;
        LONG x;
        int32_t row;
        bool focus;
    } presses[] = {
        {"file A view", IDM_FILE_A, 10, 1, true},
        {"file B view", IDM_FILE_B, 10, 1, true},
        {"right of the text area", IDM_COMPOSITE, viewerLayout.barALeft + 1, 1, true},
        {"below the last line", IDM_COMPOSITE, 10, 8, true},
        {"without the focus", IDM_COMPOSITE, 10, 1, false},
    };
    for (const auto& p : presses) {
        if (currentView != p.view - IDM_FILE_A)
            command(p.view);
        WinSetFocus(HWND_DESKTOP, p.focus ? clientWindow : HWND_DESKTOP);
        sendPress(p.x, rowY(p.row));
        // No drag began either: a move marks nothing.
        WinSendMsg(clientWindow, WM_MOUSEMOVE, MPFROM2SHORT(10, USHORT(rowY(4))), 0);
        WinSendMsg(clientWindow, WM_BUTTON1UP, MPFROM2SHORT(10, USHORT(rowY(4))), 0);
        EXPECT_EQ(markedCount, 0) << p.what;
        for (int32_t line = 1; line <= totalLines; ++line)
            EXPECT_EQ(lineMark[line], 0) << p.what << " line " << line;
    }
}

TEST_F(ShortMarkingTest, SpaceBarFlipsTheCursorLineAndLeavesTheCursor)
{
    hostTestKey(clientWindow, VK_DOWN, 0, 0);
    hostTestKey(clientWindow, VK_DOWN, 0, 0);
    pumpEvents();
    ASSERT_EQ(livePosition.cursorRow, 3);
    hostTestKey(clientWindow, VK_SPACE, ' ', 0);
    pumpEvents();
    EXPECT_EQ(markPattern(), "..*...");
    EXPECT_EQ(livePosition.cursorRow, 3);
    EXPECT_EQ(markedCount, 1);
    hostTestKey(clientWindow, VK_SPACE, ' ', 0);
    pumpEvents();
    EXPECT_EQ(markPattern(), "......");
    EXPECT_EQ(markedCount, 0);

    command(IDM_FILE_A);
    hostTestKey(clientWindow, VK_SPACE, ' ', 0);
    pumpEvents();
    EXPECT_EQ(markedCount, 0);
    for (int32_t line = 1; line <= totalLines; ++line)
        EXPECT_EQ(lineMark[line], 0) << line;
}

} // namespace
