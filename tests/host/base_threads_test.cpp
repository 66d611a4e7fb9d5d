// Threads and event semaphores: a thread runs its entry on the stack it
// asked for, can end itself early and can be waited for once; an event stays
// posted until reset and wakes a thread that waits for it.
#include "base_testing.h"
#include "host/base/base.h"

#include <pthread.h>
#include <sched.h>

#include <atomic>
#include <cerrno>
#include <climits>

namespace {

using ThreadsTest = BaseTest;

// What a test thread saw, reported back through an event.
struct Report {
    HEV done = nullptr;
    std::atomic<ULONG> argument{0};
    std::atomic<size_t> stackSize{0};
    std::atomic<bool> joinable{false};
    std::atomic<bool> pastExit{false};
};
Report report;

void recordThread(ULONG argument) {
    report.argument = argument;
    pthread_attr_t attributes;
    if (pthread_getattr_np(pthread_self(), &attributes) == 0) {
        size_t size = 0;
        int state = 0;
        pthread_attr_getstacksize(&attributes, &size);
        pthread_attr_getdetachstate(&attributes, &state);
        report.stackSize = size;
        report.joinable = state == PTHREAD_CREATE_JOINABLE;
        pthread_attr_destroy(&attributes);
    }
    DosPostEventSem(report.done);
}

// Posts from its destructor, which runs as DosExit unwinds the thread: the
// post then comes after DosExit and before anything that follows it.
struct PostWhenUnwound {
    ~PostWhenUnwound() { DosPostEventSem(report.done); }
};

void exitingThread(ULONG) {
    PostWhenUnwound post;
    DosExit(EXIT_THREAD, 0);
    report.pastExit = true;
}

class ThreadRun : public ThreadsTest {
protected:
    void SetUp() override { ASSERT_EQ(DosCreateEventSem(nullptr, &report.done, 0, 0), NO_ERROR); }
    void TearDown() override {
        ThreadsTest::TearDown();
        DosCloseEventSem(report.done);
    }
};

TEST_F(ThreadRun, RunsOnTheStackSizeAskedFor) {
    struct Case {
        ULONG asked;
        size_t atLeast;
    } cases[] = {
        {256 * 1024, 256 * 1024},
        {256 * 1024 + 1, 256 * 1024 + pageSize}, // rounded up to whole pages
        {8192, PTHREAD_STACK_MIN},               // below the system's minimum
    };
    for (const Case& c : cases) {
        TID tid = 0;
        ASSERT_EQ(DosCreateThread(&tid, recordThread, c.asked, 0, c.asked), NO_ERROR);
        EXPECT_GE(tid, 2u);
        ASSERT_EQ(DosWaitEventSem(report.done, SEM_INDEFINITE_WAIT), NO_ERROR);
        ULONG posts = 0;
        DosResetEventSem(report.done, &posts);
        EXPECT_EQ(report.argument, c.asked);
        EXPECT_TRUE(report.joinable);
        // The system may add a guard page, but never gives less than asked.
        EXPECT_GE(report.stackSize, c.atLeast) << c.asked;
        EXPECT_LT(report.stackSize, c.atLeast + 64 * 1024) << c.asked;
        EXPECT_EQ(DosWaitThread(&tid, DCWW_WAIT), NO_ERROR);
    }
}

// Holds the thread until released, then marks that it went on to its end.
std::atomic<bool> releaseHeld;
std::atomic<bool> heldEnded;
void heldThread(ULONG) {
    DosPostEventSem(report.done);
    while (!releaseHeld)
        sched_yield();
    heldEnded = true;
}

TEST_F(ThreadRun, WaitReturnsOnlyAfterTheThreadEndedAndOnlyOnce) {
    releaseHeld = false;
    heldEnded = false;
    TID tid = 0;
    ASSERT_EQ(DosCreateThread(&tid, heldThread, 0, 0, 65536), NO_ERROR);
    ASSERT_EQ(DosWaitEventSem(report.done, SEM_INDEFINITE_WAIT), NO_ERROR);
    releaseHeld = true;
    ASSERT_EQ(DosWaitThread(&tid, DCWW_WAIT), NO_ERROR);
    EXPECT_TRUE(heldEnded);
    EXPECT_EQ(DosWaitThread(&tid, DCWW_WAIT), ERROR_INVALID_THREADID) << "waited for twice";
    TID never = 1;
    EXPECT_EQ(DosWaitThread(&never, DCWW_WAIT), ERROR_INVALID_THREADID);
    EXPECT_EQ(DosWaitThread(nullptr, DCWW_WAIT), ERROR_INVALID_PARAMETER);
}

TEST_F(ThreadRun, DosExitEndsTheCallingThreadOnly) {
    TID tid = 0;
    ASSERT_EQ(DosCreateThread(&tid, exitingThread, 0, 0, 65536), NO_ERROR);
    ASSERT_EQ(DosWaitThread(&tid, DCWW_WAIT), NO_ERROR);
    EXPECT_EQ(DosWaitEventSem(report.done, 0), NO_ERROR);
    EXPECT_FALSE(report.pastExit);
}

int failingPthreadCreate(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*) {
    return EAGAIN;
}

TEST_F(ThreadsTest, FailedCreationIsReported) {
    ASSERT_TRUE(hostSetSyscall("pthread_create", failingPthreadCreate));
    TID tid = 0;
    EXPECT_EQ(DosCreateThread(&tid, recordThread, 0, 0, 65536), APIRET(EAGAIN));
    EXPECT_EQ(tid, 0u);
    hostResetSyscalls();
    EXPECT_EQ(DosCreateThread(&tid, nullptr, 0, 0, 65536), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(DosCreateThread(&tid, recordThread, 0, 1, 65536), ERROR_INVALID_PARAMETER)
        << "threads cannot start suspended";
}

using EventsTest = ThreadsTest;

TEST_F(EventsTest, StaysPostedUntilReset) {
    HEV event = nullptr;
    ASSERT_EQ(DosCreateEventSem(nullptr, &event, 0, 0), NO_ERROR);
    EXPECT_EQ(DosWaitEventSem(event, SEM_IMMEDIATE_RETURN), ERROR_TIMEOUT) << "created posted";
    EXPECT_EQ(DosWaitEventSem(event, 20), ERROR_TIMEOUT);

    ASSERT_EQ(DosPostEventSem(event), NO_ERROR);
    ASSERT_EQ(DosPostEventSem(event), NO_ERROR);
    EXPECT_EQ(DosWaitEventSem(event, 0), NO_ERROR);
    EXPECT_EQ(DosWaitEventSem(event, SEM_INDEFINITE_WAIT), NO_ERROR) << "a wait consumed the post";

    ULONG posts = 0;
    ASSERT_EQ(DosResetEventSem(event, &posts), NO_ERROR);
    EXPECT_EQ(posts, 2u);
    EXPECT_EQ(DosWaitEventSem(event, 0), ERROR_TIMEOUT);
    ASSERT_EQ(DosResetEventSem(event, &posts), NO_ERROR);
    EXPECT_EQ(posts, 0u);
    EXPECT_EQ(DosCloseEventSem(event), NO_ERROR);

    ASSERT_EQ(DosCreateEventSem(nullptr, &event, 0, 1), NO_ERROR);
    EXPECT_EQ(DosWaitEventSem(event, 0), NO_ERROR) << "created reset though asked posted";
    EXPECT_EQ(DosCloseEventSem(event), NO_ERROR);
    EXPECT_EQ(DosCreateEventSem("\\SEM32\\NAMED", &event, 0, 0), ERROR_INVALID_PARAMETER);
}

HEV sleeperEvent;
HEV sleeperAwake;
void sleeper(ULONG) {
    DosWaitEventSem(sleeperEvent, SEM_INDEFINITE_WAIT);
    DosPostEventSem(sleeperAwake);
}

TEST_F(EventsTest, PostWakesAThreadWaitingWithoutLimit) {
    ASSERT_EQ(DosCreateEventSem(nullptr, &sleeperEvent, 0, 0), NO_ERROR);
    ASSERT_EQ(DosCreateEventSem(nullptr, &sleeperAwake, 0, 0), NO_ERROR);
    TID tid = 0;
    ASSERT_EQ(DosCreateThread(&tid, sleeper, 0, 0, 65536), NO_ERROR);
    EXPECT_EQ(DosWaitEventSem(sleeperAwake, 0), ERROR_TIMEOUT) << "woke before the post";
    ASSERT_EQ(DosPostEventSem(sleeperEvent), NO_ERROR);
    EXPECT_EQ(DosWaitEventSem(sleeperAwake, SEM_INDEFINITE_WAIT), NO_ERROR);
    // The sleeper has left its wait, so its event may go.
    EXPECT_EQ(DosCloseEventSem(sleeperEvent), NO_ERROR);
    EXPECT_EQ(DosCloseEventSem(sleeperAwake), NO_ERROR);
}

TEST_F(EventsTest, TimedWaitEndsWhenPostedMeanwhile) {
    ASSERT_EQ(DosCreateEventSem(nullptr, &sleeperEvent, 0, 0), NO_ERROR);
    ASSERT_EQ(DosCreateEventSem(nullptr, &sleeperAwake, 0, 0), NO_ERROR);
    TID tid = 0;
    ASSERT_EQ(DosCreateThread(&tid, sleeper, 0, 0, 65536), NO_ERROR);
    ASSERT_EQ(DosPostEventSem(sleeperEvent), NO_ERROR);
    // A limit far beyond any scheduling delay: only a lost wake-up runs it out.
    EXPECT_EQ(DosWaitEventSem(sleeperAwake, 60000), NO_ERROR);
    EXPECT_EQ(DosCloseEventSem(sleeperEvent), NO_ERROR);
    EXPECT_EQ(DosCloseEventSem(sleeperAwake), NO_ERROR);
}

TEST_F(EventsTest, NullHandleIsRefused) {
    ULONG posts = 0;
    EXPECT_EQ(DosPostEventSem(nullptr), ERROR_INVALID_HANDLE);
    EXPECT_EQ(DosResetEventSem(nullptr, &posts), ERROR_INVALID_HANDLE);
    EXPECT_EQ(DosWaitEventSem(nullptr, 0), ERROR_INVALID_HANDLE);
    EXPECT_EQ(DosCloseEventSem(nullptr), ERROR_INVALID_HANDLE);
}

} // namespace
