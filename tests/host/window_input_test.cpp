// Input beyond keys and buttons, and the frame's placement: the wheel turned
// into whole lines for the client and, unhandled, the line steps of its
// scroll bars, files dragged over and dropped on a client, the alarm, and a
// frame's size, place and maximised state kept in the profile and put back.
#include "window_testing.h"
#include "support/printing.h"

#include <climits>
#include <cstring>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

namespace {

using support::PrintTo;

// Drives real frames and clients through the host's test hooks and checks what the window
// procedure receives and what the windows report back. The wheel and drop tests install a reaction
// that intercepts chosen messages, then pump events with hostTestProcessEvents before they look at
// what arrived. The placement tests go through the user profile instead: one window's state is
// stored, or a record is written by hand, and a window is restored from it. Pumping between an
// action and its check matters, since queued work could otherwise be missed.
constexpr USHORT verticalBarId = 31, horizontalBarId = 32;

// Expected and counted amounts share this type, so one comparison covers all four directions and a
// step the wrong way fails as well.
struct Steps {
    int up = 0, down = 0, left = 0, right = 0;
    bool operator==(const Steps&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Steps& s)
{
    return out << "up " << s.up << ", down " << s.down << ", left " << s.left << ", right " << s.right;
}

// Raw wheel amounts, not lines. Negative dy scrolls down and positive dx scrolls left, as the
// cases below show.
struct Turn {
    int dx, dy;
    ULONG modifiers = 0;
};

// The name becomes part of the test's name, so it must be unique and made of letters and digits.
struct WheelCase {
    const char* name;
    std::vector<Turn> turns;
    Steps steps; // with the desktop's three lines per notch
};

class WheelTest : public WindowTest, public ::testing::WithParamInterface<WheelCase> {};

// The client gets the turns as WM_WHEEL in whole lines; left to the default
// procedure they become its scroll bars' line steps.
TEST_P(WheelTest, TurnsBecomeLinesAndUnhandledLinesScrollBarSteps)
{
    const WheelCase& c = GetParam();
    extra.push_back(WinCreateWindow(client, WC_SCROLLBAR, "", WS_VISIBLE | SBS_VERT, 300, 0, 16, 200, client,
                                    HWND_TOP, verticalBarId, nullptr, nullptr));
    extra.push_back(WinCreateWindow(client, WC_SCROLLBAR, "", WS_VISIBLE | SBS_HORZ, 0, 0, 300, 16, client,
                                    HWND_TOP, horizontalBarId, nullptr, nullptr));
    hostTestProcessEvents();
    // Drops whatever creating the two bars produced, so that the counts below start from the first
    // turn.
    received.clear();
    // Calling the default procedure from here lets the test observe WM_WHEEL and still get the
    // scroll bar messages that follow from it.
    reaction = [](HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2, MRESULT* result) {
        if (msg != WM_WHEEL)
            return false;
        *result = WinDefWindowProc(hwnd, msg, mp1, mp2);
        return true;
    };
    // The turns go in one after another with no reset, so a rest smaller than a line must survive
    // from one to the next.
    for (const Turn& turn : c.turns)
        hostTestWheel(client, 100, 120, turn.dx, turn.dy, turn.modifiers);
    hostTestProcessEvents();

    // lines adds up the amounts carried by WM_WHEEL, while steps counts single scroll bar
    // messages. Only the sums are compared, so it doesn't matter how the lines are spread over
    // messages.
    Steps steps, lines;
    for (const Received& r : received) {
        if (r.hwnd != client)
            continue;
        if (r.msg == WM_WHEEL) {
            EXPECT_EQ(SHORT1FROMMP(r.mp1), 100);
            EXPECT_EQ(SHORT2FROMMP(r.mp1), 120);
            // The halves of mp2 come out unsigned; without the cast three lines up would read as
            // 65533 instead of -3.
            const auto rows = SHORT(SHORT1FROMMP(r.mp2)), columns = SHORT(SHORT2FROMMP(r.mp2));
            // A turn that does not yet complete a line must send no message at all, rather than
            // one with two zeros.
            EXPECT_TRUE(rows != 0 || columns != 0);
            (rows < 0 ? lines.up : lines.down) += std::abs(rows);
            (columns < 0 ? lines.left : lines.right) += std::abs(columns);
            continue;
        }
        if (r.msg != WM_VSCROLL && r.msg != WM_HSCROLL)
            continue;
        const bool vertical = r.msg == WM_VSCROLL;
        EXPECT_EQ(SHORT1FROMMP(r.mp1), vertical ? verticalBarId : horizontalBarId);
        switch (SHORT2FROMMP(r.mp2)) {
        case SB_LINEUP: ++(vertical ? steps.up : steps.left); break;
        case SB_LINEDOWN: ++(vertical ? steps.down : steps.right); break;
        default: ADD_FAILURE() << "command " << SHORT2FROMMP(r.mp2);
        }
    }
    EXPECT_EQ(lines, c.steps);
    // Both totals equal the same expectation, so a WM_WHEEL of three lines must yield three
    // separate line commands, not one.
    EXPECT_EQ(steps, c.steps);
}

// A notch is 120 units and gives three lines, so a line takes 40. Four turns of 10 make exactly
// one line; three of 30 make 90, which is two lines with 10 left over. Turning -30, 30, 30 ends at
// 30, short of a line in either direction.
INSTANTIATE_TEST_SUITE_P(
    Deltas, WheelTest,
    ::testing::Values(
        WheelCase{"NotchTowardTheUserScrollsThreeLinesDown", {{0, -120}}, {0, 3, 0, 0}},
        WheelCase{"NotchAwayScrollsThreeLinesUp", {{0, 120}}, {3, 0, 0, 0}},
        WheelCase{"TwoNotchesInOneEvent", {{0, -240}}, {0, 6, 0, 0}},
        WheelCase{"FineStepsAddUpToALine", {{0, -10}, {0, -10}, {0, -10}, {0, -10}}, {0, 1, 0, 0}},
        WheelCase{"FineStepsKeepTheirRest", {{0, -30}, {0, -30}, {0, -30}}, {0, 2, 0, 0}},
        WheelCase{"TurningBackUsesTheRestUp", {{0, -30}, {0, 30}, {0, 30}}, {0, 0, 0, 0}},
        WheelCase{"HorizontalWheelToTheLeft", {{120, 0}}, {0, 0, 3, 0}},
        WheelCase{"HorizontalWheelToTheRight", {{-120, 0}}, {0, 0, 0, 3}},
        WheelCase{"ShiftTurnsTheWheelSideways", {{0, -120, HOSTTEST_SHIFT}}, {0, 0, 0, 3}},
        WheelCase{"DiagonalScrollsBothWays", {{-120, 120}}, {3, 0, 0, 3}}),
    [](const ::testing::TestParamInfo<WheelCase>& info) { return std::string(info.param.name); });

using DropTest = WindowTest;

TEST_F(DropTest, TheClientDecidesAndGetsTheNamesAfterTheDrop)
{
    std::vector<std::vector<std::string>> offered, dropped;
    // Captured by reference, so changing it later changes the client's reply without installing a
    // new reaction.
    USHORT answer = DOR_NEVERDROP;
    reaction = [&](HWND hwnd, ULONG msg, MPARAM mp1, MPARAM, MRESULT* result) {
        if (msg != DM_DRAGOVER && msg != DM_DROP)
            return false;
        const auto* files = static_cast<const DRAGFILES*>(PVOIDFROMMP(mp1));
        // Copies the strings, so the later comparisons don't depend on how long the message's
        // DRAGFILES lives.
        std::vector<std::string> names(files->papszNames, files->papszNames + files->cFiles);
        (msg == DM_DRAGOVER ? offered : dropped).push_back(names);
        *result = MRFROMSHORT(answer);
        return true;
    };
    const std::vector<const char*> names = {"/tmp/first file.txt", "/tmp/second.txt"};

    EXPECT_FALSE(hostTestDropFiles(client, names));
    // Gives a wrongly queued DM_DROP the chance to arrive before dropped is checked for being
    // empty.
    hostTestProcessEvents();
    ASSERT_EQ(offered.size(), 1u);
    EXPECT_EQ(offered[0], (std::vector<std::string>{"/tmp/first file.txt", "/tmp/second.txt"}));
    EXPECT_TRUE(dropped.empty());

    answer = DOR_DROP;
    EXPECT_TRUE(hostTestDropFiles(client, names));
    // Handed over once the drop has returned, not inside it.
    EXPECT_TRUE(dropped.empty());
    hostTestProcessEvents();
    ASSERT_EQ(dropped.size(), 1u);
    EXPECT_EQ(dropped[0], offered[0]);
}

TEST(AlarmTest, EachAlarmSoundsOnceAndUnknownKindsFail)
{
    // The counter is compared with its earlier value, as other tests in the same process may have
    // raised it.
    const ULONG before = hostTestAlarms();
    EXPECT_TRUE(WinAlarm(HWND_DESKTOP, WA_NOTE));
    EXPECT_TRUE(WinAlarm(HWND_DESKTOP, WA_WARNING));
    EXPECT_FALSE(WinAlarm(HWND_DESKTOP, 7));
    EXPECT_EQ(hostTestAlarms(), before + 2);
}

class PlacementTest : public WindowTest {
protected:
    HWND newFrame()
    {
        ULONG flags = FCF_STANDARD;
        HWND other = 0;
        HWND created = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &flags, testClass, "", 0, 0, testResources,
                                          &other);
        extra.push_back(created);
        // Lets the new frame settle first, so that pending creation work can't disturb a placement
        // restored afterwards.
        hostTestProcessEvents();
        return created;
    }
    static SWP placeOf(HWND hwnd)
    {
        SWP swp{};
        WinQueryWindowPos(hwnd, &swp);
        return swp;
    }
};

TEST_F(PlacementTest, SizePlaceAndMaximisedStateComeBack)
{
    WinSetWindowPos(frame, HWND_TOP, 40, 50, 420, 310, SWP_MOVE | SWP_SIZE);
    hostTestProcessEvents();
    // The position is compared with what the frame reports after the move, but the size with the
    // 420 by 310 asked for.
    const SWP normal = placeOf(frame);
    ASSERT_TRUE(WinStoreWindowPos("Test", "Place", frame));

    HWND second = newFrame();
    ASSERT_TRUE(WinRestoreWindowPos("Test", "Place", second));
    hostTestProcessEvents();
    SWP restored = placeOf(second);
    EXPECT_EQ(restored.x, normal.x);
    EXPECT_EQ(restored.y, normal.y);
    EXPECT_EQ(restored.cx, 420);
    EXPECT_EQ(restored.cy, 310);
    EXPECT_FALSE(restored.fl & SWP_MAXIMIZE);

    // Maximised, the normal geometry is what is kept beside the state.
    WinSetWindowPos(frame, HWND_TOP, 0, 0, 0, 0, SWP_MAXIMIZE);
    hostTestProcessEvents();
    ASSERT_TRUE(placeOf(frame).fl & SWP_MAXIMIZE);
    ASSERT_TRUE(WinStoreWindowPos("Test", "Place", frame));
    // A fresh frame has never been given 420 by 310, so finding that size after SWP_RESTORE proves
    // it came from the record.
    HWND third = newFrame();
    ASSERT_TRUE(WinRestoreWindowPos("Test", "Place", third));
    hostTestProcessEvents();
    EXPECT_TRUE(placeOf(third).fl & SWP_MAXIMIZE);
    WinSetWindowPos(third, HWND_TOP, 0, 0, 0, 0, SWP_RESTORE);
    hostTestProcessEvents();
    restored = placeOf(third);
    EXPECT_FALSE(restored.fl & SWP_MAXIMIZE);
    EXPECT_EQ(restored.cx, 420);
    EXPECT_EQ(restored.cy, 310);
}

// Must match the layout WinRestoreWindowPos reads: five four-byte fields, 20 bytes without
// padding. Changing a field's order or width would make the tests below fail or pass for the wrong
// reason.
struct StoredPlacement {
    int32_t x, y, cx, cy;
    uint32_t maximised;
};

TEST_F(PlacementTest, UnusableRecordsLeaveTheWindowAlone)
{
    WinSetWindowPos(frame, HWND_TOP, 10, 20, 300, 200, SWP_MOVE | SWP_SIZE);
    hostTestProcessEvents();
    const SWP before = placeOf(frame);
    // Each row spoils one field of an otherwise usable 10, 10, 300, 200, 0, so an accepted row
    // points at the one check that is missing. INT32_MIN is there because 2147483648 does not fit
    // in 32 signed bits, so negating it overflows.
    const StoredPlacement damaged[] = {
        {10, 10, 0, 200, 0},         // no width
        {10, 10, 300, -5, 0},        // negative height
        {10, 10, 40000, 200, 0},     // wider than host coordinates reach
        {10, 10, 300, 200, 9},       // not a state
        {2000000000, 10, 300, 200, 0}, // a corner past any coordinate
        {INT32_MIN, 10, 300, 200, 0},  // one whose size has no opposite
    };
    EXPECT_FALSE(WinRestoreWindowPos("Test", "Nothing stored", frame));
    for (const StoredPlacement& record : damaged) {
        ASSERT_TRUE(PrfWriteProfileData(HINI_USERPROFILE, "Test", "Damaged", &record, sizeof record));
        EXPECT_FALSE(WinRestoreWindowPos("Test", "Damaged", frame)) << record.x << " " << record.cx;
    }
    // Twelve bytes end after cx, leaving cy and the state absent.
    ASSERT_TRUE(PrfWriteProfileData(HINI_USERPROFILE, "Test", "Short", &damaged[0], 12));
    EXPECT_FALSE(WinRestoreWindowPos("Test", "Short", frame));
    // A sensible record with more after it is no record of ours either.
    const StoredPlacement whole{30, 40, 320, 210, 0};
    unsigned char tail[sizeof whole + 4] = {};
    std::memcpy(tail, &whole, sizeof whole);
    ASSERT_TRUE(PrfWriteProfileData(HINI_USERPROFILE, "Test", "Longer", tail, sizeof tail));
    EXPECT_FALSE(WinRestoreWindowPos("Test", "Longer", frame));
    // A refused restore must not move the window later either, so events are pumped before the
    // geometry is read.
    hostTestProcessEvents();
    const SWP after = placeOf(frame);
    EXPECT_EQ(after.cx, before.cx);
    EXPECT_EQ(after.cy, before.cy);
    EXPECT_EQ(after.x, before.x);

    // A place that no screen shows keeps the size and not the place.
    const StoredPlacement away{20000, 20000, 350, 250, 0};
    ASSERT_TRUE(PrfWriteProfileData(HINI_USERPROFILE, "Test", "Away", &away, sizeof away));
    EXPECT_TRUE(WinRestoreWindowPos("Test", "Away", frame));
    hostTestProcessEvents();
    const SWP moved = placeOf(frame);
    EXPECT_EQ(moved.cx, 350);
    EXPECT_EQ(moved.cy, 250);
    EXPECT_LT(moved.x, 20000);
}

} // namespace
