// Messages: posting from another thread keeps its order, sending returns the
// procedure's answer, WM_QUIT ends the message loop, and a message posted to
// a window that is gone by then is dropped.
#include "window_testing.h"

#include <chrono>
#include <thread>

namespace {

// Lies above WM_USER, the range left to applications, so counting it in the fixture's record is
// not upset by the system's own messages.
constexpr ULONG WM_PING = WM_USER + 7;

using QueueTest = WindowTest;

// The worker is joined before any event is processed, so all 200 posts wait in the queue together
// and the order seen is the queue's own. The two parameters run against each other (post 3 carries
// 3 and 197), so swapped or mixed-up values show as well as lost order.
TEST_F(QueueTest, PostsFromAnotherThreadArriveInOrder)
{
    constexpr int count = 200;
    std::thread worker([this] {
        for (int i = 0; i < count; ++i)
            WinPostMsg(client, WM_PING, MPARAM(i), MPARAM(count - i));
    });
    worker.join();
    hostTestProcessEvents();
    std::vector<Received> pings = messagesOf(WM_PING);
    // Stops here on a wrong count, since the loop below indexes up to count.
    ASSERT_EQ(pings.size(), size_t(count));
    for (int i = 0; i < count; ++i) {
        EXPECT_EQ(pings[size_t(i)].hwnd, client);
        EXPECT_EQ(pings[size_t(i)].mp1, MPARAM(i));
        EXPECT_EQ(pings[size_t(i)].mp2, MPARAM(count - i));
    }
}

TEST_F(QueueTest, PostReturnsAtOnceAndSendCallsTheProcedure)
{
    // The answer travels back through result: the send below passes 14 and must get 42.
    reaction = [](HWND, ULONG msg, MPARAM mp1, MPARAM, MRESULT* result) {
        if (msg != WM_PING)
            return false;
        *result = mp1 * 3;
        return true;
    };
    ASSERT_TRUE(WinPostMsg(client, WM_PING, 5, 0));
    EXPECT_TRUE(messagesOf(WM_PING).empty());
    // The send overtakes the post still in the queue: one ping is recorded now, the posted one
    // only once events are processed.
    EXPECT_EQ(WinSendMsg(client, WM_PING, 14, 0), MRESULT(42));
    EXPECT_EQ(messagesOf(WM_PING).size(), 1u);
    hostTestProcessEvents();
    EXPECT_EQ(messagesOf(WM_PING).size(), 2u);
}

TEST_F(QueueTest, MessagesToUnknownWindowsFail)
{
    EXPECT_FALSE(WinPostMsg(0xDEAD, WM_PING, 0, 0));
    EXPECT_EQ(WinSendMsg(0xDEAD, WM_PING, 0, 0), MRESULT(0));
    // Zero is also a valid answer from a procedure, so the error code is what tells the failure
    // apart.
    EXPECT_NE(WinGetLastError(1), 0u);
}

TEST_F(QueueTest, PostToAWindowDestroyedMeanwhileIsDropped)
{
    HWND other = makeClient(50, 40);
    // Drops what creating the window recorded.
    received.clear();
    ASSERT_TRUE(WinPostMsg(other, WM_PING, 1, 0));
    // Queued behind the doomed message, to show that dropping that one does not hold up the rest.
    ASSERT_TRUE(WinPostMsg(client, WM_PING, 2, 0));
    WinDestroyWindow(other);
    extra.clear();
    hostTestProcessEvents();
    std::vector<Received> pings = messagesOf(WM_PING);
    ASSERT_EQ(pings.size(), 1u);
    EXPECT_EQ(pings[0].hwnd, client);
}

TEST_F(QueueTest, CloseEndsTheMessageLoopAfterEarlierPosts)
{
    // The default WM_CLOSE handling posts WM_QUIT behind what is already queued.
    WinPostMsg(client, WM_PING, 1, 0);
    WinPostMsg(client, WM_CLOSE, 0, 0);
    QMSG qmsg{};
    // A single call suffices: WinGetMsg delivers the ping and the close to the procedure itself
    // and returns only with WM_QUIT.
    EXPECT_FALSE(WinGetMsg(1, &qmsg, 0, 0, 0));
    EXPECT_EQ(qmsg.msg, WM_QUIT);
    EXPECT_EQ(messagesOf(WM_PING).size(), 1u);
    EXPECT_EQ(messagesOf(WM_CLOSE).size(), 1u);
}

TEST_F(QueueTest, QuitPostedFromTheWorkerEndsTheLoop)
{
    // Posted to no window, and joined only after the loop ends, so the quit may come before or
    // during the wait.
    std::thread worker([] { WinPostMsg(0, WM_QUIT, 0, 0); });
    QMSG qmsg{};
    EXPECT_FALSE(WinGetMsg(1, &qmsg, 0, 0, 0));
    worker.join();
    EXPECT_EQ(qmsg.msg, WM_QUIT);
}

TEST_F(QueueTest, TimerSendsItsIdUntilStopped)
{
    ASSERT_EQ(WinStartTimer(1, client, 32766, 1), 32766u);
    QMSG qmsg{};
    reaction = [](HWND hwnd, ULONG msg, MPARAM mp1, MPARAM, MRESULT*) {
        // Equality posts the quit once; further ticks may still arrive before it is taken, hence
        // "at least two" below.
        if (msg == WM_TIMER && messagesOf(WM_TIMER).size() == 2)
            WinPostMsg(hwnd, WM_QUIT, 0, 0);
        return false;
    };
    WinGetMsg(1, &qmsg, 0, 0, 0);
    std::vector<Received> ticks = messagesOf(WM_TIMER);
    ASSERT_GE(ticks.size(), 2u);
    EXPECT_EQ(ticks[0].mp1, MPARAM(32766));
    EXPECT_TRUE(WinStopTimer(1, client, 32766));
    EXPECT_FALSE(WinStopTimer(1, client, 32766));
}

// On the test's clock a timer ticks only when the test gives it a tick, and
// the tick comes as the real clock's would; a stopped timer gets none.
TEST_F(QueueTest, HeldTimerTicksOnlyWhenGivenATick)
{
    // The destructor lets the timers go even when an ASSERT leaves the test early, so later tests
    // have the real clock.
    struct Held {
        Held() { hostTestHoldTimers(TRUE); }
        ~Held() { hostTestHoldTimers(FALSE); }
    } held;
    ASSERT_EQ(WinStartTimer(1, client, 32766, 1), 32766u);
    EXPECT_EQ(hostTestTimerPeriod(client, 32766), 1u);
    // With a period of 1 ms, 50 ms would be ample for the real clock to tick.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(50);
    while (std::chrono::steady_clock::now() < until)
        hostTestProcessEvents();
    EXPECT_TRUE(messagesOf(WM_TIMER).empty()) << "the real clock ticked";
    EXPECT_TRUE(hostTestTimerTick(client, 32766));
    // No events are processed in between: the given tick reaches the procedure before the call
    // returns.
    ASSERT_EQ(messagesOf(WM_TIMER).size(), 1u);
    EXPECT_EQ(messagesOf(WM_TIMER)[0].mp1, MPARAM(32766));
    EXPECT_TRUE(WinStopTimer(1, client, 32766));
    EXPECT_EQ(hostTestTimerPeriod(client, 32766), 0u);
    EXPECT_FALSE(hostTestTimerTick(client, 32766));
    EXPECT_EQ(messagesOf(WM_TIMER).size(), 1u);
}

} // namespace
