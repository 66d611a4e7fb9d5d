// Dialogs from templates and message boxes, driven from inside their modal
// loops: Esc cancels with 0, WinDismissDlg's value comes back, Enter presses
// the default button, focus starts at the first tab stop, controls stand
// where their dialog units put them, and message boxes answer by script or
// by key.
#include "window_testing.h"

#include <cstring>
#include <string>

namespace {

using DialogTest = WindowTest;

// Registers a function to run inside the modal loop and then opens the test dialog, returning the
// value it ends with. The order matters: WinDlgBox does not return until the dialog is dismissed,
// so whatever ends it must be in place beforehand, and the message box tests follow the same
// pattern unless an answer is scripted. These functions are lambdas passed as plain function
// pointers and so capture nothing; what they share with the test goes through static or namespace
// variables. Messages seen by the dialog procedure are checked afterwards in the received list.
ULONG runDialog(void (*inside)(HWND))
{
    hostTestOnModal(inside);
    return WinDlgBox(HWND_DESKTOP, HWND_DESKTOP, recordingDlgProc, 0, testDialog, nullptr);
}

TEST_F(DialogTest, EscapeCancelsWithZero)
{
    ULONG result = runDialog([](HWND dialog) { hostTestKey(0, VK_ESC, 0, 0); });
    EXPECT_EQ(result, 0u);
    ASSERT_FALSE(messagesOf(WM_INITDLG).empty());
    std::vector<Received> commands = messagesOf(WM_COMMAND);
    ASSERT_EQ(commands.size(), 1u);
    // Esc reaches the dialog procedure as an ordinary WM_COMMAND with DID_CANCEL, the same route a
    // Cancel button would take.
    EXPECT_EQ(SHORT1FROMMP(commands[0].mp1), DID_CANCEL);
}

TEST_F(DialogTest, DismissValueIsTheResult)
{
    ULONG result = runDialog([](HWND dialog) { WinDismissDlg(dialog, 7); });
    EXPECT_EQ(result, 7u);
}

TEST_F(DialogTest, CloseBoxCancels)
{
    ULONG result = runDialog([](HWND dialog) { WinSendMsg(dialog, WM_CLOSE, 0, 0); });
    EXPECT_EQ(result, 0u);
}

TEST_F(DialogTest, CancelButtonAndEnterOnTheDefaultButton)
{
    EXPECT_EQ(runDialog([](HWND dialog) { WinSendDlgItemMsg(dialog, cancelButton, BM_CLICK, 0, 0); }), 0u);
    // Enter in an entry field goes on to the dialog, which presses the default button.
    received.clear();
    EXPECT_EQ(runDialog([](HWND dialog) { hostTestKey(WinWindowFromID(dialog, entryB), VK_NEWLINE, 0, 0); }), 1u);
    // The one command carries the button's id and not the entry field's, so the dialog procedure
    // can't tell Enter from a click by the id.
    std::vector<Received> commands = messagesOf(WM_COMMAND);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(SHORT1FROMMP(commands[0].mp1), okButton);
}

HWND focusAtStart = 0;

TEST_F(DialogTest, FocusStartsAtTheFirstTabStopWhichHearsOfIt)
{
    // Reset first, so that the check after the dialog also proves the function inside the loop
    // ran.
    focusAtStart = 0;
    runDialog([](HWND dialog) {
        hostTestProcessEvents();
        focusAtStart = WinQueryFocus(HWND_DESKTOP);
        EXPECT_EQ(focusAtStart, WinWindowFromID(dialog, entryA));
        WinDismissDlg(dialog, 0);
    });
    ASSERT_NE(focusAtStart, HWND(0));
    bool told = false;
    // Looks through all control notifications, since the focus message need not be the first or
    // the only one.
    for (const Received& r : messagesOf(WM_CONTROL))
        told |= SHORT1FROMMP(r.mp1) == entryA && SHORT2FROMMP(r.mp1) == EN_SETFOCUS;
    EXPECT_TRUE(told);
}

TEST_F(DialogTest, ItemsStandWhereTheirDialogUnitsPutThem)
{
    runDialog([](HWND dialog) {
        SWP field, list, button;
        ASSERT_TRUE(WinQueryWindowPos(WinWindowFromID(dialog, entryA), &field));
        ASSERT_TRUE(WinQueryWindowPos(WinWindowFromID(dialog, filesList), &list));
        ASSERT_TRUE(WinQueryWindowPos(WinWindowFromID(dialog, okButton), &button));
        // Bottom-left origin: the list (y 32, 120 high) lies above the buttons
        // (y 8) and below the field (y 184); x grows the same way in both.
        EXPECT_GT(list.y, button.y + button.cy - 1);
        // In dialog units the list ends at 32 + 120 = 152, below the field's 184. The - 1 lets
        // edges that just touch pass after conversion to pixels.
        EXPECT_GT(field.y, list.y + list.cy - 1);
        EXPECT_LT(list.x, field.x);
        EXPECT_GT(list.cy, list.cx); // 80 x 120 units
        char text[16];
        // The tilde that marks the mnemonic is part of the text and is counted: "~Open" gives 5.
        EXPECT_EQ(WinQueryDlgItemText(dialog, okButton, sizeof text, text), 5);
        EXPECT_STREQ(text, "~Open");
        EXPECT_TRUE(WinSetDlgItemText(dialog, entryA, "a.txt"));
        EXPECT_EQ(WinQueryDlgItemText(dialog, entryA, sizeof text, text), 5);
        // No item has id 999: the answer is 0 and the buffer is emptied, where it would otherwise
        // still hold "a.txt" from the query before.
        EXPECT_EQ(WinQueryDlgItemText(dialog, 999, sizeof text, text), 0);
        EXPECT_STREQ(text, "");
        WinDismissDlg(dialog, 0);
    });
}

TEST_F(DialogTest, PostedMessagesAreDispatchedInsideTheModalLoop)
{
    // Static, because the lambda captures nothing and still needs the client's handle.
    static HWND target;
    target = client;
    ULONG result = runDialog([](HWND dialog) {
        // Posted ahead of the command that ends the dialog, so it is due for dispatch while the
        // modal loop still runs, and it goes to a window other than the dialog.
        WinPostMsg(target, WM_USER + 3, 0, 0);
        WinPostMsg(dialog, WM_COMMAND, DID_OK, MPFROM2SHORT(CMDSRC_OTHER, FALSE));
    });
    EXPECT_EQ(result, 1u);
    EXPECT_EQ(messagesOf(WM_USER + 3).size(), 1u);
}

TEST_F(DialogTest, UnknownTemplateFails)
{
    // No template has the id 4242, so the call returns DID_ERROR at once and leaves an error code
    // to query.
    EXPECT_EQ(WinDlgBox(HWND_DESKTOP, frame, recordingDlgProc, 0, 4242, nullptr), DID_ERROR);
    EXPECT_NE(WinGetLastError(1), 0u);
}

TEST_F(DialogTest, ScriptedMessageBoxAnswersQueueUpAndAreRecorded)
{
    // Answers are used in the order they were queued: the first box takes MBID_NO, the second
    // MBID_CANCEL. The second has only an OK button, so a scripted answer is not checked against
    // the buttons.
    hostTestScriptAnswer(MBID_NO);
    hostTestScriptAnswer(MBID_CANCEL);
    EXPECT_EQ(WinMessageBox(HWND_DESKTOP, frame, "Do you want to save?", "Exit DUV", 170,
                            MB_YESNOCANCEL | MB_ICONQUESTION | MB_HELP),
              MBID_NO);
    char text[64];
    ULONG style = 0, id = 0;
    hostTestLastMessageBox(text, sizeof text, &style, &id);
    EXPECT_STREQ(text, "Do you want to save?");
    EXPECT_EQ(style, MB_YESNOCANCEL | MB_ICONQUESTION | MB_HELP);
    EXPECT_EQ(id, 170u);
    EXPECT_EQ(WinMessageBox(HWND_DESKTOP, 0, "x", "Problem", 201, MB_OK), MBID_CANCEL);
}

TEST_F(DialogTest, FrameAcceleratorsDoNotReachIntoItsMessageBoxes)
{
    // If F3 got through to the frame, its table would turn it into a command. Esc then closes the
    // box, which has a Cancel button.
    hostTestOnModal([](HWND) {
        hostTestKey(0, VK_F3, 0, 0); // Exit in the frame's table
        hostTestKey(0, VK_ESC, 0, 0);
    });
    EXPECT_EQ(WinMessageBox(HWND_DESKTOP, frame, "Sure?", "Title", 180, MB_YESNOCANCEL), MBID_CANCEL);
    // A command from the accelerator table could still be waiting in the queue, so events are
    // processed before the list is checked.
    hostTestProcessEvents();
    EXPECT_TRUE(messagesOf(WM_COMMAND).empty());
}

TEST_F(DialogTest, HelpButtonKeepsTheBoxOpen)
{
    hostTestOnModal([](HWND) {
        EXPECT_TRUE(hostTestClickModalButton("Help"));
        hostTestProcessEvents();
        // This click can succeed only if the box is still open after Help, and it supplies the
        // answer the test expects.
        EXPECT_TRUE(hostTestClickModalButton("No"));
    });
    EXPECT_EQ(WinMessageBox(HWND_DESKTOP, frame, "Overwrite?", "Refresh Composite", 180,
                            MB_YESNO | MB_ICONEXCLAMATION | MB_HELP),
              MBID_NO);
}

// One message box with two keys to press in turn. The second key tells whether the first was
// ignored: in EscWithoutCancelDoesNothing Esc leaves the box open and Enter then answers MBID_YES.
struct BoxCase {
    const char* name;
    ULONG style;
    USHORT firstKey;  // pressed first
    USHORT secondKey; // pressed if the box is still there
    ULONG answer;
};

class MessageBoxTest : public WindowTest, public ::testing::WithParamInterface<BoxCase> {};

// Carries the current row to the function inside the modal loop, which can't capture it; set
// before the box opens.
const BoxCase* currentBox = nullptr;

TEST_P(MessageBoxTest, KeysAnswerTheBox)
{
    currentBox = &GetParam();
    hostTestOnModal([](HWND) {
        hostTestKey(0, currentBox->firstKey, 0, 0);
        // Lets a box that the first key answered finish closing before the second key is sent.
        hostTestProcessEvents();
        hostTestKey(0, currentBox->secondKey, 0, 0);
    });
    EXPECT_EQ(WinMessageBox(HWND_DESKTOP, frame, "Question?", "Title", 180, GetParam().style), GetParam().answer);
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, MessageBoxTest,
    ::testing::Values(BoxCase{"EscCancels", MB_YESNOCANCEL | MB_ICONQUESTION | MB_HELP, VK_ESC, VK_NEWLINE, MBID_CANCEL},
                      BoxCase{"EscWithoutCancelDoesNothing", MB_YESNO | MB_ICONEXCLAMATION | MB_HELP, VK_ESC,
                              VK_NEWLINE, MBID_YES},
                      BoxCase{"EscInAnOkBox", MB_OK | MB_ICONEXCLAMATION, VK_ESC, VK_ESC, MBID_OK}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
