// Moving through a view: the cursor row and the top row after keys and scroll
// bar messages, the top line kept in step along the view's order, horizontal
// paging and its limits, the wheel moving the window and the cursor
// together, stepLines at both ends of the composite, and a one-line scroll
// that repaints one text row and nothing else.
#include "viewer/viewerfixture.h"

#include "commands/handover.h"
#include "engine/linetable.h"
#include "host/window/testing/hosttest.h"
#include "viewer/layout.h"
#include "viewer/navigation.h"
#include "support/printing.h"

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace {

using support::PrintTo;

struct Action {
    ULONG message; // WM_CHAR, WM_VSCROLL or WM_HSCROLL
    USHORT code;   // virtual key or scroll command
    USHORT position = 0;
    int times = 1;
};

Action down(int times = 1) { return {WM_CHAR, VK_DOWN, 0, times}; }
Action up(int times = 1) { return {WM_CHAR, VK_UP, 0, times}; }
Action pageDown(int times = 1) { return {WM_CHAR, VK_PAGEDOWN, 0, times}; }
Action pageUp(int times = 1) { return {WM_CHAR, VK_PAGEUP, 0, times}; }
Action vbar(USHORT command, USHORT position = 0, int times = 1) { return {WM_VSCROLL, command, position, times}; }

struct VerticalCase {
    const char* name;
    int viewLines;
    int32_t rows;
    std::vector<Action> actions;
    int32_t cursorRow;
    int32_t topRow;
};

class NavigationTest : public ViewerTest {
protected:
    void apply(const Action& a)
    {
        for (int k = 0; k < a.times; ++k)
            move(a.message, a.code, a.position);
    }
    // The line at a 1-based position of the composite.
    static int32_t compositeLineAt(int32_t position)
    {
        int32_t line = nextLine[0];
        for (int32_t k = 1; k < position && line != 0; ++k)
            line = nextLine[line];
        return line;
    }
};

class VerticalTest : public NavigationTest, public ::testing::WithParamInterface<VerticalCase> {};

TEST_P(VerticalTest, CursorAndTopFollowTheRules)
{
    const VerticalCase& c = GetParam();
    const std::string text = numberedLines(1, c.viewLines);
    showPair(text, text);
    ASSERT_EQ(lineCount[2], c.viewLines);
    viewerLayout.visibleRows = c.rows;
    for (const Action& a : c.actions)
        apply(a);
    EXPECT_EQ(livePosition.cursorRow, c.cursorRow);
    EXPECT_EQ(livePosition.topRow, c.topRow);
    EXPECT_EQ(livePosition.topLine, compositeLineAt(livePosition.topRow));
}

INSTANTIATE_TEST_SUITE_P(
    Composite, VerticalTest,
    ::testing::Values(
        VerticalCase{"TenDownsMoveOnlyTheCursor", 100, 20, {down(10)}, 11, 1},
        VerticalCase{"EleventhDownScrollsOneRow", 100, 20, {down(11)}, 12, 2},
        VerticalCase{"PageDownFromTheStart", 100, 20, {pageDown()}, 20, 10},
        VerticalCase{"TopStopsAtTheEnd", 100, 20, {down(200)}, 100, 81},
        VerticalCase{"PagesStopAtTheEnd", 100, 20, {pageDown(10)}, 100, 81},
        VerticalCase{"PageUpFromTheEnd", 100, 20, {down(200), pageUp()}, 81, 71},
        VerticalCase{"OddRowsCentreOnRowTen", 100, 21, {down(15)}, 16, 6},
        VerticalCase{"UpAtTheStartStays", 100, 20, {up()}, 1, 1},
        VerticalCase{"ShortViewNeverScrolls", 10, 20, {down(15)}, 10, 1},
        VerticalCase{"ShortViewPagesMoveTheCursor", 10, 20, {pageDown(), pageUp()}, 1, 1},
        VerticalCase{"ScrollBarLinesAndPage", 100, 20, {vbar(SB_LINEDOWN, 0, 3), vbar(SB_PAGEDOWN)}, 23, 13},
        VerticalCase{"ScrollBarLineUp", 100, 20, {down(30), vbar(SB_LINEUP)}, 30, 20},
        VerticalCase{"ScrollBarPageUp", 100, 20, {down(30), vbar(SB_PAGEUP)}, 12, 2},
        VerticalCase{"SliderWithCursorInTheMiddle", 100, 20, {down(30), vbar(SB_SLIDERTRACK, 50)}, 60, 50},
        VerticalCase{"SliderWithCursorAtTheStart", 100, 20, {vbar(SB_SLIDERTRACK, 30)}, 30, 20},
        VerticalCase{"EndScrollChangesNothing", 100, 20, {down(30), vbar(SB_ENDSCROLL)}, 31, 21}),
    [](const ::testing::TestParamInfo<VerticalCase>& info) { return std::string(info.param.name); });

TEST_F(NavigationTest, FileViewTopLineIsNumberedFromFileB)
{
    showPair(numberedLines(1, 30), numberedLines(1, 100));
    currentView = VIEW_FILE_B;
    livePosition = savedPositions[1];
    viewerLayout.visibleRows = 20;
    key(VK_PAGEDOWN);
    key(VK_PAGEDOWN);
    EXPECT_EQ(livePosition.cursorRow, 39);
    EXPECT_EQ(livePosition.topRow, 29);
    EXPECT_EQ(livePosition.topLine, lineCount[0] + 29);
}

TEST_F(NavigationTest, EndScrollRecentresAfterTheWindowGrew)
{
    const std::string text = numberedLines(1, 100);
    showPair(text, text);
    viewerLayout.visibleRows = 20;
    key(VK_DOWN, KC_VIRTUALKEY);
    apply(down(98)); // cursor 100, top 81
    viewerLayout.visibleRows = 30;
    vscroll(SB_ENDSCROLL);
    EXPECT_EQ(livePosition.cursorRow, 100);
    EXPECT_EQ(livePosition.topRow, 71);
    EXPECT_EQ(livePosition.topLine, compositeLineAt(71));
}

// Made small, moved to the last line and made large again, the window
// shows as many lines as the view has up to its end: the top moves up to
// fill it, and the bottom row holds the last line.
TEST_F(NavigationTest, GrowingTheWindowFillsItFromTheViewsEnd)
{
    const struct {
        const char* what;
        int viewLines;
    } cases[] = {{"a view longer than the large window", 100}, {"a view the large window holds whole", 12}};
    for (const auto& c : cases) {
        const std::string text = numberedLines(1, c.viewLines);
        showPair(text, text);
        sizeClient(640, 160);
        ASSERT_LT(viewerLayout.visibleRows, 12) << c.what;
        key(VK_END, KC_VIRTUALKEY | KC_CTRL);
        ASSERT_EQ(livePosition.topRow, c.viewLines - viewerLayout.visibleRows + 1) << c.what;
        sizeClient(640, 480);
        runPending();
        const int32_t rows = viewerLayout.visibleRows;
        ASSERT_GT(rows, 12) << c.what;
        EXPECT_EQ(livePosition.topRow, std::max(c.viewLines - rows + 1, 1)) << c.what;
        EXPECT_EQ(livePosition.topLine, compositeLineAt(livePosition.topRow)) << c.what;
        EXPECT_EQ(livePosition.cursorRow, c.viewLines) << c.what;
        // The window's last row that the view can fill shows a line.
        const ClientImage image = grab();
        const int32_t lastRow = std::min(rows, c.viewLines) - 1;
        const LONG y = viewerLayout.textAreaTop - lastRow * viewerLayout.lineHeight - viewerLayout.lineHeight / 2;
        int ink = 0;
        for (LONG x = 2 * viewerLayout.charWidth; x < viewerLayout.textAreaWidth; ++x)
            ink += image.at(x, y) != image.at(viewerLayout.textAreaWidth - 1, y);
        EXPECT_GT(ink, 0) << c.what;
    }
}

TEST_F(NavigationTest, NothingMovesWithoutResultsOrOnKeyRelease)
{
    const std::string text = numberedLines(1, 100);
    showPair(text, text);
    viewerLayout.visibleRows = 20;
    key(VK_DOWN, KC_VIRTUALKEY | KC_KEYUP);
    EXPECT_EQ(livePosition.cursorRow, 1);

    resultsAvailable = 0;
    key(VK_PAGEDOWN);
    vscroll(SB_PAGEDOWN);
    hscroll(SB_PAGERIGHT);
    EXPECT_EQ(livePosition.cursorRow, 1);
    EXPECT_EQ(livePosition.topRow, 1);
    EXPECT_EQ(livePosition.firstColumn, 1);
}

TEST_F(NavigationTest, KeysPassedOnAnswerLikeTheDefault)
{
    const std::string text = numberedLines(1, 100);
    showPair(text, text);
    currentView = VIEW_FILE_A;
    livePosition = savedPositions[0];
    const ViewPosition before = livePosition;
    for (USHORT passed : {USHORT(VK_SPACE), USHORT(VK_HOME), USHORT(VK_END)}) {
        EXPECT_EQ(key(passed), WinDefWindowProc(client, WM_CHAR, MPFROM2SHORT(KC_VIRTUALKEY, 0),
                                                MPFROM2SHORT(0, passed)));
        EXPECT_EQ(livePosition.cursorRow, before.cursorRow);
        EXPECT_EQ(livePosition.topRow, before.topRow);
    }
    EXPECT_EQ(lineMark[1], 0);
    EXPECT_EQ(key(VK_DOWN), MRESULT(TRUE));
}

struct HorizontalCase {
    const char* name;
    int lineWidth; // bytes of the widest line, LF not counted
    std::vector<Action> actions;
    int32_t firstColumn;
};

class HorizontalTest : public NavigationTest, public ::testing::WithParamInterface<HorizontalCase> {};

Action right(int times = 1) { return {WM_CHAR, VK_RIGHT, 0, times}; }
Action left(int times = 1) { return {WM_CHAR, VK_LEFT, 0, times}; }
Action hbar(USHORT command, USHORT position = 0, int times = 1) { return {WM_HSCROLL, command, position, times}; }

TEST_P(HorizontalTest, FirstColumnFollowsTheRules)
{
    const HorizontalCase& c = GetParam();
    const std::string text = std::string(size_t(c.lineWidth), 'w') + "\n" + numberedLines(1, 5);
    showPair(text, text);
    ASSERT_EQ(maxLineWidth, c.lineWidth + 1 + 7);
    viewerLayout.visibleColumns = 75;
    for (const Action& a : c.actions)
        apply(a);
    EXPECT_EQ(livePosition.firstColumn, c.firstColumn);
}

INSTANTIATE_TEST_SUITE_P(
    Columns, HorizontalTest,
    ::testing::Values(HorizontalCase{"PageRightIsHalfAWindow", 200, {hbar(SB_PAGERIGHT)}, 38},
                      HorizontalCase{"PageLeftTruncatesTowardZero", 200, {hbar(SB_PAGERIGHT, 0, 2), hbar(SB_PAGELEFT)}, 38},
                      HorizontalCase{"PagesStopAtTheWidestLine", 200, {hbar(SB_PAGERIGHT, 0, 9)}, 134},
                      HorizontalCase{"PageLeftStopsAtOne", 200, {hbar(SB_PAGERIGHT), hbar(SB_PAGELEFT, 0, 3)}, 1},
                      HorizontalCase{"ArrowKeysMoveOneColumn", 200, {right(3), left()}, 3},
                      HorizontalCase{"SliderTrack", 200, {hbar(SB_SLIDERTRACK, 50)}, 50},
                      HorizontalCase{"NarrowLinesNeverScroll", 40, {right(5), hbar(SB_PAGERIGHT)}, 1}),
    [](const ::testing::TestParamInfo<HorizontalCase>& info) { return std::string(info.param.name); });

TEST_F(NavigationTest, RealKeysAndScrollBarReachTheViewer)
{
    const std::string text = numberedLines(1, 100);
    showPair(text, text);
    viewerLayout.visibleRows = 20;
    hostTestKey(client, VK_DOWN, 0, 0);
    runPending();
    EXPECT_EQ(livePosition.cursorRow, 2);
    hostTestScroll(verticalScrollBar, SB_PAGEDOWN, 0);
    runPending();
    EXPECT_EQ(livePosition.cursorRow, 21);
    EXPECT_EQ(livePosition.topRow, 11);
    hostTestScroll(horizontalScrollBar, SB_LINERIGHT, 0);
    runPending();
    EXPECT_EQ(livePosition.firstColumn, 1); // the lines fit the window
}

// A turn of the wheel as the layer gets it: Qt's angle delta (120 a notch,
// positive away from the user or to the left), repeated.
struct Turn {
    int dx, dy;
    int times = 1;
    ULONG modifiers = 0;
};

Turn towardUser(int times = 1) { return {0, -120, times}; }
Turn awayFromUser(int times = 1) { return {0, 120, times}; }

struct WheelCase {
    const char* name;
    int viewLines;
    std::vector<Action> before; // what places the cursor first
    std::vector<Turn> turns;
    int32_t cursorRow;
    int32_t topRow;
};

void PrintTo(const WheelCase& c, std::ostream* out)
{
    *out << c.name;
}

class WheelTest : public NavigationTest, public ::testing::WithParamInterface<WheelCase> {
protected:
    void turn(const Turn& t)
    {
        for (int k = 0; k < t.times; ++k) {
            hostTestWheel(client, viewerLayout.textAreaWidth / 2, viewerLayout.clientHeight / 2, t.dx, t.dy,
                          t.modifiers);
            // Shift turns a plain wheel sideways.
            const bool sideways = (t.modifiers & HOSTTEST_SHIFT) && t.dx == 0;
            turnedX += sideways ? t.dy : t.dx;
            turnedY += sideways ? 0 : t.dy;
        }
        runPending();
    }
    // The window outlives the test: turning it all the way back leaves it
    // no part of a line that the next test's wheel would complete.
    void TearDown() override
    {
        if (turnedX != 0 || turnedY != 0)
            hostTestWheel(client, 10, 10, -turnedX, -turnedY, 0);
        NavigationTest::TearDown();
    }

    int turnedX = 0, turnedY = 0;
};

// Twenty rows, three lines a notch (the desktop's setting): the window and
// the cursor move together, so the cursor keeps its row on the screen.
TEST_P(WheelTest, TheWindowAndTheCursorMoveTogether)
{
    const WheelCase& c = GetParam();
    const std::string text = numberedLines(1, c.viewLines);
    showPair(text, text);
    viewerLayout.visibleRows = 20;
    for (const Action& a : c.before)
        apply(a);
    for (const Turn& t : c.turns)
        turn(t);
    EXPECT_EQ(livePosition.cursorRow, c.cursorRow);
    EXPECT_EQ(livePosition.topRow, c.topRow);
    EXPECT_EQ(livePosition.topLine, compositeLineAt(livePosition.topRow));
    EXPECT_EQ(livePosition.firstColumn, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, WheelTest,
    ::testing::Values(
        WheelCase{"TenNotchesFromTheTopShowLine31", 3000, {}, {towardUser(10)}, 31, 31},
        WheelCase{"NotchesUpInTheMiddle", 3000, {vbar(SB_SLIDERTRACK, 1500)}, {awayFromUser(4)}, 1488, 1478},
        WheelCase{"DownAndUpAgainComesBack", 3000, {vbar(SB_SLIDERTRACK, 1500)}, {towardUser(7), awayFromUser(7)}, 1500, 1490},
        WheelCase{"TheTopStopsAtTheEndAndTheCursorMovesOn", 3000, {vbar(SB_SLIDERTRACK, 2985)}, {towardUser(3)}, 2994, 2981},
        WheelCase{"AtTheEndOnlyTheCursorMoves", 3000, {vbar(SB_SLIDERTRACK, 2985)}, {towardUser(30)}, 3000, 2981},
        WheelCase{"UpFromTheEnd", 3000, {vbar(SB_SLIDERTRACK, 3000)}, {awayFromUser()}, 2997, 2978},
        WheelCase{"AtTheTopOnlyTheCursorMoves", 3000, {down(4)}, {awayFromUser()}, 2, 1},
        WheelCase{"TheCursorStopsAtTheFirstLine", 3000, {down(4)}, {awayFromUser(3)}, 1, 1},
        WheelCase{"ShortViewMovesOnlyTheCursor", 10, {}, {towardUser()}, 4, 1},
        // A touchpad's steps of a twelfth of a notch: four make a line.
        WheelCase{"TouchpadStepsAddUpToLines", 3000, {}, {{0, -10, 12}}, 4, 4},
        WheelCase{"TouchpadStepsKeepTheirRest", 3000, {}, {{0, -30, 3}, {0, 30, 2}}, 2, 2},
        WheelCase{"TouchpadStepBelowALineMovesNothing", 3000, {vbar(SB_SLIDERTRACK, 1500)}, {{0, 30}}, 1500, 1490}),
    [](const ::testing::TestParamInfo<WheelCase>& info) { return std::string(info.param.name); });

TEST_F(WheelTest, ShiftOrASidewaysWheelScrollsColumns)
{
    const std::string text = std::string(200, 'w') + "\n" + numberedLines(1, 100);
    showPair(text, text);
    viewerLayout.visibleRows = 20;
    viewerLayout.visibleColumns = 75;
    turn({0, -120, 1, HOSTTEST_SHIFT});
    EXPECT_EQ(livePosition.firstColumn, 4);
    turn({-120, 0, 2}); // to the right
    EXPECT_EQ(livePosition.firstColumn, 10);
    turn({120, 0, 5}); // to the left, past the first column
    EXPECT_EQ(livePosition.firstColumn, 1);
    EXPECT_EQ(livePosition.cursorRow, 1);
    EXPECT_EQ(livePosition.topRow, 1);
}

// In a real window: the pixels the wheel leaves are those of a full repaint
// of the new place, and the cursor stays on its screen row.
TEST_F(WheelTest, TheScreenShowsTheNewPlaceAndTheCursorKeepsItsRow)
{
    const std::string text = numberedLines(1, 3000);
    showPair(text, text);
    sizeClient(640, 480);
    runPending();
    vscroll(SB_SLIDERTRACK, 1500);
    runPending();
    HostTestCursor before{}, after{};
    ASSERT_TRUE(hostTestCursor(client, &before));
    const int32_t cursorRow = livePosition.cursorRow, topRow = livePosition.topRow;
    for (int notches : {5, -2, 10}) {
        turn({0, -120 * notches});
        ASSERT_TRUE(hostTestCursor(client, &after));
        EXPECT_EQ(after.y, before.y) << notches;
    }
    EXPECT_EQ(livePosition.topRow, topRow + 39);
    EXPECT_EQ(livePosition.cursorRow, cursorRow + 39);
    const ClientImage wheeled = grab();
    repaint();
    EXPECT_EQ(grab().pixels, wheeled.pixels);
}

TEST_F(NavigationTest, StepLinesWalksTheCompositeAndStopsAtItsEnds)
{
    showPair(numberedLines(1, 5), numberedLines(1, 5));
    const int32_t first = nextLine[0];
    const int32_t last = prevLine[0];
    currentView = VIEW_COMPOSITE;
    EXPECT_EQ(stepLines(first, 0), first);
    EXPECT_EQ(stepLines(first, 4), last);
    EXPECT_EQ(stepLines(last, -4), first);
    EXPECT_EQ(stepLines(first, 5), 0);
    EXPECT_EQ(stepLines(first, -1), 0);
    EXPECT_EQ(stepLines(0, 1), 0);
    EXPECT_EQ(stepLines(0, -1), 0);
    currentView = VIEW_FILE_A;
    EXPECT_EQ(stepLines(3, 100), 103); // file views are not bounded
    EXPECT_EQ(stepLines(3, -5), -2);
}

TEST_F(NavigationTest, OneLineScrollRepaintsOneTextRow)
{
    const std::string text = numberedLines(1, 100);
    showPair(text, text);
    const ViewerLayout& v = viewerLayout;
    ASSERT_GT(v.visibleRows, 4);
    for (int k = 0; k < v.visibleRows / 2; ++k)
        key(VK_DOWN);
    ASSERT_EQ(livePosition.topRow, 1); // the next step moves the window

    // Paint the text area over in a colour no row uses; what the scroll
    // repaints shows through it.
    HPS ps = WinGetPS(client);
    const RECTL textArea{0, v.scrollBarHeight, v.textAreaWidth, v.textAreaTop};
    WinFillRect(ps, &textArea, CLR_PINK);
    WinReleasePS(ps);
    const int paintsBefore = paintCount;
    key(VK_DOWN);
    runPending();
    ASSERT_EQ(livePosition.topRow, 2);
    EXPECT_EQ(paintCount, paintsBefore + 1);

    const ClientImage image = grab();
    const uint32_t marker = rgbOf(CLR_PINK);
    LONG repaintedRows = 0, lowestMarked = v.textAreaTop;
    for (LONG y = v.scrollBarHeight; y < v.textAreaTop; ++y) {
        if (image.at(v.textAreaWidth - 1, y) != marker)
            ++repaintedRows;
        else if (y < lowestMarked)
            lowestMarked = y;
    }
    EXPECT_EQ(repaintedRows, v.lineHeight);
    EXPECT_EQ(lowestMarked, v.scrollBarHeight + v.lineHeight);
}

// The line at a 1-based position of the current view's order.
int32_t lineAtPosition(int32_t position)
{
    if (currentView == VIEW_FILE_A)
        return position;
    if (currentView == VIEW_FILE_B)
        return lineCount[VIEW_FILE_A] + position;
    int32_t line = nextLine[0];
    for (int32_t k = 1; k < position && line != 0; ++k)
        line = nextLine[line];
    return line;
}

// A client a few pixels high has no whole row, or fewer than none. Moving to
// the last line there, then growing the window and moving again, must keep
// the top on a line of the view: a top past the end made the next paint read
// line 0's text.
enum TinySize { NO_WHOLE_ROW, MINUS_TWO_ROWS, ZERO_HEIGHT };

struct TinyCase {
    View view;
    TinySize size;
};

std::string tinyCaseName(const ::testing::TestParamInfo<TinyCase>& info)
{
    const char* const views[] = {"FileA", "FileB", "Composite"};
    const char* const sizes[] = {"NoWholeRow", "MinusTwoRows", "ZeroHeight"};
    return std::string(views[info.param.view]) + sizes[info.param.size];
}

class TinyWindowTest : public NavigationTest, public ::testing::WithParamInterface<TinyCase> {};

TEST_P(TinyWindowTest, TopStaysInTheViewAfterTheWindowGrows)
{
    const TinyCase& c = GetParam();
    showPair(numberedLines(1, 60), numberedLines(1, 40) + "other\n" + numberedLines(41, 50));
    currentView = c.view;
    livePosition = savedPositions[c.view];
    const ViewerLayout& v = viewerLayout;
    // The height at which the text area has no pixel rows.
    const LONG empty = v.titleHeight + v.scrollBarHeight;
    const LONG heights[] = {empty + v.lineHeight / 2, empty - 2 * v.lineHeight, 0};
    const int32_t rows[] = {0, -2, empty / -v.lineHeight};
    ASSERT_GE(heights[c.size], 0);
    WinSendMsg(client, WM_SIZE, MPVOID, MPFROM2SHORT(640, USHORT(heights[c.size])));
    ASSERT_EQ(v.visibleRows, rows[c.size]);
    const int32_t viewLines = lineCount[c.view];
    apply(down(viewLines));
    runPending();
    EXPECT_EQ(livePosition.cursorRow, viewLines);
    EXPECT_LE(livePosition.topRow, viewLines);

    sizeClient(640, 480);
    apply(up());
    repaint();
    EXPECT_EQ(livePosition.cursorRow, viewLines - 1);
    EXPECT_GE(livePosition.topRow, 1);
    EXPECT_LE(livePosition.topRow, viewLines);
    EXPECT_EQ(livePosition.topLine, lineAtPosition(livePosition.topRow));
    // The top follows the cursor again once there are rows to centre on.
    apply(up(viewLines));
    EXPECT_EQ(livePosition.topRow, 1);
    EXPECT_EQ(livePosition.topLine, lineAtPosition(1));
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, TinyWindowTest,
    ::testing::Values(TinyCase{VIEW_FILE_A, NO_WHOLE_ROW}, TinyCase{VIEW_FILE_A, MINUS_TWO_ROWS},
                      TinyCase{VIEW_FILE_A, ZERO_HEIGHT}, TinyCase{VIEW_FILE_B, NO_WHOLE_ROW},
                      TinyCase{VIEW_FILE_B, MINUS_TWO_ROWS}, TinyCase{VIEW_FILE_B, ZERO_HEIGHT},
                      TinyCase{VIEW_COMPOSITE, NO_WHOLE_ROW}, TinyCase{VIEW_COMPOSITE, MINUS_TWO_ROWS},
                      TinyCase{VIEW_COMPOSITE, ZERO_HEIGHT}),
    tinyCaseName);

// Views longer than 32,767 positions: the scroll bar's range and position are
// unsigned 16-bit, so the bar has a thumb and every way of moving works.
class LongViewTest : public NavigationTest, public ::testing::WithParamInterface<int32_t> {
protected:
    ULONG barPosition() { return LONGFROMMR(WinSendMsg(verticalScrollBar, SBM_QUERYPOS, 0, 0)); }
};

TEST_P(LongViewTest, ScrollBarMovesTheWholeView)
{
    const int32_t viewLines = GetParam();
    showPair(numberedLines(1, viewLines), "b\n");
    currentView = VIEW_FILE_A;
    livePosition = savedPositions[VIEW_FILE_A];
    repaint();
    ASSERT_EQ(lineCount[VIEW_FILE_A], viewLines);
    const int32_t rows = viewerLayout.visibleRows;
    const int32_t lastTop = viewLines + 1 - rows;
    EXPECT_EQ(LONGFROMMR(WinSendMsg(verticalScrollBar, SBM_QUERYRANGE, 0, 0)),
              LONGFROMMP(MPFROM2SHORT(1, USHORT(lastTop))));

    // Arrow and page area of the bar.
    hostTestScroll(verticalScrollBar, SB_LINEDOWN, 0);
    runPending();
    EXPECT_EQ(livePosition.cursorRow, 2);
    hostTestScroll(verticalScrollBar, SB_PAGEDOWN, 0);
    runPending();
    EXPECT_EQ(livePosition.cursorRow, 2 + rows - 1);

    // The thumb dragged far beyond 32,767 and let go there.
    const USHORT target = USHORT(viewLines - 1000);
    hostTestScroll(verticalScrollBar, SB_SLIDERTRACK, target);
    runPending();
    EXPECT_GT(livePosition.topRow, 32767);
    EXPECT_LE(livePosition.topRow, int32_t(target));
    EXPECT_GT(livePosition.topRow, int32_t(target) - rows);
    hostTestScroll(verticalScrollBar, SB_SLIDERPOSITION, target);
    runPending();
    EXPECT_EQ(barPosition(), ULONG(livePosition.topRow));
    EXPECT_EQ(livePosition.topLine, livePosition.topRow);

    // Keys to the end: the top stops with a full last page.
    apply(pageDown(1000 / (rows - 1) + 2));
    runPending();
    EXPECT_EQ(livePosition.cursorRow, viewLines);
    EXPECT_EQ(livePosition.topRow, lastTop);
    EXPECT_EQ(barPosition(), ULONG(lastTop));
    EXPECT_EQ(livePosition.topLine, lastTop);
    apply(up(rows));
    runPending();
    EXPECT_EQ(livePosition.topRow, viewLines - rows - rows / 2);
    EXPECT_EQ(barPosition(), ULONG(livePosition.topRow));
}

// A view of more positions than the bar has: the bar spreads them, its ends
// are the view's ends, dragging goes the same way as the thumb, and keys
// still move line by line.
TEST_F(NavigationTest, ViewLongerThanTheBarMapsInProportion)
{
    const LineNumber viewLines = 300000;
    const std::string text = numberedLines(1, viewLines);
    showPair(text, text); // the composite is file A's lines in order
    ASSERT_EQ(lineCount[VIEW_COMPOSITE], viewLines);
    const LineNumber rows = viewerLayout.visibleRows;
    const LineNumber lastTop = viewLines + 1 - rows;
    const auto barPosition = [] { return LONGFROMMR(WinSendMsg(verticalScrollBar, SBM_QUERYPOS, 0, 0)); };
    EXPECT_EQ(LONGFROMMR(WinSendMsg(verticalScrollBar, SBM_QUERYRANGE, 0, 0)),
              LONGFROMMP(MPFROM2SHORT(1, USHORT(0xFFFF))));

    // The thumb moves the cursor as far as the top would go: from the top of
    // the view to the bar's end, the cursor lands on the last top position.
    hostTestScroll(verticalScrollBar, SB_SLIDERTRACK, 0xFFFF);
    runPending();
    EXPECT_EQ(livePosition.cursorRow, lastTop);
    EXPECT_EQ(livePosition.topLine, compositeLineAt(livePosition.topRow));
    key(VK_END, KC_VIRTUALKEY | KC_CTRL);
    EXPECT_EQ(livePosition.topRow, lastTop);
    EXPECT_EQ(barPosition(), 0xFFFF);
    key(VK_HOME, KC_VIRTUALKEY | KC_CTRL);
    EXPECT_EQ(barPosition(), 1);

    LineNumber previousTop = 0;
    for (USHORT value : {USHORT(1), USHORT(2), USHORT(1000), USHORT(32768), USHORT(60000), USHORT(65534)}) {
        hostTestScroll(verticalScrollBar, SB_SLIDERTRACK, value);
        runPending();
        EXPECT_GE(livePosition.topRow, previousTop) << value;
        // In proportion: within a bar step and the centring of the cursor.
        const double expected = 1.0 + double(value - 1) * double(lastTop - 1) / 65534.0;
        EXPECT_NEAR(double(livePosition.topRow), expected, double(viewLines) / 65535.0 + rows) << value;
        EXPECT_EQ(livePosition.topLine, compositeLineAt(livePosition.topRow)) << value;
        EXPECT_NEAR(double(barPosition()), double(value), 1.0 + 65535.0 * rows / viewLines) << value;
        previousTop = livePosition.topRow;
    }

    // Keys move one line at a time anywhere in the view.
    const LineNumber cursor = livePosition.cursorRow;
    apply(down());
    EXPECT_EQ(livePosition.cursorRow, cursor + 1);
    apply(up(2));
    EXPECT_EQ(livePosition.cursorRow, cursor - 1);
    key(VK_END, KC_VIRTUALKEY | KC_CTRL);
    EXPECT_EQ(livePosition.cursorRow, viewLines);
    EXPECT_EQ(cursorLine(), prevLine[0]);
    key(VK_HOME, KC_VIRTUALKEY | KC_CTRL);
    EXPECT_EQ(livePosition.cursorRow, 1);
    EXPECT_EQ(barPosition(), 1);
}

INSTANTIATE_TEST_SUITE_P(Lines, LongViewTest, ::testing::Values(40000, 65534),
                         [](const ::testing::TestParamInfo<int32_t>& info) {
                             return "Lines" + std::to_string(info.param);
                         });

} // namespace
