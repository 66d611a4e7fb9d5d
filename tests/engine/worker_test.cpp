// The worker thread and its protocol: the first job runs unasked, each
// request numbers its answer and answers come with strictly increasing
// numbers, a wake-up for a request already answered runs no job, a request
// during a job cancels it and the next job does at least everything the
// cancelled one was to do, a job works under the options handed over with
// the request it took, and QUIT ends the thread after releasing everything,
// also while a job is held in its middle. The changed lines are paired
// after the answer, and a request stops that pairing.
#include "jobfixture.h"

#include "engine/composite.h"
#include "engine/linetable.h"
#include "engine/loading.h"
#include "engine/pairing.h"
#include "engine/worker.h"
#include "host/base/memoryblocks.h"
#include "host/base/syscalls.h"
#include "support/printing.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using support::PrintTo;

struct Answer {
    JobResult result;
    uint32_t request;
    uint32_t latest; // requestNumber when the answer arrived
    bool operator==(const Answer&) const = default;
};

std::mutex answerLock;
std::condition_variable answered;
std::vector<Answer> answers;
ResultPoster onFirstAnswer; // called once, inside the first answer

void recordAnswer(JobResult result, uint32_t request)
{
    {
        std::lock_guard<std::mutex> hold(answerLock);
        answers.push_back({result, request, requestNumber.load()});
    }
    answered.notify_all();
    if (ResultPoster first = onFirstAnswer) {
        onFirstAnswer = nullptr;
        first(result, request);
    }
}

// The requests whose pairing was reported, in order.
std::vector<uint32_t> pairings;

void recordPairing(uint32_t request)
{
    {
        std::lock_guard<std::mutex> hold(answerLock);
        pairings.push_back(request);
    }
    answered.notify_all();
}

// A pair of files whose changed lines pair: file A line 2 with file B line 2.
const std::string pairedA = joinLines({"begin", "int total = count + 1;", "end"});
const std::string pairedB = joinLines({"begin", "int total = count + 2;", "end"});

// Requests at one point of the first job that reaches it.
std::atomic<int> hookPoint;
std::atomic<WorkLevel> hookLevel;
void (*hookAction)();
void requestAtPoint(CancelPoint point)
{
    if (point != hookPoint.load())
        return;
    hookPoint = -1;
    if (hookAction != nullptr)
        hookAction();
    requestWork(hookLevel, testOptions);
}

class WorkerTest : public JobTest {
protected:
    void SetUp() override
    {
        JobTest::SetUp();
        answers.clear();
        pairings.clear();
        postPairing = &recordPairing;
        onFirstAnswer = nullptr;
        hookPoint = -1;
        hookAction = nullptr;
        cancellationHook = &requestAtPoint;
        takeHook = nullptr;
        postResult = &recordAnswer;
        pendingWork = RELOAD;
        requestNumber = 0;
    }
    void TearDown() override
    {
        if (worker.joinable())
            stop();
        takeHook = nullptr;
        postResult = nullptr;
        postPairing = nullptr;
        JobTest::TearDown();
    }
    void start(const std::string& textA, const std::string& textB)
    {
        setPaths(writeFile("a.txt", textA), writeFile("b.txt", textB));
        worker = std::thread(comparisonWorker, 0);
    }
    void stop()
    {
        requestQuit();
        worker.join();
    }
    // Waits for the answer to request, which must come; true when it did.
    bool awaitAnswerTo(uint32_t request)
    {
        std::unique_lock<std::mutex> hold(answerLock);
        return answered.wait_for(hold, std::chrono::seconds(60), [&] {
            return !answers.empty() && answers.back().request >= request;
        });
    }
    std::vector<Answer> answersSoFar()
    {
        std::lock_guard<std::mutex> hold(answerLock);
        return answers;
    }
    // Waits for the report of the pairing of request's results; true when it came.
    bool awaitPairingOf(uint32_t request)
    {
        std::unique_lock<std::mutex> hold(answerLock);
        return answered.wait_for(hold, std::chrono::seconds(60), [&] {
            return !pairings.empty() && pairings.back() >= request;
        });
    }
    std::vector<uint32_t> pairingsSoFar()
    {
        std::lock_guard<std::mutex> hold(answerLock);
        return pairings;
    }

    std::thread worker;
};

TEST_F(WorkerTest, FirstJobRunsUnaskedAndQuitReleasesEverything)
{
    start("a\nb\n", "a\nc\n");
    ASSERT_TRUE(awaitAnswerTo(0));
    stop();
    EXPECT_EQ(answersSoFar(), (std::vector<Answer>{{JOB_DONE, 0, 0}}));
    EXPECT_EQ(lineCount[2], 3);
    EXPECT_EQ(fileBuffer, nullptr);
    EXPECT_EQ(lineText, nullptr);
    EXPECT_EQ(lineLink, nullptr);
    EXPECT_EQ(nextLine, nullptr);
}

// The first job runs unasked, under the options set before the worker starts.
TEST_F(WorkerTest, FirstJobWorksUnderTheOptionsSetBeforeTheWorkerStarts)
{
    setRequestedOptions({0, 0, 0, 1, 0});
    start("a b\n", "ab\n");
    ASSERT_TRUE(awaitAnswerTo(0));
    EXPECT_EQ(lineLink[1], 0);
    stop();
    EXPECT_EQ(answersSoFar(), (std::vector<Answer>{{JOB_DONE, 0, 0}}));
}

// Whether the page at address is mapped with access, as /proc/self/maps says.
bool accessiblePage(uintptr_t address)
{
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        unsigned long from = 0, to = 0;
        char permissions[5] = {};
        if (std::sscanf(line.c_str(), "%lx-%lx %4s", &from, &to, permissions) == 3 && address >= from && address < to)
            return permissions[0] == 'r';
    }
    return false;
}

// The window keeps its results: the file buffer holds no page past the
// texts, and after a finished job the worker gives back the composite's
// index before it answers; the next job builds the same composite in the
// index again.
TEST_F(WorkerTest, FinishedJobGivesBackSparePagesBeforeItAnswers)
{
    std::string textA, textB;
    for (int n = 0; n < 30000; n++) {
        textA += "line " + std::to_string(n) + "\n";
        textB += "line " + std::to_string(n + 1) + "\n";
    }
    start(textA, textB);
    ASSERT_TRUE(awaitAnswerTo(0));
    const uintptr_t textsEnd = reinterpret_cast<uintptr_t>(fileBStart) + textB.size() + 1;
    const uintptr_t textsPagesEnd = (textsEnd + pageSize - 1) / pageSize * pageSize;
    EXPECT_TRUE(accessiblePage(textsEnd - 1));
    EXPECT_TRUE(hostBlockHolds(fileBuffer, textsPagesEnd - reinterpret_cast<uintptr_t>(fileBuffer)));
    EXPECT_FALSE(hostBlockHolds(fileBuffer, textsPagesEnd - reinterpret_cast<uintptr_t>(fileBuffer) + 1));
    EXPECT_FALSE(accessiblePage(reinterpret_cast<uintptr_t>(compositeWork)));

    const std::vector<int32_t> built = composite();
    const uint32_t rebuild = requestWork(REBUILD_COMPOSITE, testOptions);
    ASSERT_TRUE(awaitAnswerTo(rebuild));
    EXPECT_EQ(answersSoFar().back(), (Answer{JOB_DONE, rebuild, rebuild}));
    EXPECT_EQ(composite(), built);
    EXPECT_FALSE(accessiblePage(reinterpret_cast<uintptr_t>(compositeWork)));
}

TEST_F(WorkerTest, FailureIsAnsweredAndReloadRecovers)
{
    setPaths(folder + "/missing.txt", writeFile("b.txt", "b\n"));
    worker = std::thread(comparisonWorker, 0);
    ASSERT_TRUE(awaitAnswerTo(0));
    EXPECT_EQ(answersSoFar().back().result, JOB_FAILED);
    EXPECT_EQ(std::string(messageBuffer), "failed to open " + folder + "/missing.txt: No such file or directory");

    // The answer to a failure is always a reload.
    writeFile("missing.txt", "b\n");
    const uint32_t request = requestWork(RELOAD, testOptions);
    ASSERT_TRUE(awaitAnswerTo(request));
    EXPECT_EQ(answersSoFar().back(), (Answer{JOB_DONE, request, request}));
    EXPECT_EQ(lineLink[1], 2);
}

// A reload gives up the results it replaces only once both new files are
// open: a name that cannot be opened leaves them whole for the window to
// show again; a failure after that point leaves nothing to be taken for them.
ssize_t readRefused(int, void*, size_t)
{
    errno = EIO;
    return -1;
}

TEST_F(WorkerTest, FailedReloadKeepsTheResultsOnlyWhenAFileWouldNotOpen)
{
    const struct {
        const char* name;
        bool fileBMissing; // else both open and the reads fail
        bool kept;
    } cases[] = {
        {"file B missing", true, true},
        {"reading fails", false, false},
    };
    start("one\ntwo\n", "one\nthree\n");
    ASSERT_TRUE(awaitAnswerTo(0));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setPaths(folder + "/a.txt", folder + "/b.txt");
        const uint32_t good = requestWork(RELOAD, testOptions);
        ASSERT_TRUE(awaitAnswerTo(good));
        ASSERT_TRUE(resultsIntact);
        const char* buffer = fileBuffer;
        const std::vector<int32_t> before = composite();
        setPaths(writeFile("c.txt", "other\n"), c.fileBMissing ? folder + "/missing.txt" : writeFile("d.txt", "x\n"));
        // The worker waits for the post, which publishes the swap to it.
        if (!c.fileBMissing) {
            ASSERT_TRUE(hostSetSyscall("read", &readRefused));
        }
        const uint32_t failing = requestWork(RELOAD, testOptions);
        ASSERT_TRUE(awaitAnswerTo(failing));
        hostResetSyscalls();
        EXPECT_EQ(answersSoFar().back().result, JOB_FAILED);
        EXPECT_EQ(bool(resultsIntact), c.kept);
        if (c.kept) {
            EXPECT_EQ(fileBuffer, buffer);
            EXPECT_EQ(std::string(fileBuffer, 8), "one\ntwo\n");
            EXPECT_EQ(composite(), before);
            EXPECT_EQ(std::string(lineText[before[2]], 6), "three\n");
        }
    }
}

// During a reload, file A changes on disk after it was read.
void changeFileA()
{
    std::FILE* file = std::fopen(pathA, "wb");
    std::fputs("new\nlonger\nfile\n", file);
    std::fclose(file);
}

// The blanks option is turned off.
void dropBlankOption()
{
    testOptions.ignoreAllBlanks = 0;
}

struct CancelCase {
    const char* name;
    CancelPoint point; // where the first job is when the request comes
    WorkLevel level;   // what is requested there
    void (*action)();  // done just before the request, or nothing
    const char* textA;
    const char* textB;
    int32_t linesA, firstLink, compositeLines; // lineCount[0], lineLink[1], lineCount[2] answered
};

const CancelCase cancelCases[] = {
    {"rematch after splitting A", AFTER_SPLITTING_A, REMATCH, nullptr, "a\nb\n", "a\nc\n", 2, 3, 3},
    // A lower request during a reload gets a reload all the same: the
    // changed file A is read again.
    {"rebuild after reading A", AFTER_READING_A, REBUILD_COMPOSITE, changeFileA, "old\n", "new\n", 3, 4, 3},
    {"rebuild after splitting B", AFTER_SPLITTING_B, REBUILD_COMPOSITE, changeFileA, "old\n", "new\n", 3, 4, 3},
    {"rebuild after colouring", AFTER_COLOURING, REBUILD_COMPOSITE, changeFileA, "old\n", "new\n", 3, 4, 3},
    // An option toggled during a reload takes effect: "a b" no longer equals "ab".
    {"option toggled after reading B", AFTER_READING_B, REMATCH, dropBlankOption, "a b\n", "ab\n", 1, 0, 2},
};

class CancelTest : public WorkerTest, public ::testing::WithParamInterface<CancelCase> {};

// A request during the first job cancels it, and the job that answers it
// does at least everything the cancelled one was to do.
TEST_P(CancelTest, RequestDuringAJobCancelsItForAJobThatDoesItsWork)
{
    const CancelCase& c = GetParam();
    hookPoint = c.point;
    hookLevel = c.level;
    hookAction = c.action;
    start(c.textA, c.textB);
    ASSERT_TRUE(awaitAnswerTo(1));
    EXPECT_EQ(lineCount[0], c.linesA);
    EXPECT_EQ(lineLink[1], c.firstLink);
    EXPECT_EQ(lineCount[2], c.compositeLines);
    stop();
    // The first job was cancelled and answered nothing.
    EXPECT_EQ(answersSoFar(), (std::vector<Answer>{{JOB_DONE, 1, 1}}));
}

INSTANTIATE_TEST_SUITE_P(Requests, CancelTest, ::testing::ValuesIn(cancelCases));

void requestRematch(JobResult, uint32_t)
{
    requestWork(REMATCH, testOptions);
}

TEST_F(WorkerTest, AnswerToAnOlderRequestIsStale)
{
    // A request made before the UI handled the first answer.
    onFirstAnswer = &requestRematch;
    start("a\n", "a\n");
    ASSERT_TRUE(awaitAnswerTo(1));
    stop();
    const std::vector<Answer> got = answersSoFar();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].request, 0u);
    EXPECT_EQ(got[1], (Answer{JOB_DONE, 1, 1}));
}

TEST_F(WorkerTest, BurstsOfRequestsEndInOneCurrentAnswer)
{
    std::mt19937 rng(7);
    start("a\nb\nc\n", "a\nx\nc\n");
    uint32_t last = 0;
    for (int i = 0; i < 300; i++) {
        last = requestWork(WorkLevel(1 + rng() % 3), testOptions);
        if (rng() % 4 == 0)
            std::this_thread::yield();
    }
    ASSERT_TRUE(awaitAnswerTo(last));
    EXPECT_EQ(lineCount[2], 4);
    EXPECT_EQ(lineLink[1], 4);
    stop();
    const std::vector<Answer> got = answersSoFar();
    for (size_t i = 1; i < got.size(); i++)
        EXPECT_LT(got[i - 1].request, got[i].request);
    EXPECT_EQ(got.back(), (Answer{JOB_DONE, last, last}));
}

// The request that arrives between the worker's reset of workEvent and its
// taking of the request: the job takes it and answers it, and the post it
// left must not make the worker build and answer the same request again
// while the UI already shows the answer.
std::atomic<int> takes;
void requestOnSecondTake()
{
    if (++takes == 2)
        requestWork(REBUILD_COMPOSITE, testOptions);
}

TEST_F(WorkerTest, RequestTakenByARunningJobIsAnsweredOnce)
{
    takes = 0;
    takeHook = &requestOnSecondTake;
    start("a\nb\n", "a\nc\n");
    ASSERT_TRUE(awaitAnswerTo(0));
    const uint32_t first = requestWork(REBUILD_COMPOSITE, testOptions);
    ASSERT_TRUE(awaitAnswerTo(first + 1));
    // The post left behind wakes the worker a third time; whatever it does
    // then is done well within this wait.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (takes < 3 && std::chrono::steady_clock::now() < limit)
        std::this_thread::yield();
    EXPECT_EQ(takes, 3);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    stop();
    EXPECT_EQ(answersSoFar(), (std::vector<Answer>{{JOB_DONE, 0, 0}, {JOB_DONE, 2, 2}}));
}

// Holds a job at one point until the test lets it go.
std::atomic<bool> holding;
std::atomic<bool> held;
void holdAtPairing(CancelPoint point)
{
    if (point != AFTER_PAIRING)
        return;
    held = true;
    while (holding)
        std::this_thread::yield();
}

TEST_F(WorkerTest, QuitWhileAJobIsHeldEndsTheThreadWithEverythingReleased)
{
    holding = true;
    held = false;
    cancellationHook = &holdAtPairing;
    setPaths(writeFile("a.txt", "a\nb\n"), writeFile("b.txt", "a\nc\n"));
    TID tid = 0;
    ASSERT_EQ(DosCreateThread(&tid, comparisonWorker, 0, 0, workerStackSize), NO_ERROR);
    while (!held)
        std::this_thread::yield();
    requestQuit();
    holding = false;
    ASSERT_EQ(DosWaitThread(&tid, DCWW_WAIT), NO_ERROR);
    // The held job was cancelled by the quit: nothing answered.
    EXPECT_TRUE(answersSoFar().empty());
    EXPECT_EQ(fileBuffer, nullptr);
    EXPECT_EQ(lineText, nullptr);
    EXPECT_EQ(lineHash, nullptr);
    EXPECT_EQ(hashBucket, nullptr);
    EXPECT_EQ(lineLink, nullptr);
    EXPECT_EQ(nextLine, nullptr);
}

// The requested options change while a job is held after splitting file A
// (as when the window sets them for the next job): the job finishes under
// the options it took with its request, so file B is split, and the
// composite built, as file A was. The request that follows then applies them.
constexpr JobOptions flippedOptions = {0, 0, 0, 1, 1};
void flipOptionsWhileHeld(CancelPoint point)
{
    if (point == AFTER_SPLITTING_A)
        setRequestedOptions(flippedOptions);
}

TEST_F(WorkerTest, JobWorksUnderTheOptionsItTookAtItsStart)
{
    cancellationHook = &flipOptionsWhileHeld;
    // Under the defaults "a b" equals "ab", and x, y stay apart.
    start(joinLines({"a b", "x1", "x2", "end"}), joinLines({"ab", "y1", "y2", "end"}));
    ASSERT_TRUE(awaitAnswerTo(0));
    EXPECT_EQ(lineLink[1], 5);
    EXPECT_EQ(composite(), (std::vector<int32_t>{1, 2, 3, 6, 7, 4}));

    cancellationHook = nullptr;
    const uint32_t request = requestWork(REMATCH, flippedOptions);
    ASSERT_TRUE(awaitAnswerTo(request));
    EXPECT_EQ(lineLink[1], 0);
    EXPECT_EQ(composite(), (std::vector<int32_t>{1, 5, 2, 6, 3, 7, 4}));
    stop();
}

// Holds the pairing after an answer at its first gap until the test lets it go.
void holdPairing(CancelPoint point)
{
    if (point != PAIRING_A_GAP)
        return;
    held = true;
    while (holding && !quitRequested())
        std::this_thread::yield();
}

// The window gets the comparison without waiting for its pairing, which
// the worker does when the window asks, once it has shown the answer, and
// reports; until then nothing shows pairs.
TEST_F(WorkerTest, AnswerComesBeforeThePairingOfChangedLines)
{
    holding = true;
    held = false;
    cancellationHook = &holdPairing;
    start(pairedA, pairedB);
    ASSERT_TRUE(awaitAnswerTo(0)) << "the answer waited for the pairing";
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(held) << "the pairing began before the window asked";
    requestPairing();
    while (!held)
        std::this_thread::yield();
    EXPECT_EQ(answersSoFar(), (std::vector<Answer>{{JOB_DONE, 0, 0}}));
    EXPECT_EQ(linePartner, nullptr);
    EXPECT_TRUE(pairingsSoFar().empty());
    holding = false;
    ASSERT_TRUE(awaitPairingOf(0));
    showPairing();
    ASSERT_NE(linePartner, nullptr);
    EXPECT_EQ(linePartner[2], 5);
    EXPECT_EQ(linePartner[5], 2);
    // A rebuild keeps the pairs: its answer shows them at once, with
    // nothing more to report.
    const uint32_t rebuild = requestWork(REBUILD_COMPOSITE, testOptions);
    ASSERT_TRUE(awaitAnswerTo(rebuild));
    ASSERT_NE(linePartner, nullptr);
    EXPECT_EQ(linePartner[2], 5);
    stop();
    EXPECT_EQ(pairingsSoFar(), (std::vector<uint32_t>{0}));
}

// File A gets a line in front, so its changed line is line 3.
void shiftFileA()
{
    std::FILE* file = std::fopen(pathA, "wb");
    std::fputs("new first line\nbegin\nint total = count + 1;\nend\n", file);
    std::fclose(file);
}

struct PairingStopCase {
    const char* name;
    WorkLevel level;  // requested when the pairing after the first answer starts
    void (*action)(); // done just before the request, or nothing
    std::vector<uint32_t> reported;
    LineNumber pairedA; // the file A line paired when done, 0 for none shown
    LineNumber pairedB; // its partner's number within file B
};

const PairingStopCase pairingStopCases[] = {
    {"reload of a changed file", RELOAD, shiftFileA, {1}, 3, 2},
    {"rebuild", REBUILD_COMPOSITE, nullptr, {1}, 2, 2},
    {"quit", QUIT, nullptr, {}, 0, 0},
};

class PairingStopTest : public WorkerTest, public ::testing::WithParamInterface<PairingStopCase> {};

// A request while the worker pairs the results it answered stops the
// pairing: no pairing of results the window no longer has is reported, and
// what the next answer shows is paired anew for it, or kept where the
// request rebuilds the same results.
TEST_P(PairingStopTest, RequestDuringThePairingStopsIt)
{
    const PairingStopCase& c = GetParam();
    hookPoint = PAIRING_A_GAP;
    hookLevel = c.level;
    hookAction = c.action;
    start(pairedA, pairedB);
    ASSERT_TRUE(awaitAnswerTo(0));
    requestPairing();
    if (c.level == QUIT) {
        worker.join();
    } else {
        ASSERT_TRUE(awaitAnswerTo(1));
        requestPairing();
        ASSERT_TRUE(awaitPairingOf(1));
        showPairing();
    }
    EXPECT_EQ(pairingsSoFar(), c.reported);
    if (c.pairedA == 0) {
        EXPECT_EQ(linePartner, nullptr);
        return;
    }
    ASSERT_NE(linePartner, nullptr);
    EXPECT_EQ(linePartner[c.pairedA], lineCount[0] + c.pairedB);
    EXPECT_EQ(linePartner[lineCount[0] + c.pairedB], c.pairedA);
    stop();
    EXPECT_EQ(answersSoFar(), (std::vector<Answer>{{JOB_DONE, 0, 0}, {JOB_DONE, 1, 1}}));
}

INSTANTIATE_TEST_SUITE_P(Requests, PairingStopTest, ::testing::ValuesIn(pairingStopCases));

} // namespace
