// Scrolling moves the pixels already on screen and repaints only what it
// uncovers. The image it leaves must be exactly the one a full repaint paints
// at the same position: in each view, after line and page steps, slider jumps
// shorter and longer than a page, horizontal moves and moves at the end of
// the view, with the text area ending on a whole row and on a partial one.
#include "viewer/viewerfixture.h"

#include "engine/linetable.h"
#include "viewer/layout.h"
#include "viewer/navigation.h"

#include <ostream>
#include <string>
#include <tuple>
#include <vector>

namespace {

struct Move {
    ULONG message; // WM_CHAR, WM_VSCROLL or WM_HSCROLL
    USHORT code;   // virtual key or scroll command
    USHORT position;
    int times;
};

Move keyPress(USHORT vk, int times = 1) { return {WM_CHAR, vk, 0, times}; }
Move vbar(USHORT command, USHORT position = 0) { return {WM_VSCROLL, command, position, 1}; }
Move hbar(USHORT command, USHORT position = 0) { return {WM_HSCROLL, command, position, 1}; }

struct Sequence {
    const char* name;
    std::vector<Move> moves;
};

const Sequence sequences[] = {
    {"LineSteps", {keyPress(VK_DOWN, 40), keyPress(VK_UP, 7)}},
    {"Pages", {keyPress(VK_PAGEDOWN, 3), keyPress(VK_PAGEUP), vbar(SB_PAGEDOWN)}},
    // Jumps of a few rows move pixels by several rows at once; longer ones
    // uncover the whole area.
    {"SliderJumps", {vbar(SB_SLIDERTRACK, 4), vbar(SB_SLIDERTRACK, 9), vbar(SB_SLIDERTRACK, 6),
                     vbar(SB_SLIDERTRACK, 150), vbar(SB_SLIDERTRACK, 140), vbar(SB_ENDSCROLL)}},
    {"Horizontal", {keyPress(VK_RIGHT, 3), hbar(SB_PAGERIGHT), keyPress(VK_LEFT, 2), hbar(SB_SLIDERTRACK, 30),
                    hbar(SB_LINELEFT)}},
    {"EndOfTheView", {keyPress(VK_PAGEDOWN, 40), keyPress(VK_DOWN, 3), keyPress(VK_UP, 30), keyPress(VK_PAGEUP)}},
};

// Every seventh line is wide enough to scroll sideways; B drops, changes and
// adds lines so that the three views differ.
std::string fileA()
{
    std::string text;
    for (int n = 1; n <= 300; ++n)
        text += "line " + std::to_string(n) + (n % 7 == 0 ? std::string(160, char('a' + n % 26)) : "") + "\n";
    return text;
}

std::string fileB()
{
    std::string text;
    for (int n = 1; n <= 300; ++n) {
        if (n >= 50 && n < 62)
            continue;
        if (n % 13 == 0)
            text += "changed " + std::to_string(n) + "\n";
        else
            text += "line " + std::to_string(n) + (n % 7 == 0 ? std::string(160, char('a' + n % 26)) : "") + "\n";
        if (n % 40 == 0)
            text += "\tadded after " + std::to_string(n) + "\n";
    }
    return text;
}

using ScrollCase = std::tuple<View, int, bool>; // view, sequence, partial last row

std::string caseName(const ::testing::TestParamInfo<ScrollCase>& info)
{
    const char* const views[] = {"FileA", "FileB", "Composite"};
    return std::string(views[std::get<0>(info.param)]) + sequences[std::get<1>(info.param)].name +
           (std::get<2>(info.param) ? "PartialRow" : "WholeRows");
}

class ScrollImageTest : public ViewerTest, public ::testing::WithParamInterface<ScrollCase> {
protected:
    void send(const Move& m)
    {
        move(m.message, m.code, m.position);
        runPending();
    }
    // Pixels of the image left by the last move that differ from a full
    // repaint; the client then shows the full repaint.
    LONG wrongPixels(LONG* highestWrongRow)
    {
        const ClientImage scrolled = grab();
        repaint();
        const ClientImage full = grab();
        EXPECT_EQ(scrolled.pixels.size(), full.pixels.size());
        LONG wrong = 0;
        for (LONG y = 0; y < full.height; ++y)
            for (LONG x = 0; x < full.width; ++x)
                if (scrolled.at(x, y) != full.at(x, y)) {
                    ++wrong;
                    *highestWrongRow = y;
                }
        return wrong;
    }
};

TEST_P(ScrollImageTest, LeavesTheImageOfAFullRepaint)
{
    const auto [view, sequence, partial] = GetParam();
    const ViewerLayout& v = viewerLayout;
    // A text area of 20 whole rows, or of 20 and a half.
    sizeClient(640, v.titleHeight + v.scrollBarHeight + 20 * v.lineHeight + (partial ? v.lineHeight / 2 : 0));
    ASSERT_EQ(v.visibleRows, 20);
    showPair(fileA(), fileB());
    currentView = view;
    livePosition = savedPositions[view];
    repaint();

    // Each move is checked on its own: a later move that repaints the whole
    // area would hide what an earlier one left wrong.
    int scrolls = 0;
    for (const Move& m : sequences[sequence].moves)
        for (int k = 0; k < m.times; ++k) {
            const ViewPosition before = livePosition;
            send(m);
            scrolls += livePosition.topRow != before.topRow || livePosition.firstColumn != before.firstColumn;
            LONG highestWrongRow = -1;
            ASSERT_EQ(wrongPixels(&highestWrongRow), 0)
                << "move " << k + 1 << " of code " << m.code << " from top row " << before.topRow << " to "
                << livePosition.topRow << ", first column " << before.firstColumn << " to "
                << livePosition.firstColumn << "; topmost wrong pixel row y = " << highestWrongRow;
        }
    EXPECT_GT(scrolls, 0) << "the moves must scroll";
}

INSTANTIATE_TEST_SUITE_P(
    Views, ScrollImageTest,
    ::testing::Combine(::testing::Values(VIEW_FILE_A, VIEW_FILE_B, VIEW_COMPOSITE),
                       ::testing::Range(0, int(std::size(sequences))), ::testing::Bool()),
    caseName);

} // namespace
