// The desktop session's request to save state (as at logout) reaches the
// client of every main window as WM_SAVEAPPLICATION, sent at once, since the
// session may end the process as soon as the request returns.
#include "window_testing.h"

#include <algorithm>
#include <csignal>

namespace {

class SessionTest : public WindowTest {};

TEST_F(SessionTest, SaveRequestIsSentToTheClientOfEveryFrame)
{
    ULONG flags = FCF_STANDARD;
    HWND secondClient = 0;
    HWND second = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &flags, testClass, "", 0, 0, testResources,
                                     &secondClient);
    ASSERT_NE(second, HWND(0));
    extra.push_back(second);
    HWND loose = makeClient(40, 30); // a client-class window outside any frame
    hostTestProcessEvents();
    received.clear();

    hostTestSessionSave();
    // No event has run: the messages were sent, not posted.
    std::vector<Received> saves = messagesOf(WM_SAVEAPPLICATION);
    ASSERT_EQ(saves.size(), 2u);
    std::vector<HWND> targets{saves[0].hwnd, saves[1].hwnd};
    EXPECT_NE(std::find(targets.begin(), targets.end(), client), targets.end());
    EXPECT_NE(std::find(targets.begin(), targets.end(), secondClient), targets.end());
    EXPECT_EQ(std::find(targets.begin(), targets.end(), loose), targets.end());
    EXPECT_EQ(saves[0].mp1, MPARAM(0));
    EXPECT_EQ(saves[0].mp2, MPARAM(0));

    // Nothing else follows from it.
    hostTestProcessEvents();
    EXPECT_EQ(messagesOf(WM_SAVEAPPLICATION).size(), 2u);
    EXPECT_TRUE(messagesOf(WM_CLOSE).empty());
}

// A signal to end is a close without questions: the clients are asked to
// save, and the message loop ends; no WM_CLOSE, which would ask.
TEST_F(SessionTest, EndingSignalsSaveAndEndTheLoop)
{
    ASSERT_TRUE(hostCloseOnSignals());
    for (int number : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(number);
        hostTestProcessEvents();
        received.clear();
        ASSERT_EQ(raise(number), 0);
        QMSG message;
        EXPECT_FALSE(WinGetMsg(1, &message, 0, 0, 0));
        EXPECT_EQ(message.msg, WM_QUIT);
        EXPECT_EQ(messagesOf(WM_SAVEAPPLICATION).size(), 1u);
        EXPECT_TRUE(messagesOf(WM_CLOSE).empty());
    }
}

} // namespace
