// Moving around the comparison as a user does it, through the main window:
// F7 and Shift+F7 from difference to difference and Alt+J between a moved
// block's copies in each view, Ctrl+Home and Ctrl+End, and the added keys
// that send the menu's commands.
#include "apptest.h"

#include "commands/commands.h"
#include "engine/linetable.h"
#include "host/window/testing/hosttest.h"
#include "resources/resources.h"
#include "shell/handles.h"
#include "shell/settings.h"
#include "viewer/layout.h"
#include "viewer/navigation.h"
#include "support/printing.h"

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

namespace {

using support::PrintTo;

// Three common blocks (h, m, t), a block that moved (M), a changed line
// (old/new) and lines at the end that only one file has. The composite, by
// position: 1-3 h, 4-5 M from A, 6-8 m, 9 old, 10 new, 11-12 M from B,
// 13-15 t, 16 onlyA, 17-18 onlyB; File B, by position: 1-3 h, 4-6 m, 7 new,
// 8-9 M, 10-12 t, 13-14 onlyB.
const std::string textA = "h1\nh2\nh3\nM1\nM2\nm1\nm2\nm3\nold\nt1\nt2\nt3\nonlyA\n";
const std::string textB = "h1\nh2\nh3\nm1\nm2\nm3\nnew\nM1\nM2\nt1\nt2\nt3\nonlyB1\nonlyB2\n";

constexpr ULONG none = 0;

class JumpTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        compareTexts(textA, textB);
        ASSERT_EQ(lineCount[0], 13);
        ASSERT_EQ(lineCount[1], 14);
        ASSERT_EQ(lineCount[2], 18);
    }
    static void press(USHORT vk, USHORT character, ULONG modifiers)
    {
        hostTestKey(clientWindow, vk, character, modifiers);
        pumpEvents();
    }
    static void show(USHORT viewItem)
    {
        hostTestKey(clientWindow, 0, "abc"[viewItem - IDM_FILE_A], HOSTTEST_ALT);
        pumpEvents();
        ASSERT_EQ(currentView, viewItem - IDM_FILE_A);
    }
    // Puts the cursor on a position the way the arrow keys would.
    static void cursorTo(int32_t position)
    {
        scrollVertically(clientWindow, position - livePosition.cursorRow);
        ASSERT_EQ(livePosition.cursorRow, position);
    }
    // The cursor's line, checked against the order of the view shown.
    static int32_t lineAtCursor()
    {
        int32_t line = currentView == 2 ? nextLine[0] : (currentView == 0 ? 1 : lineCount[0] + 1);
        for (int32_t k = 1; k < livePosition.cursorRow; ++k)
            line = currentView == 2 ? nextLine[line] : line + 1;
        EXPECT_EQ(cursorLine(), line);
        return line;
    }
};

struct DifferenceCase {
    const char* name;
    USHORT view;                  // IDM_FILE_A, IDM_FILE_B or IDM_COMPOSITE
    int32_t start;                // cursor position before the first key
    ULONG modifiers;              // none for F7, HOSTTEST_SHIFT for Shift+F7
    std::vector<int32_t> stops;   // the cursor after each press, until it stops
};

class DifferenceTest : public JumpTest, public ::testing::WithParamInterface<DifferenceCase> {};

TEST_P(DifferenceTest, F7StopsAtEachDifferenceAndBeepsAtTheEnd)
{
    const DifferenceCase& c = GetParam();
    if (c.view != IDM_COMPOSITE)
        show(c.view);
    cursorTo(c.start);
    for (int32_t stop : c.stops) {
        press(VK_F7, 0, c.modifiers);
        EXPECT_EQ(livePosition.cursorRow, stop);
        lineAtCursor();
    }
    const ULONG alarms = hostTestAlarms();
    press(VK_F7, 0, c.modifiers);
    EXPECT_EQ(hostTestAlarms(), alarms + 1);
    EXPECT_EQ(livePosition.cursorRow, c.stops.empty() ? c.start : c.stops.back());
    EXPECT_EQ(lastMessage(), "") << "the end is told by a beep, not a box";
}

INSTANTIATE_TEST_SUITE_P(
    Views, DifferenceTest,
    ::testing::Values(
        // The moved copy from A, then old, new and the copy from B as one run, then the ends.
        DifferenceCase{"CompositeForward", IDM_COMPOSITE, 1, none, {4, 9, 16}},
        DifferenceCase{"CompositeBackward", IDM_COMPOSITE, 18, HOSTTEST_SHIFT, {16, 9, 4}},
        // Inside a run, backward goes to the run's own start first.
        DifferenceCase{"CompositeBackwardFromInsideARun", IDM_COMPOSITE, 11, HOSTTEST_SHIFT, {9, 4}},
        DifferenceCase{"FileAForward", IDM_FILE_A, 1, none, {4, 9, 13}},
        DifferenceCase{"FileABackward", IDM_FILE_A, 13, HOSTTEST_SHIFT, {9, 4}},
        // The moved block right after the changed line is a stop of its own.
        DifferenceCase{"FileBForward", IDM_FILE_B, 1, none, {7, 8, 13}},
        DifferenceCase{"FileBBackward", IDM_FILE_B, 14, HOSTTEST_SHIFT, {13, 8, 7}},
        DifferenceCase{"NothingAfterTheLastDifference", IDM_FILE_B, 13, none, {}}),
    [](const ::testing::TestParamInfo<DifferenceCase>& info) { return std::string(info.param.name); });

TEST_F(JumpTest, IdenticalFilesHaveNoDifferenceToGoTo)
{
    compareTexts("same\ntext\n", "same\ntext\n");
    const ULONG alarms = hostTestAlarms();
    press(VK_F7, 0, none);
    press(VK_F7, 0, HOSTTEST_SHIFT);
    EXPECT_EQ(hostTestAlarms(), alarms + 2);
    EXPECT_EQ(livePosition.cursorRow, 1);
}

struct PartnerCase {
    const char* name;
    USHORT view;
    int32_t from;     // cursor position
    int32_t view2;    // the view shown afterwards
    int32_t to;       // its cursor position; 0 = a beep and nothing moves
};

class PartnerTest : public JumpTest, public ::testing::WithParamInterface<PartnerCase> {};

TEST_P(PartnerTest, AltJGoesToTheOtherCopy)
{
    const PartnerCase& c = GetParam();
    if (c.view != IDM_COMPOSITE)
        show(c.view);
    cursorTo(c.from);
    const int32_t fromLine = lineAtCursor();
    const ULONG alarms = hostTestAlarms();
    press(0, 'j', HOSTTEST_ALT);
    EXPECT_EQ(currentView, c.view2);
    if (c.to == 0) {
        EXPECT_EQ(hostTestAlarms(), alarms + 1);
        EXPECT_EQ(livePosition.cursorRow, c.from);
        return;
    }
    EXPECT_EQ(hostTestAlarms(), alarms);
    EXPECT_EQ(livePosition.cursorRow, c.to);
    EXPECT_EQ(lineAtCursor(), lineLink[fromLine]);
    // And back again.
    press(0, 'j', HOSTTEST_ALT);
    EXPECT_EQ(currentView, c.view - IDM_FILE_A);
    EXPECT_EQ(livePosition.cursorRow, c.from);
}

INSTANTIATE_TEST_SUITE_P(
    Views, PartnerTest,
    ::testing::Values(PartnerCase{"FileAMovedLineToFileB", IDM_FILE_A, 5, 1, 9},
                      PartnerCase{"FileBMovedLineToFileA", IDM_FILE_B, 8, 0, 4},
                      PartnerCase{"FileALineInPlaceToFileB", IDM_FILE_A, 7, 1, 5},
                      PartnerCase{"FileAChangedLineBeeps", IDM_FILE_A, 9, 0, 0},
                      PartnerCase{"FileBUnmatchedLineBeeps", IDM_FILE_B, 14, 1, 0},
                      PartnerCase{"CompositeCopyFromAToCopyFromB", IDM_COMPOSITE, 4, 2, 11},
                      PartnerCase{"CompositeCopyFromBToCopyFromA", IDM_COMPOSITE, 12, 2, 5},
                      PartnerCase{"CompositeCommonLineBeeps", IDM_COMPOSITE, 2, 2, 0},
                      PartnerCase{"CompositeChangedLineBeeps", IDM_COMPOSITE, 10, 2, 0}),
    [](const ::testing::TestParamInfo<PartnerCase>& info) { return std::string(info.param.name); });

TEST_F(JumpTest, TheViewMenuOffersTheJumpsAndTheyWork)
{
    char text[64];
    const struct {
        USHORT id;
        const char* text;
    } items[] = {{IDM_NEXT_DIFFERENCE, "&Next difference\tF7"},
                 {IDM_PREVIOUS_DIFFERENCE, "&Previous difference\tShift+F7"},
                 {IDM_GO_TO_PARTNER, "&Go to partner\tAlt+J"}};
    for (const auto& item : items) {
        USHORT attribute = 0;
        ASSERT_TRUE(hostTestMenuItem(menuHandle, item.id, &attribute, text, sizeof text)) << item.id;
        EXPECT_STREQ(text, item.text);
        EXPECT_FALSE(attribute & MIA_DISABLED);
    }
    ASSERT_TRUE(hostTestChooseMenuItem(menuHandle, IDM_NEXT_DIFFERENCE));
    pumpEvents();
    EXPECT_EQ(livePosition.cursorRow, 4);
    ASSERT_TRUE(hostTestChooseMenuItem(menuHandle, IDM_GO_TO_PARTNER));
    pumpEvents();
    EXPECT_EQ(livePosition.cursorRow, 11);
    ASSERT_TRUE(hostTestChooseMenuItem(menuHandle, IDM_PREVIOUS_DIFFERENCE));
    pumpEvents();
    EXPECT_EQ(livePosition.cursorRow, 9);
}

TEST_F(JumpTest, CtrlHomeAndCtrlEndReachBothEndsOfEveryView)
{
    for (USHORT view : {IDM_FILE_A, IDM_FILE_B, IDM_COMPOSITE}) {
        show(view);
        press(VK_END, 0, HOSTTEST_CTRL);
        EXPECT_EQ(livePosition.cursorRow, lineCount[currentView]) << view;
        lineAtCursor();
        press(VK_HOME, 0, HOSTTEST_CTRL);
        EXPECT_EQ(livePosition.cursorRow, 1) << view;
        EXPECT_EQ(livePosition.topRow, 1) << view;
        // Without Ctrl both keys are passed on and nothing moves.
        press(VK_END, 0, none);
        EXPECT_EQ(livePosition.cursorRow, 1) << view;
    }
}

// The keys added for the clipboard, Open, Save and Exit and for the jumps
// send the same commands as the menu items, whose texts stay as they were.
struct KeyCase {
    USHORT vk;
    USHORT character;
    ULONG modifiers;
    USHORT command;
    const char* menuText;
};

std::vector<USHORT> commandsSeen;
PFNWP clientProcedure;

MRESULT recordCommands(HWND client, ULONG message, MPARAM mp1, MPARAM mp2)
{
    if (message == WM_COMMAND) {
        commandsSeen.push_back(SHORT1FROMMP(mp1));
        return 0;
    }
    // A key brings its submenu up to date first, which would disable Cut,
    // Copy and Paste without marks, results or clipboard text: the menu state
    // the test sets stays, since only the keys are under test here.
    if (message == WM_INITMENU)
        return 0;
    return clientProcedure(client, message, mp1, mp2);
}

TEST_F(MainWindowTest, AddedKeysSendTheMenuCommands)
{
    const KeyCase keys[] = {
        {0, 'c', HOSTTEST_CTRL, IDM_COPY, "&Copy\tCtrl+Ins"},
        {0, 'x', HOSTTEST_CTRL, IDM_CUT, "Cu&t\tShift+Del"},
        {0, 'v', HOSTTEST_CTRL, IDM_PASTE, "&Paste\tShift+Ins"},
        {0, 'o', HOSTTEST_CTRL, IDM_OPEN, "&Open...\tAlt+O"},
        {0, 's', HOSTTEST_CTRL, IDM_SAVE, "&Save composite...\tAlt+V"},
        {0, 'q', HOSTTEST_CTRL, IDM_EXIT, "E&xit\tF3"},
        {VK_F7, 0, 0, IDM_NEXT_DIFFERENCE, "&Next difference\tF7"},
        {VK_F7, 0, HOSTTEST_SHIFT, IDM_PREVIOUS_DIFFERENCE, "&Previous difference\tShift+F7"},
        {0, 'j', HOSTTEST_ALT, IDM_GO_TO_PARTNER, "&Go to partner\tAlt+J"},
    };
    // As with marked lines: Cut and Copy are delivered only while enabled.
    setMenuItemAttr(IDM_CUT, MIA_DISABLED, FALSE);
    setMenuItemAttr(IDM_COPY, MIA_DISABLED, FALSE);
    clientProcedure = WinSubclassWindow(clientWindow, recordCommands);
    for (const KeyCase& k : keys) {
        commandsSeen.clear();
        hostTestKey(clientWindow, k.vk, k.character, k.modifiers);
        pumpEvents();
        EXPECT_EQ(commandsSeen, std::vector<USHORT>{k.command}) << k.menuText;
        char text[64];
        ASSERT_TRUE(hostTestMenuItem(menuHandle, k.command, nullptr, text, sizeof text));
        EXPECT_STREQ(text, k.menuText);
    }
    // Ctrl with Shift is another key.
    commandsSeen.clear();
    hostTestKey(clientWindow, 0, 'C', HOSTTEST_CTRL | HOSTTEST_SHIFT);
    pumpEvents();
    EXPECT_TRUE(commandsSeen.empty());
    WinSubclassWindow(clientWindow, clientProcedure);
}

} // namespace

namespace {

// A changed line paired with its new version: Alt+J goes between the two,
// in the Composite and from one file view to the other; a line without a
// partner beeps.
TEST_F(JumpTest, AltJGoesBetweenAChangedLineAndItsPartner)
{
    compareTexts("top\nvalue = first + 1;\nonly in a\nend\n", "top\nvalue = first + 2;\nend\n");
    // Composite: top, value from A, only in a, value from B, end.
    ASSERT_EQ(lineCount[2], 5);
    cursorTo(2);
    press(0, 'j', HOSTTEST_ALT);
    EXPECT_EQ(livePosition.cursorRow, 4);
    press(0, 'j', HOSTTEST_ALT);
    EXPECT_EQ(livePosition.cursorRow, 2);
    show(IDM_FILE_A);
    cursorTo(2);
    press(0, 'j', HOSTTEST_ALT);
    EXPECT_EQ(currentView, VIEW_FILE_B);
    EXPECT_EQ(livePosition.cursorRow, 2);
    press(0, 'j', HOSTTEST_ALT);
    EXPECT_EQ(currentView, VIEW_FILE_A);
    EXPECT_EQ(livePosition.cursorRow, 2);
    cursorTo(3);
    const ULONG alarms = hostTestAlarms();
    press(0, 'j', HOSTTEST_ALT);
    EXPECT_EQ(hostTestAlarms(), alarms + 1);
    EXPECT_EQ(currentView, VIEW_FILE_A);
}

} // namespace
