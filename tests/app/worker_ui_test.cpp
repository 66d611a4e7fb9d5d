// The window stays usable while a comparison runs on the real worker thread:
// with the job held in its middle, the user switches views, the window
// paints and the Edit menu opens; once the job goes on, its results arrive
// as a message and the window takes them over.
#include "apptest.h"

#include "commands/commands.h"
#include "engine/linetable.h"
#include "engine/loading.h"
#include "engine/worker.h"
#include "resources/resources.h"
#include "host/window/hosttest.h"
#include "shell/main.h"
#include "shell/settings.h"
#include "viewer/layout.h"
#include "viewer/navigation.h"

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>

namespace {

std::atomic<bool> holdJob;
std::atomic<bool> jobHeld;
HEV workerEnded;

// On the worker thread: stops the job after pairing until released.
void holdAfterPairing(CancelPoint point)
{
    if (point != AFTER_PAIRING)
        return;
    jobHeld = true;
    while (holdJob)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void workerThenSignal(ULONG)
{
    comparisonWorker(0);
    DosPostEventSem(workerEnded);
}

// Pumps the window's messages until done() holds or ten seconds pass.
template <typename Done> bool pumpUntil(Done done)
{
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > limit)
            return false;
        pumpEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

std::string titleOf(HWND window)
{
    char text[512] = {};
    WinQueryWindowText(window, sizeof text, text);
    return text;
}

class WorkerUiTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        ASSERT_EQ(DosCreateEventSem(nullptr, &workerEnded, 0, FALSE), NO_ERROR);
        postResult = postComparisonResult;
        cancellationHook = holdAfterPairing;
    }
    void TearDown() override
    {
        holdJob = false;
        requestWork(QUIT);
        EXPECT_EQ(DosWaitEventSem(workerEnded, 10000), NO_ERROR) << "the worker did not end";
        if (worker != 0) {
            EXPECT_EQ(DosWaitThread(&worker, DCWW_WAIT), NO_ERROR);
        }
        cancellationHook = nullptr;
        postResult = nullptr;
        MainWindowTest::TearDown();
    }
    TID worker = 0; // the worker thread a test starts, joined at the end
};

TEST_F(WorkerUiTest, WindowAnswersWhileTheWorkerCompares)
{
    std::string a, b;
    for (int i = 0; i < 2000; ++i) {
        a += "line " + std::to_string(i) + "\n";
        b += (i % 7 == 0 ? "changed " : "line ") + std::to_string(i) + "\n";
    }
    std::strcpy(pathA, writeFile("a.txt", a).c_str());
    std::strcpy(pathB, writeFile("b.txt", b).c_str());

    holdJob = true;
    jobHeld = false;
    startComparison(RELOAD);
    ASSERT_EQ(DosCreateThread(&worker, workerThenSignal, 0, 0, workerStackSize), NO_ERROR);
    ASSERT_TRUE(pumpUntil([] { return jobHeld.load(); }));

    // The job is in the middle: the window switches views, paints and opens
    // the Edit menu without waiting for it, and keeps off the LineTable.
    WinSendMsg(clientWindow, WM_COMMAND, MPFROMSHORT(IDM_FILE_A), MPFROM2SHORT(CMDSRC_MENU, FALSE));
    pumpEvents();
    EXPECT_EQ(currentView, 0);
    EXPECT_EQ(titleOf(titleStrip), std::string(pathA));
    WinInvalidateRect(clientWindow, nullptr, TRUE);
    WinUpdateWindow(clientWindow);
    WinSendMsg(clientWindow, WM_INITMENU, MPFROMSHORT(IDM_EDIT), 0);
    pumpEvents();
    EXPECT_EQ(resultsAvailable, 0);
    EXPECT_TRUE(jobHeld);

    holdJob = false;
    ASSERT_TRUE(pumpUntil([] { return resultsAvailable == 1; })) << "the results never arrived";
    EXPECT_EQ(lineCount[0], 2000);
    EXPECT_EQ(lineCount[1], 2000);
    EXPECT_EQ(currentView, 0);
    EXPECT_EQ(livePosition.topLine, 1);
    EXPECT_EQ(titleOf(frameWindow), "DUV " + std::string(pathA) + " " + std::string(pathB));
}

} // namespace
