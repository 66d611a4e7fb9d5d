// Whole runs of the program: those that end before the main window opens
// (the Open Files dialog at start-up, what it starts from, and that
// cancelling it ends the program with 0 and leaves the stored settings
// alone), an exit while a comparison is held in its middle, which waits for
// the worker before the layer goes, and the first comparison's answer and
// the report of its pairing when they come before the main window exists. Each test is a process of its own
// under CTest, since a run takes the layer down.
#include "apptest.h"

#include "commands/commands.h"
#include "commands/handover.h"
#include "engine/linetable.h"
#include "engine/loading.h"
#include "engine/worker.h"
#include "resources/resources.h"
#include "shell/handles.h"
#include "shell/main.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// The worker starts on the first comparison before the main window is made.
std::vector<std::pair<ULONG, MPARAM>> answers;
PFNWP clientProcedure = nullptr;

MRESULT recordAnswers(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    if (msg == WM_COMPARE_DONE || msg == WM_COMPARE_FAILED || msg == WM_PAIRING_DONE) {
        answers.emplace_back(msg, mp1);
        return 0;
    }
    return clientProcedure(hwnd, msg, mp1, mp2);
}

class EarlyAnswerTest : public AppTest {};

TEST_F(EarlyAnswerTest, AnAnswerBeforeTheWindowWaitsForItAndComesOnce)
{
    postComparisonResult(JOB_DONE, 7);
    postComparisonPairing(7);
    ASSERT_TRUE(createMainWindow());
    clientProcedure = WinSubclassWindow(clientWindow, recordAnswers);
    pumpEvents();
    postComparisonResult(JOB_FAILED, 8);
    postComparisonPairing(8);
    pumpEvents();
    // The pairing reported after its answer never comes before it.
    const std::vector<std::pair<ULONG, MPARAM>> expected{
        {WM_COMPARE_DONE, 7}, {WM_PAIRING_DONE, 7}, {WM_COMPARE_FAILED, 8}, {WM_PAIRING_DONE, 8}};
    EXPECT_EQ(answers, expected);
    WinDestroyWindow(frameWindow);
    frameWindow = clientWindow = NULLHANDLE;
    pumpEvents();
}

class StartupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        freshTestState(folder);
        forgetMessages();
        char here[4096];
        ASSERT_NE(getcwd(here, sizeof here), nullptr);
        previousDirectory = here;
        ASSERT_EQ(chdir(folder.c_str()), 0);
        scratch.file("a.txt", "a\n");
    }
    void TearDown() override
    {
        expectNoUnexpectedModals();
        ASSERT_EQ(chdir(previousDirectory.c_str()), 0);
    }

    static int run(std::vector<std::string> arguments)
    {
        return runWithArguments(std::move(arguments));
    }
    bool profileExists() const
    {
        return access((folder + "/config/duv/duv.ini").c_str(), F_OK) == 0;
    }

    TempFolder scratch{"duv-start"};
    const std::string folder = scratch.path();
    std::string previousDirectory;
};

struct Shown {
    std::string nameA, nameB, directoryA, directoryB;
};

Shown readDialog(HWND dialog)
{
    auto text = [dialog](USHORT id) {
        char buffer[4096] = {};
        WinQueryDlgItemText(dialog, id, sizeof buffer, buffer);
        return std::string(buffer);
    };
    return {text(DID_NAME_A), text(DID_NAME_B), text(DID_DIRECTORY_A), text(DID_DIRECTORY_B)};
}

struct StartCase {
    const char* what;
    std::vector<std::string> arguments;
    size_t problems; // problem boxes before the dialog
    Shown expected;  // "@" stands for the folder
};

class StartupDialogTest : public StartupTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(StartupDialogTest, CancellingTheDialogEndsWithoutAWindow)
{
    const StartCase& c = GetParam();
    Shown shown;
    answerMessageBoxes(std::vector<ULONG>(c.problems, MBID_OK));
    scriptDialogs({[&shown](HWND dialog) {
        shown = readDialog(dialog);
        WinSendMsg(dialog, WM_COMMAND, MPFROMSHORT(DID_CANCEL_BUTTON), 0);
    }});
    EXPECT_EQ(run(c.arguments), 0);
    EXPECT_EQ(dialogsShown(), 1);
    EXPECT_EQ(lastMessage().empty(), c.problems == 0) << lastMessage();
    auto expand = [this](const std::string& s) {
        return s.empty() || s[0] != '@' ? s : folder + s.substr(1);
    };
    EXPECT_EQ(shown.nameA, c.expected.nameA);
    EXPECT_EQ(shown.nameB, c.expected.nameB);
    EXPECT_EQ(shown.directoryA, expand(c.expected.directoryA));
    EXPECT_EQ(shown.directoryB, expand(c.expected.directoryB));
    EXPECT_EQ(frameWindow, NULLHANDLE);
    // Ended before the window existed: the settings were not written.
    EXPECT_FALSE(profileExists());
}

INSTANTIATE_TEST_SUITE_P(
    CommandLines, StartupDialogTest,
    ::testing::Values(StartCase{"none", {}, 0, {"", "", "@/", "@/"}},
                      StartCase{"oneFile", {"a.txt"}, 0, {"a.txt", "a.txt", "@/", "@/"}},
                      StartCase{"missingSecond", {"a.txt", "missing.txt"}, 1, {"a.txt", "", "@/", "@/"}},
                      StartCase{"overlong", {std::string(5000, 'x')}, 1, {"", "", "@/", "@/"}}),
    [](const ::testing::TestParamInfo<StartCase>& info) { return std::string(info.param.what); });

// On the worker thread: in the middle of the first job, closes the window
// and stays until the quit request comes, then lingers, as a job that takes
// a while to reach its next cancellation test does.
std::atomic<bool> jobLeftHook;
void closeWhileHeld(CancelPoint point)
{
    if (point != AFTER_PAIRING)
        return;
    const uint32_t before = requestNumber.load();
    // The first job starts before the main window is made.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (reinterpret_cast<volatile const HWND&>(clientWindow) == NULLHANDLE &&
           std::chrono::steady_clock::now() < limit)
        std::this_thread::yield();
    WinPostMsg(clientWindow, WM_CLOSE, 0, 0);
    while (requestNumber.load() == before && std::chrono::steady_clock::now() < limit)
        std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    jobLeftHook = true;
}

TEST_F(StartupTest, ExitWhileAJobIsHeldWaitsForTheWorker)
{
    FILE* file = std::fopen("b.txt", "w");
    ASSERT_NE(file, nullptr);
    std::fputs("b\n", file);
    std::fclose(file);
    jobLeftHook = false;
    cancellationHook = closeWhileHeld;
    EXPECT_EQ(run({"a.txt", "b.txt"}), 0);
    cancellationHook = nullptr;
    // The run returned only after the worker had ended: the held job went on,
    // was cancelled by the quit, and the worker released everything.
    EXPECT_TRUE(jobLeftHook);
    EXPECT_EQ(pendingWork.load(), NO_WORK);
    EXPECT_EQ(fileBuffer, nullptr);
    EXPECT_EQ(lineText, nullptr);
    EXPECT_EQ(lineLink, nullptr);
    EXPECT_TRUE(profileExists()) << "the close wrote the settings";
}

} // namespace
