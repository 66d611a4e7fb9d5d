// Moving through a view: the cursor row and the top row after keys and scroll
// bar messages, the top line kept in step along the view's order, horizontal
// paging and its limits, the wheel, stepLines at both ends of the composite, and a
// one-line scroll that repaints one text row and nothing else.
#include "viewer/viewerfixture.h"

#include "engine/linetable.h"
#include "host/window/hosttest.h"
#include "viewer/layout.h"
#include "viewer/navigation.h"

#include <ostream>
#include <string>
#include <vector>

namespace {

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

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const VerticalCase& c, std::ostream* out)
{
    *out << c.name;
}

class NavigationTest : public ViewerTest {
protected:
    void apply(const Action& a)
    {
        for (int k = 0; k < a.times; ++k) {
            if (a.message == WM_CHAR)
                key(a.code);
            else if (a.message == WM_VSCROLL)
                vscroll(a.code, a.position);
            else
                hscroll(a.code, a.position);
        }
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
    currentView = 1;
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
    currentView = 0;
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

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const HorizontalCase& c, std::ostream* out)
{
    *out << c.name;
}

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

TEST_F(NavigationTest, TheWheelMovesAsTheScrollBarArrowsDo)
{
    const std::string text = std::string(200, 'w') + "\n" + numberedLines(1, 100);
    showPair(text, text);
    viewerLayout.visibleRows = 20;
    viewerLayout.visibleColumns = 75;
    const LONG x = viewerLayout.textAreaWidth / 2, y = viewerLayout.clientHeight / 2;
    hostTestWheel(client, x, y, 0, -120, 0); // a notch toward the user
    runPending();
    EXPECT_EQ(livePosition.cursorRow, 4);
    EXPECT_EQ(livePosition.topRow, 1);
    for (int notch = 0; notch < 5; ++notch)
        hostTestWheel(client, x, y, 0, -120, 0);
    runPending();
    EXPECT_EQ(livePosition.cursorRow, 19);
    EXPECT_EQ(livePosition.topRow, 9);
    hostTestWheel(client, x, y, 0, 120, 0);
    runPending();
    EXPECT_EQ(livePosition.cursorRow, 16);

    hostTestWheel(client, x, y, 0, -120, HOSTTEST_SHIFT);
    runPending();
    EXPECT_EQ(livePosition.firstColumn, 4);
    hostTestWheel(client, x, y, 240, 0, 0);
    runPending();
    EXPECT_EQ(livePosition.firstColumn, 1);
}

TEST_F(NavigationTest, StepLinesWalksTheCompositeAndStopsAtItsEnds)
{
    showPair(numberedLines(1, 5), numberedLines(1, 5));
    const int32_t first = nextLine[0];
    const int32_t last = prevLine[0];
    currentView = 2;
    EXPECT_EQ(stepLines(first, 0), first);
    EXPECT_EQ(stepLines(first, 4), last);
    EXPECT_EQ(stepLines(last, -4), first);
    EXPECT_EQ(stepLines(first, 5), 0);
    EXPECT_EQ(stepLines(first, -1), 0);
    EXPECT_EQ(stepLines(0, 1), 0);
    EXPECT_EQ(stepLines(0, -1), 0);
    currentView = 0;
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

} // namespace
