// Controls as children of a client window: list boxes (sorted insertion,
// selection and its notifications, bounded text queries), scroll bars (user
// actions as WM_VSCROLL commands; the owner alone moves the thumb), buttons
// and check boxes, entry fields (subclassing sees keys first) and spin buttons.
#include "window_testing.h"

#include <cstring>
#include <string>

namespace {

// Creates one control at a time in the fixture's client window, drives it with messages or
// simulated user input, and checks both its state and what its owner was told. The owner's side
// comes from the received list, which create() empties once the control stands, so a test that
// uses two controls makes both before it acts on either. Notifications are picked out of that list
// by control id, which is why each control in a test needs an id of its own. Sent messages have
// their effect at once, while a push button's command is posted and appears only after events are
// processed.
constexpr ULONG listId = 31, barId = 32, checkId = 33, autoCheckId = 34, pushId = 35, entryId = 36, spinId = 37;

class ControlTest : public WindowTest {
protected:
    // Processes events before it clears received, so messages caused by the creation itself,
    // posted ones included, don't count in the test.
    HWND create(PCSZ className, ULONG style, ULONG id, PCSZ text = "")
    {
        HWND hwnd = WinCreateWindow(client, className, text, WS_VISIBLE | style, 10, 10, 120, 80, client, HWND_TOP,
                                    id, nullptr, nullptr);
        // EXPECT rather than ASSERT, because a fatal assertion returns without a value and can't
        // be used in a function that returns a handle.
        EXPECT_NE(hwnd, HWND(0));
        hostTestProcessEvents();
        received.clear();
        return hwnd;
    }
    // WM_CONTROL carries the control's id in the low half of mp1 and the notification code in the
    // high half; the codes come back in order of arrival.
    std::vector<USHORT> notifications(ULONG id)
    {
        std::vector<USHORT> codes;
        for (const Received& r : messagesOf(WM_CONTROL))
            if (SHORT1FROMMP(r.mp1) == id)
                codes.push_back(SHORT2FROMMP(r.mp1));
        return codes;
    }
    // The 64 passed with the index includes the terminator, so longer items would come back cut to
    // 63 bytes.
    std::string item(HWND list, SHORT index)
    {
        char text[64];
        WinSendMsg(list, LM_QUERYITEMTEXT, MPFROM2SHORT(USHORT(index), sizeof text), MPFROMP(text));
        return text;
    }
};

TEST_F(ControlTest, ListBoxSortsByBytesAndAppendsAtTheEnd)
{
    HWND list = create(WC_LISTBOX, 0, listId);
    for (const char* name : {"pear", "apple", "Banana", "apple", "[C:]", ".."})
        WinSendMsg(list, LM_INSERTITEM, MPFROMSHORT(USHORT(LIT_SORTASCENDING)), MPFROMP(name));
    // The answer is the index of the new item: six items stand before it, so it gets 6.
    EXPECT_EQ(WinSendMsg(list, LM_INSERTITEM, MPFROMSHORT(USHORT(LIT_END)), MPFROMP("zz last")), MRESULT(6));
    ASSERT_EQ(WinSendMsg(list, LM_QUERYITEMCOUNT, 0, 0), MRESULT(7));
    // Byte order puts '.' (2E) before 'B' (42), '[' (5B) and 'a' (61), so capitals precede all
    // lower-case names. The second "apple" is kept as an item of its own.
    const char* expected[] = {"..", "Banana", "[C:]", "apple", "apple", "pear", "zz last"};
    for (SHORT i = 0; i < 7; ++i)
        EXPECT_EQ(item(list, i), expected[i]) << i;
    // Insertion is the program's doing, not the user's, and must not reach the owner as a
    // notification.
    EXPECT_TRUE(notifications(listId).empty());
    EXPECT_TRUE(WinSendMsg(list, LM_DELETEALL, 0, 0));
    EXPECT_EQ(WinSendMsg(list, LM_QUERYITEMCOUNT, 0, 0), MRESULT(0));
}

TEST_F(ControlTest, ListBoxSelectionNotifiesTheOwnerAndIsQueried)
{
    HWND list = create(WC_LISTBOX, 0, listId);
    for (const char* name : {"a", "b", "c"})
        WinSendMsg(list, LM_INSERTITEM, MPFROMSHORT(USHORT(LIT_END)), MPFROMP(name));
    EXPECT_EQ(SHORT(WinSendMsg(list, LM_QUERYSELECTION, MPFROMSHORT(USHORT(LIT_FIRST)), 0)), LIT_NONE);
    ASSERT_TRUE(WinSendMsg(list, LM_SELECTITEM, MPFROMSHORT(2), TRUE));
    // Selecting by message notifies the owner just as a user's choice would, so an owner that
    // selects an item in its own code must expect LN_SELECT.
    EXPECT_EQ(notifications(listId), std::vector<USHORT>{LN_SELECT});
    EXPECT_EQ(LONG(WinSendMsg(list, LM_QUERYSELECTION, MPFROMSHORT(USHORT(LIT_FIRST)), 0)), 2);
    std::vector<Received> controls = messagesOf(WM_CONTROL);
    EXPECT_EQ(controls[0].hwnd, client);
    EXPECT_EQ(HWNDFROMMP(controls[0].mp2), list);
    ASSERT_TRUE(WinSendMsg(list, LM_SELECTITEM, MPFROMSHORT(2), FALSE));
    EXPECT_EQ(LONG(WinSendMsg(list, LM_QUERYSELECTION, MPFROMSHORT(USHORT(LIT_FIRST)), 0)), LONG(LIT_NONE));
    // The list has indexes 0 to 2, so 9 is refused.
    EXPECT_FALSE(WinSendMsg(list, LM_SELECTITEM, MPFROMSHORT(9), TRUE));

    received.clear();
    WinSendMsg(list, LM_SELECTITEM, MPFROMSHORT(0), TRUE);
    // Enter reports LN_ENTER for the item already selected and adds no second LN_SELECT.
    hostTestKey(list, VK_NEWLINE, 0, 0);
    EXPECT_EQ(notifications(listId), (std::vector<USHORT>{LN_SELECT, LN_ENTER}));
}

TEST_F(ControlTest, ItemTextQueryHonoursTheMaximumIncludingTheTerminator)
{
    HWND list = create(WC_LISTBOX, 0, listId);
    WinSendMsg(list, LM_INSERTITEM, MPFROMSHORT(USHORT(LIT_END)), MPFROMP("abcdefgh"));
    char text[8];
    std::memset(text, 'Z', sizeof text);
    // A maximum of 4 leaves room for 3 characters and the terminator, and the answer counts only
    // the characters. The 'Z' at text[4] shows that nothing was written past the maximum.
    EXPECT_EQ(WinSendMsg(list, LM_QUERYITEMTEXT, MPFROM2SHORT(0, 4), MPFROMP(text)), MRESULT(3));
    EXPECT_STREQ(text, "abc");
    EXPECT_EQ(text[4], 'Z');
    // There is no item 5: the answer is 0, and the buffer becomes an empty string instead of
    // keeping "abc".
    EXPECT_EQ(WinSendMsg(list, LM_QUERYITEMTEXT, MPFROM2SHORT(5, 4), MPFROMP(text)), MRESULT(0));
    EXPECT_STREQ(text, "");
}

TEST_F(ControlTest, ScrollBarReportsUserActionsAndLeavesTheThumbToTheOwner)
{
    HWND bar = create(WC_SCROLLBAR, SBS_VERT, barId);
    ASSERT_TRUE(WinSendMsg(bar, SBM_SETSCROLLBAR, MPFROMSHORT(5), MPFROM2SHORT(1, 100)));
    WinSendMsg(bar, SBM_SETTHUMBSIZE, MPFROM2SHORT(20, 120), 0);
    struct Case {
        USHORT command;
        SHORT position;
        // Line and page commands report the position the bar already holds, 5, and the owner works
        // out the new one. A drag reports where the thumb was dragged to.
        USHORT reportedPos;
    } cases[] = {
        {SB_LINEDOWN, 0, 5}, {SB_LINEUP, 0, 5}, {SB_PAGEDOWN, 0, 5}, {SB_PAGEUP, 0, 5}, {SB_SLIDERTRACK, 40, 40},
    };
    for (const Case& c : cases) {
        received.clear();
        hostTestScroll(bar, c.command, c.position);
        std::vector<Received> scrolls = messagesOf(WM_VSCROLL);
        ASSERT_EQ(scrolls.size(), 1u) << c.command;
        EXPECT_EQ(SHORT1FROMMP(scrolls[0].mp1), barId);
        EXPECT_EQ(scrolls[0].mp2, MPFROM2SHORT(c.reportedPos, c.command));
        if (c.command != SB_SLIDERTRACK) {
            EXPECT_EQ(WinSendMsg(bar, SBM_QUERYPOS, 0, 0), MRESULT(5)) << c.command;
        }
    }
    received.clear();
    // The last loop case dragged the thumb to 40, so letting go at 42 first reports a track to 42,
    // then the final position, then the end of scrolling.
    hostTestScroll(bar, SB_SLIDERPOSITION, 42); // dragged on to 42 and let go there
    std::vector<Received> scrolls = messagesOf(WM_VSCROLL);
    ASSERT_EQ(scrolls.size(), 3u);
    EXPECT_EQ(scrolls[0].mp2, MPFROM2SHORT(42, SB_SLIDERTRACK));
    EXPECT_EQ(scrolls[1].mp2, MPFROM2SHORT(42, SB_SLIDERPOSITION));
    EXPECT_EQ(SHORT2FROMMP(scrolls[2].mp2), SB_ENDSCROLL);
}

// Positions and ranges are unsigned 16-bit: a bar of more than 32,767
// positions has a thumb that can be dragged anywhere along it.
TEST_F(ControlTest, ScrollBarRangesAndPositionsAreUnsigned)
{
    HWND bar = create(WC_SCROLLBAR, SBS_HORZ, barId);
    const struct {
        // Read as signed 16-bit, a last position of 40000 would be -25536 and lie below the first,
        // which would make the range look empty.
        USHORT first, last, position;
        USHORT kept;   // the position the bar then holds
        USHORT dragTo; // 0: the range is empty and nothing can be dragged
    } cases[] = {
        {1, 100, 5, 5, 99},
        {1, 40000, 39000, 39000, 32768},
        {1, 65534, 65534, 65534, 65533},
        {1, 50, 300, 50, 2},   // a position past the end is the end
        {5, 2, 3, 5, 0},       // ends before it begins: kept as given, nothing to scroll
        {1, 0, 1, 1, 0},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(WinSendMsg(bar, SBM_SETSCROLLBAR, MPFROMSHORT(c.position), MPFROM2SHORT(c.first, c.last)));
        EXPECT_EQ(WinSendMsg(bar, SBM_QUERYRANGE, 0, 0), MRFROM2SHORT(c.first, c.last)) << c.last;
        EXPECT_EQ(WinSendMsg(bar, SBM_QUERYPOS, 0, 0), MRESULT(c.kept)) << c.last;
        received.clear();
        if (c.dragTo == 0) {
            hostTestScroll(bar, SB_LINEDOWN, 0); // still reported, the position kept
            EXPECT_EQ(WinSendMsg(bar, SBM_QUERYPOS, 0, 0), MRESULT(c.kept)) << c.last;
            continue;
        }
        hostTestScroll(bar, SB_SLIDERTRACK, c.dragTo);
        hostTestScroll(bar, SB_SLIDERPOSITION, c.dragTo);
        std::vector<Received> scrolls = messagesOf(WM_HSCROLL);
        // The first call gives the track. The release at that same place adds no second track,
        // only the position and one closing message.
        ASSERT_EQ(scrolls.size(), 3u) << c.last;
        EXPECT_EQ(scrolls[0].mp2, MPFROM2SHORT(c.dragTo, SB_SLIDERTRACK)) << c.last;
        EXPECT_EQ(scrolls[1].mp2, MPFROM2SHORT(c.dragTo, SB_SLIDERPOSITION)) << c.last;
    }
}

TEST_F(ControlTest, PlainCheckBoxOnlyNotifiesAutomaticOneToggles)
{
    HWND plain = create(WC_BUTTON, BS_CHECKBOX, checkId, "Bold");
    HWND automatic = create(WC_BUTTON, BS_AUTOCHECKBOX, autoCheckId, "Auto");
    WinSendMsg(plain, BM_CLICK, 0, 0);
    // A plain check box leaves its mark to the owner: the click is reported, but the state stays 0
    // until BM_SETCHECK.
    EXPECT_EQ(WinSendMsg(plain, BM_QUERYCHECK, 0, 0), MRESULT(0));
    EXPECT_EQ(notifications(checkId), std::vector<USHORT>{BN_CLICKED});
    // The answer is 0, which matches the state before the call and not the 1 being set.
    EXPECT_EQ(WinSendMsg(plain, BM_SETCHECK, MPFROMSHORT(1), 0), MRESULT(0));
    EXPECT_EQ(WinSendMsg(plain, BM_QUERYCHECK, 0, 0), MRESULT(1));
    EXPECT_EQ(notifications(checkId).size(), 1u); // setting the state is not a click

    WinSendMsg(automatic, BM_CLICK, 0, 0);
    EXPECT_EQ(WinSendMsg(automatic, BM_QUERYCHECK, 0, 0), MRESULT(1));
    EXPECT_EQ(notifications(autoCheckId), std::vector<USHORT>{BN_CLICKED});
}

TEST_F(ControlTest, PushButtonPostsItsCommandToTheOwner)
{
    HWND push = create(WC_BUTTON, BS_PUSHBUTTON, pushId, "~Set");
    WinSendMsg(push, BM_CLICK, 0, 0);
    // The command is posted, not sent, so the owner has seen nothing until the queue is processed.
    EXPECT_TRUE(messagesOf(WM_COMMAND).empty());
    hostTestProcessEvents();
    std::vector<Received> commands = messagesOf(WM_COMMAND);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(SHORT1FROMMP(commands[0].mp1), pushId);
    EXPECT_EQ(SHORT1FROMMP(commands[0].mp2), CMDSRC_PUSHBUTTON);
}

// Kept outside the fixture because a window procedure is a plain function and has no access to the
// test object.
std::vector<Received> fieldKeys;
PFNWP previousFieldProc = nullptr;

// Records keys, then hands every message on to the replaced procedure; without that call the field
// would not edit at all. previousFieldProc must be set before a message arrives here.
MRESULT watchingFieldProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    if (msg == WM_CHAR)
        fieldKeys.push_back(Received{hwnd, msg, mp1, mp2});
    return previousFieldProc(hwnd, msg, mp1, mp2);
}

TEST_F(ControlTest, SubclassedEntryFieldSeesKeysFirstAndDefaultStillEdits)
{
    HWND field = create(WC_ENTRYFIELD, ES_MARGIN, entryId);
    fieldKeys.clear();
    previousFieldProc = WinSubclassWindow(field, watchingFieldProc);
    ASSERT_NE(previousFieldProc, nullptr);
    hostTestKey(field, 0, 'a', 0);
    hostTestKey(field, 0, 'b', 0);
    hostTestKey(field, VK_NEWLINE, 0, 0);
    char text[16];
    // Three keys were pressed but only two characters stand in the field: Enter adds no text.
    EXPECT_EQ(WinQueryWindowText(field, sizeof text, text), 2);
    EXPECT_STREQ(text, "ab");
    ASSERT_EQ(fieldKeys.size(), 6u); // press and release of each key
    // 'a' fills entries 0 and 1 and 'b' fills 2 and 3, so entry 4 is the press of Enter and 5 its
    // release.
    const Received& enter = fieldKeys[4];
    EXPECT_TRUE(SHORT1FROMMP(enter.mp1) & KC_VIRTUALKEY);
    EXPECT_FALSE(SHORT1FROMMP(enter.mp1) & KC_KEYUP);
    EXPECT_EQ(SHORT2FROMMP(enter.mp2), VK_NEWLINE);
    std::vector<USHORT> codes = notifications(entryId);
    // Asks only that EN_CHANGE is among the codes, so other notifications from the field don't
    // matter.
    EXPECT_NE(std::find(codes.begin(), codes.end(), EN_CHANGE), codes.end());
}

TEST_F(ControlTest, EntryFieldTextLimitAndBytesThatAreNotUtf8)
{
    HWND field = create(WC_ENTRYFIELD, 0, entryId);
    // Text the user did not touch comes back byte for byte.
    ASSERT_TRUE(WinSetWindowText(field, "caf\xE9.txt"));
    char text[16];
    // E9 followed by '.' is not UTF-8. The length of 8 shows that it came back as one byte;
    // converted to UTF-8 it would take two and make 9.
    EXPECT_EQ(WinQueryWindowText(field, sizeof text, text), 8);
    EXPECT_STREQ(text, "caf\xE9.txt");
    WinSendMsg(field, EM_SETTEXTLIMIT, MPFROMSHORT(3), 0);
    WinSetWindowText(field, "");
    hostTestKey(field, 0, 'x', 0);
    hostTestKey(field, 0, 'y', 0);
    hostTestKey(field, 0, 'z', 0);
    hostTestKey(field, 0, 'w', 0);
    // With a limit of 3, the fourth key, 'w', is dropped and the earlier text stays.
    EXPECT_EQ(WinQueryWindowText(field, sizeof text, text), 3);
    EXPECT_STREQ(text, "xyz");
}

TEST_F(ControlTest, SpinButtonKeepsItsValueWithinTheLimits)
{
    HWND spin = create(WC_SPINBUTTON, SPBS_MASTER | SPBS_NUMERICONLY, spinId);
    // The upper limit goes in mp1 and the lower in mp2, so the range is 0 to 511.
    WinSendMsg(spin, SPBM_SETLIMITS, MPFROMLONG(511), MPFROMLONG(0));
    WinSendMsg(spin, SPBM_SETCURRENTVALUE, MPFROMLONG(4), 0);
    int32_t value = -1;
    ASSERT_TRUE(WinSendMsg(spin, SPBM_QUERYVALUE, MPFROMP(&value), 0));
    EXPECT_EQ(value, 4);
    WinSendMsg(spin, SPBM_SETCURRENTVALUE, MPFROMLONG(600), 0);
    WinSendMsg(spin, SPBM_QUERYVALUE, MPFROMP(&value), 0);
    // 600 lies above the upper limit and is brought down to 511, neither refused nor stored as
    // given.
    EXPECT_EQ(value, 511);
}

TEST_F(ControlTest, ChildrenKeepTheirPlaceFromTheBottomWhenTheParentChangesHeight)
{
    HWND bar = create(WC_SCROLLBAR, SBS_HORZ, barId);
    ASSERT_TRUE(WinSetWindowPos(bar, HWND_BOTTOM, 0, 0, 100, 15, SWP_SIZE | SWP_MOVE | SWP_SHOW));
    SWP frameNow;
    WinQueryWindowPos(frame, &frameNow);
    // Takes 50 from the height alone. Since y counts from the bottom edge, the bar must still
    // answer y 0, although its distance from the top of the client, which Qt counts by, has
    // changed.
    WinSetWindowPos(frame, 0, frameNow.x, frameNow.y, frameNow.cx, frameNow.cy - 50, SWP_SIZE);
    hostTestProcessEvents();
    SWP swp;
    ASSERT_TRUE(WinQueryWindowPos(bar, &swp));
    EXPECT_EQ(swp.x, 0);
    EXPECT_EQ(swp.y, 0);
    EXPECT_EQ(swp.cx, 100);
    EXPECT_EQ(swp.cy, 15);
    EXPECT_EQ(WinWindowFromID(client, barId), bar);
    EXPECT_EQ(WinQueryWindowUShort(bar, QWS_ID), barId);
}

} // namespace
