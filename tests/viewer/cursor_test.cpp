// The text cursor and the mouse pointer of the client window: the cursor is
// a flashing block in the mark column of the cursor row, made afresh by every
// size change and every paint and moved in place by scrolling; the pointer is
// the arrow while results are shown and the wait pointer otherwise, at every
// paint and every mouse move.
#include "viewer/viewerfixture.h"

#include "commands/handover.h"
#include "engine/linetable.h"
#include "host/window/testing/hosttest.h"
#include "shell/settings.h"
#include "support/printing.h"
#include "viewer/layout.h"
#include "viewer/navigation.h"
#include "viewer/render.h"

#include <ostream>
#include <string>

namespace {

using support::PrintTo;

class CursorTest : public ViewerTest {
protected:
    void TearDown() override
    {
        settings.showLineNumbers = 0;
        ViewerTest::TearDown();
    }
    HostTestCursor cursor()
    {
        HostTestCursor c{};
        EXPECT_TRUE(hostTestCursor(client, &c)) << "the client has no cursor";
        return c;
    }
    // Where the cursor belongs for the live position.
    static LONG expectedX() { return (settings.showLineNumbers ? 5 : 0) * viewerLayout.charWidth; }
    static LONG expectedY()
    {
        const ViewerLayout& v = viewerLayout;
        return v.textTopY - (livePosition.cursorRow - livePosition.topRow + 1) * v.lineHeight;
    }
};

struct PlacementCase {
    const char* name;
    uint16_t lineNumbers;
    int down;       // VK_DOWN presses from the top of a 200-line view
    int cursorRow;  // where that leaves the cursor row
    int screenRow;  // its text row on the screen; -1 for the middle row
};

class PlacementTest : public CursorTest, public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(PlacementTest, BlockSitsInTheMarkColumnOfTheCursorRow)
{
    const PlacementCase& c = GetParam();
    settings.showLineNumbers = c.lineNumbers;
    const std::string text = numberedLines(1, 200);
    showPair(text, text);
    for (int k = 0; k < c.down; ++k)
        key(VK_DOWN);
    repaint();
    ASSERT_EQ(livePosition.cursorRow, c.cursorRow);

    const ViewerLayout& v = viewerLayout;
    const int32_t screenRow = c.screenRow >= 0 ? c.screenRow : v.visibleRows / 2;
    const HostTestCursor placed = cursor();
    EXPECT_EQ(placed.x, c.lineNumbers ? 5 * v.charWidth : 0);
    EXPECT_EQ(placed.y, v.textTopY - (screenRow + 1) * v.lineHeight);
    EXPECT_EQ(placed.cx, v.charWidth);
    EXPECT_EQ(placed.cy, v.lineHeight);
    EXPECT_TRUE(placed.shown);
    EXPECT_TRUE(placed.flashing);
}

INSTANTIATE_TEST_SUITE_P(Cases, PlacementTest,
                         ::testing::Values(PlacementCase{"TopRowWithoutNumbers", 0, 0, 1, 0},
                                           PlacementCase{"TopRowBehindTheNumbers", 1, 0, 1, 0},
                                           PlacementCase{"ThirdRow", 0, 2, 3, 2},
                                           // Far enough that the window follows the cursor.
                                           PlacementCase{"MiddleOfAMovedWindow", 1, 60, 61, -1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CursorTest, SizeChangeMakesTheCursorAfreshForTheNewHeight)
{
    showPair(numberedLines(1, 50), numberedLines(1, 50));
    ASSERT_TRUE(WinDestroyCursor(client));
    // Sent directly, so that no paint follows before the look.
    WinSendMsg(client, WM_SIZE, MPVOID, MPFROM2SHORT(600, 400));
    const HostTestCursor made = cursor();
    EXPECT_EQ(viewerLayout.clientHeight, 400);
    EXPECT_EQ(made.x, 0);
    EXPECT_EQ(made.y, viewerLayout.textTopY - viewerLayout.lineHeight);
    EXPECT_EQ(made.cx, viewerLayout.charWidth);
    EXPECT_EQ(made.cy, viewerLayout.lineHeight);
    EXPECT_TRUE(made.flashing);
    EXPECT_FALSE(made.shown); // showing it is the paint's part
}

TEST_F(CursorTest, EveryPaintMakesAndShowsTheCursor)
{
    showPair(numberedLines(1, 50), numberedLines(1, 50));
    const ViewerLayout& v = viewerLayout;
    // A whole paint, and one confined to the overview area, which draws no text.
    const RECTL overview{v.barALeft, 0, v.clientWidth, v.clientHeight};
    for (const RECTL* area : {static_cast<const RECTL*>(nullptr), &overview}) {
        ASSERT_TRUE(WinDestroyCursor(client));
        const int paints = paintCount;
        WinInvalidateRect(client, area, FALSE);
        WinUpdateWindow(client);
        ASSERT_EQ(paintCount, paints + 1);
        const HostTestCursor made = cursor();
        EXPECT_EQ(made.x, expectedX());
        EXPECT_EQ(made.y, expectedY());
        EXPECT_TRUE(made.shown);
        EXPECT_TRUE(made.flashing);
    }
}

// A file of 100,000 lines or more: the number column widens to its largest
// number, and the cursor, in the mark column, moves right with it.
TEST_F(CursorTest, SixDigitNumbersWidenTheNumberColumn)
{
    settings.showLineNumbers = 1;
    showPair(numberedLines(1, 100000), "b\n");
    currentView = VIEW_FILE_A;
    LONG foreground, background;
    const std::string separator(1, separatorByte);
    std::string shown(displayString, renderLine(100000, 1, &foreground, &background));
    EXPECT_EQ(shown, "100000 " + separator + "line 100000");
    shown.assign(displayString, renderLine(1, 1, &foreground, &background));
    EXPECT_EQ(shown, "     1 " + separator + "line 1");
    repaint();
    EXPECT_EQ(cursor().x, 6 * viewerLayout.charWidth);

    showPair(numberedLines(1, 99999), "b\n");
    shown.assign(displayString, renderLine(99999, 1, &foreground, &background));
    EXPECT_EQ(shown, "99999 " + separator + "line 99999");
}

TEST_F(CursorTest, NoResultsPaintLeavesTheCursorAsItWas)
{
    WinDestroyCursor(client);
    ASSERT_TRUE(WinCreateCursor(client, 3, 4, 5, 6, CURSOR_SOLID, nullptr));
    repaint();
    const HostTestCursor kept = cursor();
    EXPECT_EQ(kept.x, 3);
    EXPECT_EQ(kept.y, 4);
    EXPECT_EQ(kept.cx, 5);
    EXPECT_EQ(kept.cy, 6);
    EXPECT_FALSE(kept.shown);
    EXPECT_FALSE(kept.flashing);
}

TEST_F(CursorTest, ScrollingMovesTheCursorInPlace)
{
    showPair(numberedLines(1, 200), numberedLines(1, 200));
    const ViewerLayout& v = viewerLayout;
    const HostTestCursor before = cursor();

    // Near the top the window stays: the cursor moves down one row, no paint.
    const int paints = paintCount;
    key(VK_DOWN);
    runPending();
    EXPECT_EQ(paintCount, paints);
    const HostTestCursor moved = cursor();
    EXPECT_EQ(moved.y, before.y - v.lineHeight);
    EXPECT_EQ(moved.x, before.x);
    EXPECT_EQ(moved.cx, before.cx);
    EXPECT_EQ(moved.cy, before.cy);
    EXPECT_TRUE(moved.shown);
    EXPECT_TRUE(moved.flashing);

    // Moving in place needs a cursor to move: without one, none appears.
    ASSERT_TRUE(WinDestroyCursor(client));
    key(VK_DOWN);
    HostTestCursor none{};
    EXPECT_FALSE(hostTestCursor(client, &none));
    EXPECT_EQ(livePosition.cursorRow, 3);
}

TEST_F(CursorTest, CursorStaysInTheMiddleRowWhileTheWindowScrolls)
{
    showPair(numberedLines(1, 200), numberedLines(1, 200));
    const ViewerLayout& v = viewerLayout;
    for (int k = 0; k < v.visibleRows; ++k)
        key(VK_DOWN);
    runPending();
    ASSERT_GT(livePosition.topRow, 1);
    const HostTestCursor middle = cursor();
    key(VK_DOWN);
    runPending();
    const HostTestCursor after = cursor();
    EXPECT_EQ(after.y, middle.y);
    EXPECT_EQ(after.y, expectedY());
}

struct PointerCase {
    const char* name;
    int32_t results;
    int32_t awaiting; // a comparison was requested and not yet answered
    ULONG message;    // WM_PAINT or WM_MOUSEMOVE
    LONG expected; // SPTR_*
};

class PointerTest : public CursorTest, public ::testing::WithParamInterface<PointerCase> {};

// The wait pointer says a comparison runs: a window left without results by
// a failed one shows the arrow.
TEST_P(PointerTest, ArrowWhileResultsAreShownWaitOtherwise)
{
    const PointerCase& c = GetParam();
    showPair(numberedLines(1, 30), numberedLines(1, 30));
    resultsAvailable = c.results;
    awaitingResults = c.awaiting;
    // The text pointer is one the viewer never sets: whatever it sets shows.
    WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, SPTR_TEXT, FALSE));
    if (c.message == WM_PAINT) {
        repaint();
    } else {
        // Two places, since Qt drops a move to where the mouse already is.
        for (LONG x : {viewerLayout.textAreaWidth / 2, viewerLayout.textAreaWidth / 2 + 1})
            hostTestMouse(client, WM_MOUSEMOVE, x, viewerLayout.clientHeight / 2);
    }
    runPending();
    EXPECT_EQ(hostTestPointer(), WinQuerySysPointer(HWND_DESKTOP, c.expected, FALSE));
}

INSTANTIATE_TEST_SUITE_P(Cases, PointerTest,
                         ::testing::Values(PointerCase{"PaintWithResults", 1, 0, WM_PAINT, SPTR_ARROW},
                                           PointerCase{"PaintWithout", 0, 1, WM_PAINT, SPTR_WAIT},
                                           PointerCase{"PaintWithoutAfterAFailure", 0, 0, WM_PAINT, SPTR_ARROW},
                                           PointerCase{"MoveWithResults", 1, 0, WM_MOUSEMOVE, SPTR_ARROW},
                                           PointerCase{"MoveWithout", 0, 1, WM_MOUSEMOVE, SPTR_WAIT},
                                           PointerCase{"MoveWithoutAfterAFailure", 0, 0, WM_MOUSEMOVE, SPTR_ARROW}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
