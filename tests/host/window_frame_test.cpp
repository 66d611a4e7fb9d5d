// The standard window: creation order of WM_CREATE and WM_SIZE, the menu
// built from its resource and its attribute messages, menu commands, the
// accelerator table applied before keys reach a window, and WM_CHAR for
// the keys the table does not take.
#include "window_testing.h"

#include <cstring>

namespace {

using FrameTest = WindowTest;

HWND menuOf(HWND frame)
{
    return WinWindowFromID(frame, FID_MENU);
}

// Gives back a value, so it can't use gtest's ASSERT macros, which need a void function. A failed
// lookup is recorded and the caller still goes on with the returned attribute.
USHORT attributes(HWND menu, USHORT id)
{
    // Starts with every bit set, which equals none of the masks the tests compare with, so an
    // attribute that was not filled in can't pass for a real one.
    USHORT attribute = 0xFFFF;
    EXPECT_TRUE(hostTestMenuItem(menu, id, &attribute, nullptr, 0));
    return attribute;
}

TEST_F(FrameTest, ClientIsCreatedBeforeItIsSizedAndSizeCarriesTheClientRectangle)
{
    // The window is made again inside the test so that its messages can be recorded from the first
    // one on. The new handles go into the fixture's own frame and client, because gtest still runs
    // TearDown after the body.
    TearDown();
    // Cleared only after the teardown, so that nothing from the old window can stand in front of
    // the WM_CREATE expected first below.
    received.clear();
    ULONG flags = FCF_STANDARD;
    frame = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &flags, testClass, "", 0, 0, testResources, &client);
    ASSERT_NE(frame, HWND(0));
    ASSERT_FALSE(received.empty());
    EXPECT_EQ(received.front().msg, ULONG(WM_CREATE));
    hostTestProcessEvents();
    std::vector<Received> sizes = messagesOf(WM_SIZE);
    ASSERT_FALSE(sizes.empty());
    RECTL rect;
    ASSERT_TRUE(WinQueryWindowRect(client, &rect));
    EXPECT_GT(rect.xRight, 0);
    // mp2 packs the width into the low word and the height into the high word: 500 by 400 would be
    // 400 * 65536 + 500 = 26214900. The last WM_SIZE is taken because creation may send more than
    // one.
    EXPECT_EQ(sizes.back().mp2, MPFROM2SHORT(USHORT(rect.xRight), USHORT(rect.yTop)));
    EXPECT_EQ(WinQueryWindow(client, QW_PARENT), frame);
    EXPECT_EQ(WinWindowFromID(frame, FID_CLIENT), client);
}

TEST_F(FrameTest, ResizingSendsTheNewSizeAndRepaintsTheWholeClient)
{
    SWP frameBefore;
    ASSERT_TRUE(WinQueryWindowPos(frame, &frameBefore));
    received.clear();
    // The size given is the frame's, so the expected client size is queried afterwards rather than
    // taken to be 500 by 400. The old x and y are passed again, which keeps the window in its
    // place.
    ASSERT_TRUE(WinSetWindowPos(frame, 0, frameBefore.x, frameBefore.y, 500, 400, SWP_SIZE | SWP_MOVE));
    hostTestProcessEvents();
    std::vector<Received> sizes = messagesOf(WM_SIZE);
    ASSERT_FALSE(sizes.empty());
    RECTL rect;
    WinQueryWindowRect(client, &rect);
    EXPECT_EQ(SHORT1FROMMP(sizes.back().mp2), rect.xRight);
    EXPECT_EQ(SHORT2FROMMP(sizes.back().mp2), rect.yTop);
    // CS_SIZEREDRAW: the paint that follows covers the whole client.
    EXPECT_FALSE(messagesOf(WM_PAINT).empty());
    // With the events processed, the painting must have left no invalid area behind, so the query
    // has to answer false.
    RECTL pending;
    EXPECT_FALSE(hostTestInvalidRect(client, &pending));
}

TEST_F(FrameTest, MenuTextsKeepMnemonicsAndAcceleratorTexts)
{
    char text[64];
    ASSERT_TRUE(hostTestMenuItem(menuOf(frame), cmdOpen, nullptr, text, sizeof text));
    EXPECT_STREQ(text, "&Open...\tAlt+O");
    ASSERT_TRUE(hostTestMenuItem(menuOf(frame), cmdAmp, nullptr, text, sizeof text));
    // The doubled ampersand stands for a literal one and the single one marks the c, so the text
    // must arrive with both forms still in it.
    EXPECT_STREQ(text, "Fish && &chips");
    // Compared for equality, so no other attribute may be set either. Later tests build on these
    // starting states: cmdAmp checked, cmdCut disabled.
    EXPECT_EQ(attributes(menuOf(frame), cmdAmp), MIA_CHECKED);
    EXPECT_EQ(attributes(menuOf(frame), cmdCut), MIA_DISABLED);
}

// The rows run in order on one menu and each starts from the state the one before left. The second
// row sets only the disabled bit, so the check mark from the first must survive it; the third
// clears both.
TEST_F(FrameTest, ItemAttributesAreSetAndQueriedIncludingWholeSubmenus)
{
    HWND menu = menuOf(frame);
    struct Case {
        USHORT id;
        // Whether the search for the id goes down into the submenus. Without it only items on the
        // bar are found: editMenu is, cmdOpen is not.
        BOOL deep;
        // The mask picks the bits to change and the value gives their new state, so a bit in the
        // mask but not in the value is cleared. Bits outside the mask stay as they were.
        USHORT mask, value;
        MRESULT answer;
        USHORT after;
    } cases[] = {
        {cmdOpen, TRUE, MIA_CHECKED, MIA_CHECKED, TRUE, MIA_CHECKED},
        {cmdOpen, TRUE, MIA_DISABLED, MIA_DISABLED, TRUE, MIA_CHECKED | MIA_DISABLED},
        {cmdOpen, TRUE, MIA_CHECKED | MIA_DISABLED, 0, TRUE, 0},
        {cmdOpen, FALSE, MIA_CHECKED, MIA_CHECKED, FALSE, 0}, // not on the bar itself
        {editMenu, FALSE, MIA_DISABLED, MIA_DISABLED, TRUE, MIA_DISABLED},
        {editMenu, TRUE, MIA_DISABLED, 0, TRUE, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WinSendMsg(menu, MM_SETITEMATTR, MPFROM2SHORT(c.id, USHORT(c.deep)), MPFROM2SHORT(c.mask, c.value)),
                  c.answer)
            << c.id;
        // Read through the host helper first, so that setting is checked independently of the
        // query message tested next.
        EXPECT_EQ(attributes(menu, c.id), c.after) << c.id;
        // The query searches the submenus in every row, even where the set message did not,
        // because cmdOpen could not be found otherwise.
        EXPECT_EQ(WinSendMsg(menu, MM_QUERYITEMATTR, MPFROM2SHORT(c.id, TRUE), MIA_CHECKED | MIA_DISABLED),
                  MRESULT(c.after));
    }
    // An id that no item has is answered with FALSE, even with the submenus searched.
    EXPECT_EQ(WinSendMsg(menu, MM_SETITEMATTR, MPFROM2SHORT(999, TRUE), MPFROM2SHORT(MIA_CHECKED, MIA_CHECKED)),
              MRESULT(FALSE));
}

TEST_F(FrameTest, ChoosingItemsSendsCommandsAndOpeningASubmenuInitialisesIt)
{
    HWND menu = menuOf(frame);
    ASSERT_TRUE(hostTestOpenSubmenu(menu, editMenu));
    std::vector<Received> init = messagesOf(WM_INITMENU);
    ASSERT_EQ(init.size(), 1u);
    EXPECT_EQ(SHORT1FROMMP(init[0].mp1), editMenu);

    ASSERT_TRUE(hostTestChooseMenuItem(menu, cmdAmp));
    // The result is left unchecked here; the single WM_COMMAND counted below shows that this
    // choice sent nothing.
    hostTestChooseMenuItem(menu, cmdCut); // disabled: nothing happens
    hostTestProcessEvents();
    std::vector<Received> commands = messagesOf(WM_COMMAND);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(SHORT1FROMMP(commands[0].mp1), cmdAmp);
    EXPECT_EQ(SHORT1FROMMP(commands[0].mp2), CMDSRC_MENU);
    // The program owns the check mark: choosing does not flip it.
    EXPECT_EQ(attributes(menu, cmdAmp), MIA_CHECKED);

    // A system command goes to the frame, not to the client.
    ASSERT_TRUE(hostTestChooseMenuItem(menu, cmdHelpExtended));
    hostTestProcessEvents();
    // The record is not cleared in between, so the one command still counted is that of cmdAmp.
    EXPECT_EQ(messagesOf(WM_COMMAND).size(), 1u);
}

// A key is given either by its virtual key or by its character, with the other one 0. The submenu
// is compared only in rows that name a command.
struct AcceleratorCase {
    // Becomes part of the gtest name, so it must be unique within the table and made of letters,
    // digits or underscores.
    const char* name;
    USHORT vk;
    USHORT character;
    ULONG modifiers;
    USHORT command; // 0: no command, the key reaches the client as WM_CHAR
    USHORT submenu; // the submenu holding the command, 0 for none
};

class AcceleratorTest : public WindowTest, public ::testing::WithParamInterface<AcceleratorCase> {};

TEST_P(AcceleratorTest, TableDecidesBetweenCommandAndKey)
{
    const AcceleratorCase& c = GetParam();
    hostTestKey(client, c.vk, c.character, c.modifiers);
    // Commands are looked at only after the pending events have run, since they need not have
    // arrived when hostTestKey returns.
    hostTestProcessEvents();
    std::vector<Received> commands = messagesOf(WM_COMMAND);
    std::vector<Received> chars = messagesOf(WM_CHAR);
    if (c.command) {
        ASSERT_EQ(commands.size(), 1u);
        EXPECT_EQ(SHORT1FROMMP(commands[0].mp1), c.command);
        EXPECT_EQ(SHORT1FROMMP(commands[0].mp2), CMDSRC_ACCELERATOR);
        // Only the submenu holding the command is brought up to date: no
        // menu is opened by a mnemonic.
        std::vector<Received> init = messagesOf(WM_INITMENU);
        if (c.submenu != 0) {
            ASSERT_EQ(init.size(), 1u);
            EXPECT_EQ(SHORT1FROMMP(init[0].mp1), c.submenu);
        } else {
            EXPECT_TRUE(init.empty());
        }
        // Only the release of the key gets through.
        for (const Received& r : chars)
            EXPECT_TRUE(SHORT1FROMMP(r.mp1) & KC_KEYUP);
    } else {
        EXPECT_TRUE(commands.empty());
        ASSERT_FALSE(chars.empty());
        // The first WM_CHAR must be the press itself; a release alone would mean that the table
        // had taken the key.
        EXPECT_FALSE(SHORT1FROMMP(chars[0].mp1) & KC_KEYUP);
    }
}

// The last four rows are near misses of rows above them: the same key with a modifier missing
// (PlainA, Insert) or one too many (AltShiftA, CtrlF3). They require modifiers to match exactly,
// otherwise the key goes to the client.
INSTANTIATE_TEST_SUITE_P(Keys, AcceleratorTest,
                         ::testing::Values(AcceleratorCase{"F3", VK_F3, 0, 0, cmdExit, fileMenu},
                                           AcceleratorCase{"ShiftInsert", VK_INSERT, 0, HOSTTEST_SHIFT, cmdPaste, editMenu},
                                           AcceleratorCase{"AltA", 0, 'a', HOSTTEST_ALT, cmdFileA, 2},
                                           AcceleratorCase{"AltO", 0, 'o', HOSTTEST_ALT, cmdOpen, fileMenu},
                                           AcceleratorCase{"AltFOverMnemonic", 0, 'f', HOSTTEST_ALT, cmdFont, 0},
                                           AcceleratorCase{"PlainA", 0, 'a', 0, 0, 0},
                                           AcceleratorCase{"AltShiftA", 0, 'a', HOSTTEST_ALT | HOSTTEST_SHIFT, 0, 0},
                                           AcceleratorCase{"Insert", VK_INSERT, 0, 0, 0, 0},
                                           AcceleratorCase{"CtrlF3", VK_F3, 0, HOSTTEST_CTRL, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FrameTest, AcceleratorOfADisabledItemOrSubmenuIsNotDelivered)
{
    HWND menu = menuOf(frame);
    hostTestKey(client, VK_DELETE, 0, HOSTTEST_SHIFT); // Cut starts disabled
    // The submenu is itself an item of the bar, so it is found without a deep search. Paste keeps
    // its own attributes; only the item above it is disabled.
    WinSendMsg(menu, MM_SETITEMATTR, MPFROM2SHORT(editMenu, FALSE), MPFROM2SHORT(MIA_DISABLED, MIA_DISABLED));
    hostTestKey(client, VK_INSERT, 0, HOSTTEST_SHIFT); // Paste is enabled, its submenu is not
    hostTestProcessEvents();
    // Covers both keys at once. The loop below adds that their presses don't reach the client as
    // WM_CHAR either: the table takes the key even when it sends no command.
    EXPECT_TRUE(messagesOf(WM_COMMAND).empty());
    for (const Received& r : messagesOf(WM_CHAR))
        EXPECT_TRUE(SHORT1FROMMP(r.mp1) & KC_KEYUP);

    WinSendMsg(menu, MM_SETITEMATTR, MPFROM2SHORT(editMenu, FALSE), MPFROM2SHORT(MIA_DISABLED, 0));
    hostTestKey(client, VK_INSERT, 0, HOSTTEST_SHIFT);
    hostTestProcessEvents();
    // Exactly one command shows that the two earlier keys were dropped, not held back until the
    // submenu was enabled again.
    ASSERT_EQ(messagesOf(WM_COMMAND).size(), 1u);
    EXPECT_EQ(SHORT1FROMMP(messagesOf(WM_COMMAND)[0].mp1), cmdPaste);
}

// An item the client enables when its submenu is initialised answers its
// key at once, without the menu ever being opened.
TEST_F(FrameTest, AcceleratorLetsTheClientInitialiseTheSubmenuFirst)
{
    // Static so that the lambda below can use it without a capture. It is assigned in a statement
    // of its own because a static's initialiser runs only once, which would keep an old handle if
    // the test were repeated in one process.
    static HWND menu;
    menu = menuOf(frame);
    reaction = [](HWND, ULONG msg, MPARAM mp1, MPARAM, MRESULT* result) {
        if (msg != WM_INITMENU || SHORT1FROMMP(mp1) != editMenu)
            return false;
        // Cut lies inside the submenu, so the search has to be deep. This must take effect before
        // the accelerator decides whether the item is enabled.
        WinSendMsg(menu, MM_SETITEMATTR, MPFROM2SHORT(cmdCut, TRUE), MPFROM2SHORT(MIA_DISABLED, 0));
        *result = 0;
        return true;
    };
    hostTestKey(client, VK_DELETE, 0, HOSTTEST_SHIFT); // Cut starts disabled
    hostTestProcessEvents();
    ASSERT_EQ(messagesOf(WM_COMMAND).size(), 1u);
    EXPECT_EQ(SHORT1FROMMP(messagesOf(WM_COMMAND)[0].mp1), cmdCut);
}

TEST_F(FrameTest, SystemCommandAcceleratorGoesToTheFrameNotTheClient)
{
    hostTestKey(client, VK_F2, 0, 0);
    hostTestProcessEvents();
    EXPECT_TRUE(messagesOf(WM_COMMAND).empty());
    // Neither form of the command may show up in the client's record, and the loop below makes
    // sure the press does not arrive as a plain key instead.
    EXPECT_TRUE(messagesOf(WM_SYSCOMMAND).empty());
    for (const Received& r : messagesOf(WM_CHAR))
        EXPECT_TRUE(SHORT1FROMMP(r.mp1) & KC_KEYUP);
}

struct KeyCase {
    const char* name;
    USHORT vk;
    USHORT character;
    ULONG modifiers;
    // Flags named neither here nor in absentFlags are left open. The Return row, for instance,
    // demands KC_VIRTUALKEY, forbids KC_KEYUP and says nothing about KC_CHAR.
    USHORT flags;       // expected among the flags
    USHORT absentFlags; // expected not among them
    USHORT wantChar;
    USHORT wantVk;
};

class KeyTest : public WindowTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(KeyTest, KeyBecomesCharMessageWithFlagsCharacterAndVirtualKey)
{
    const KeyCase& c = GetParam();
    hostTestKey(client, c.vk, c.character, c.modifiers);
    std::vector<Received> chars = messagesOf(WM_CHAR);
    // One message for the press and one for the release. The keys in this table must not be
    // accelerators, or the press would be missing.
    ASSERT_EQ(chars.size(), 2u);
    USHORT flags = SHORT1FROMMP(chars[0].mp1);
    EXPECT_EQ(flags & c.flags, c.flags) << std::hex << flags;
    EXPECT_EQ(flags & c.absentFlags, 0) << std::hex << flags;
    // mp2 carries the character in its low word and the virtual key in its high word. Both can be
    // set at once: Space gives ' ' together with VK_SPACE.
    EXPECT_EQ(SHORT1FROMMP(chars[0].mp2), c.wantChar);
    EXPECT_EQ(SHORT2FROMMP(chars[0].mp2), c.wantVk);
    // The flags fill the low 16 bits of mp1 and the repeat count is the byte above them, hence the
    // shift and the mask.
    EXPECT_EQ((chars[0].mp1 >> 16) & 0xFF, 1u); // repeat count
    EXPECT_TRUE(SHORT1FROMMP(chars[1].mp1) & KC_KEYUP);
}

// Return and KeypadEnter give the same '\r' and differ only in the virtual key. With Ctrl held,
// the letter is still reported as 'x' and not as a control character; KC_CTRL tells the
// difference.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeyTest,
    ::testing::Values(
        KeyCase{"Space", VK_SPACE, 0, 0, KC_VIRTUALKEY | KC_CHAR, KC_SHIFT | KC_KEYUP, ' ', VK_SPACE},
        KeyCase{"PageDown", VK_PAGEDOWN, 0, 0, KC_VIRTUALKEY, KC_CHAR | KC_KEYUP, 0, VK_PAGEDOWN},
        KeyCase{"ShiftUp", VK_UP, 0, HOSTTEST_SHIFT, KC_VIRTUALKEY | KC_SHIFT, KC_CHAR, 0, VK_UP},
        KeyCase{"Return", VK_NEWLINE, 0, 0, KC_VIRTUALKEY, KC_KEYUP, '\r', VK_NEWLINE},
        KeyCase{"KeypadEnter", VK_ENTER, 0, 0, KC_VIRTUALKEY, KC_KEYUP, '\r', VK_ENTER},
        KeyCase{"Escape", VK_ESC, 0, 0, KC_VIRTUALKEY, KC_KEYUP, 0x1B, VK_ESC},
        KeyCase{"F12", VK_F12, 0, 0, KC_VIRTUALKEY, KC_CHAR, 0, VK_F12},
        KeyCase{"Letter", 0, 'x', 0, KC_CHAR, KC_VIRTUALKEY | KC_ALT, 'x', 0},
        KeyCase{"CtrlLetter", 0, 'x', HOSTTEST_CTRL, KC_CHAR | KC_CTRL, KC_VIRTUALKEY, 'x', 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FrameTest, AutoRepeatedKeyIsMarkedAsPreviouslyDown)
{
    hostTestKeyPress(client, VK_DOWN, 0, 0, false);
    // The second press comes without a release between, marked as a repeat, so it must be the one
    // carrying KC_PREVDOWN.
    hostTestKeyPress(client, VK_DOWN, 0, 0, true);
    hostTestKeyRelease(client, VK_DOWN, 0, 0);
    std::vector<Received> chars = messagesOf(WM_CHAR);
    ASSERT_EQ(chars.size(), 3u);
    EXPECT_FALSE(SHORT1FROMMP(chars[0].mp1) & KC_PREVDOWN);
    EXPECT_TRUE(SHORT1FROMMP(chars[1].mp1) & KC_PREVDOWN);
    EXPECT_TRUE(SHORT1FROMMP(chars[2].mp1) & KC_KEYUP);
}

TEST_F(FrameTest, MouseComesInHostCoordinates)
{
    RECTL rect;
    WinQueryWindowRect(client, &rect);
    hostTestMouse(client, WM_BUTTON1DOWN, 10, 20);
    // The origin is the bottom left corner, so yTop - 1 is the topmost row and 0 the lowest: in a
    // client 300 high they are 299 and 0. Testing both ends would reveal a flip that is off by
    // one.
    hostTestMouse(client, WM_MOUSEMOVE, 11, rect.yTop - 1);
    hostTestMouse(client, WM_BUTTON1UP, 12, 0);
    std::vector<Received> downs = messagesOf(WM_BUTTON1DOWN);
    std::vector<Received> ups = messagesOf(WM_BUTTON1UP);
    ASSERT_EQ(downs.size(), 1u);
    ASSERT_EQ(ups.size(), 1u);
    EXPECT_EQ(downs[0].mp1, MPFROM2SHORT(10, 20));
    EXPECT_EQ(ups[0].mp1, MPFROM2SHORT(12, 0));
    // Other moves may be recorded as well, so the expected position is searched for among all of
    // them instead of being counted.
    bool topSeen = false;
    for (const Received& r : messagesOf(WM_MOUSEMOVE))
        topSeen |= r.mp1 == MPFROM2SHORT(11, USHORT(rect.yTop - 1));
    EXPECT_TRUE(topSeen);
}

TEST_F(FrameTest, CloseBoxAsksTheClientAndTheWindowStaysUntilDestroyed)
{
    reaction = [](HWND, ULONG msg, MPARAM, MPARAM, MRESULT* result) {
        *result = 0;
        return msg == WM_CLOSE; // the user cancelled
    };
    // Sent to the frame, yet it is the client that must be asked, and only once. Since the client
    // answers the message itself, the frame has to be still there for the position query.
    WinSendMsg(frame, WM_CLOSE, 0, 0);
    EXPECT_EQ(messagesOf(WM_CLOSE).size(), 1u);
    SWP swp;
    EXPECT_TRUE(WinQueryWindowPos(frame, &swp));
}

TEST_F(FrameTest, WindowTextAndStringsNeverOverrunTheBuffer)
{
    ASSERT_TRUE(WinSetWindowText(frame, "DUV a.txt b.txt"));
    char text[8];
    std::memset(text, 'Z', sizeof text);
    // A length of 4 leaves room for three characters and the terminator, and the result counts
    // only the characters. The 'Z' that must remain at index 4 shows that nothing was written past
    // the limit.
    EXPECT_EQ(WinQueryWindowText(frame, 4, text), 3);
    EXPECT_STREQ(text, "DUV");
    EXPECT_EQ(text[4], 'Z');
    char title[20];
    EXPECT_EQ(WinLoadString(1, 0, 49, sizeof title, title), 18);
    EXPECT_STREQ(title, "Composite (EDITED)");
    // The limit again includes the terminator: 10 bytes hold the nine letters of "Composite", and
    // the rest of the 18 characters is cut off.
    EXPECT_EQ(WinLoadString(1, 0, 49, 10, title), 9);
    EXPECT_STREQ(title, "Composite");
    // The buffer still holds "Composite" here, so the empty string expected next proves that an
    // unknown id clears it instead of leaving it alone.
    EXPECT_EQ(WinLoadString(1, 0, 77, sizeof title, title), 0);
    EXPECT_STREQ(title, "");
}

TEST_F(FrameTest, HelpInstanceIsARealWindowThatTakesHelpMessages)
{
    HELPINIT init{};
    init.cb = sizeof init;
    init.pszHelpWindowTitle = "DUV Help Window";
    init.pszHelpLibraryName = "duv.hlp";
    HWND help = WinCreateHelpInstance(1, &init);
    ASSERT_NE(help, HWND(0));
    EXPECT_TRUE(WinAssociateHelpInstance(help, frame));
    EXPECT_EQ(WinSendMsg(help, HM_EXT_HELP, 0, 0), MRESULT(0));
    hostTestKey(client, VK_F2, 0, 0); // extended help through the frame
    hostTestProcessEvents();
    EXPECT_TRUE(WinDestroyHelpInstance(help));
    // The handle is dead after the first call, so destroying it again and associating it with the
    // frame must both be refused.
    EXPECT_FALSE(WinDestroyHelpInstance(help));
    EXPECT_FALSE(WinAssociateHelpInstance(help, frame));
}

TEST_F(FrameTest, SystemValuesComeFromTheDisplay)
{
    for (LONG value : {SV_CXVSCROLL, SV_CYHSCROLL, SV_CYTITLEBAR, SV_SCROLLRATE, SV_CXSCREEN, SV_CYSCREEN})
        EXPECT_GT(WinQuerySysValue(HWND_DESKTOP, value), 0) << value;
    EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_CXVSCROLL), WinQuerySysValue(HWND_DESKTOP, SV_CYHSCROLL));
    EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, 9999), 0);
    // An unknown value answers 0, which alone would look like a real measure; the error tells the
    // two apart.
    EXPECT_NE(WinGetLastError(1), 0u);
    EXPECT_NE(WinQuerySysPointer(HWND_DESKTOP, SPTR_WAIT, FALSE), WinQuerySysPointer(HWND_DESKTOP, SPTR_ARROW, FALSE));
    EXPECT_TRUE(WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, SPTR_WAIT, FALSE)));
    // The arrow is set last so that the wait pointer does not stay behind after the test.
    EXPECT_TRUE(WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, SPTR_ARROW, FALSE)));
}

TEST_F(FrameTest, PointerAndWindowPositionsAgreeOnTheDesktop)
{
    // The client-relative pointer is the desktop pointer less both positions.
    SWP clientPos, framePos;
    ASSERT_TRUE(WinQueryWindowPos(client, &clientPos));
    ASSERT_TRUE(WinQueryWindowPos(frame, &framePos));
    hostTestMouse(client, WM_MOUSEMOVE, 30, 40);
    POINTL pointer;
    ASSERT_TRUE(WinQueryPointerPos(HWND_DESKTOP, &pointer));
    // The client's position is relative to the frame and the frame's to the desktop. With the
    // frame at x 100 and the client at x 4 inside it, the desktop pointer would be at 134, and 134
    // - 4 - 100 gives back 30.
    EXPECT_EQ(pointer.x - clientPos.x - framePos.x, 30);
    EXPECT_EQ(pointer.y - clientPos.y - framePos.y, 40);
}

} // namespace
