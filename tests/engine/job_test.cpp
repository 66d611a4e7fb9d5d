// One comparison job at a time, run on the test thread: what each level
// redoes, the allocation of every array failing in turn, the line limit,
// cancellation at every test point, and the temporaries a job never keeps.
#include "jobfixture.h"

#include "engine/composite.h"
#include "engine/jobhelper.h"
#include "engine/linetable.h"
#include "engine/worker.h"
#include "host/base/memoryblocks.h"
#include "host/base/syscalls.h"

#include <pthread.h>
#include <sys/mman.h>

#include <cerrno>
#include <string>
#include <vector>

namespace {

using JobRunTest = JobTest;

int mmapCalls;
int mmapFailAt;

void* mmapFailingAt(void* address, size_t length, int prot, int flags, int fd, off_t offset)
{
    if (++mmapCalls == mmapFailAt) {
        errno = ENOMEM;
        return MAP_FAILED;
    }
    return ::mmap(address, length, prot, flags, fd, offset);
}

std::string numbered(const char* stem, int count)
{
    std::string text;
    for (int i = 0; i < count; i++)
        text += stem + std::to_string(i) + "\n";
    return text;
}

// Whichever allocation fails, the user reads which comparison there was not
// memory for.
TEST_F(JobRunTest, EveryArrayAllocationCanFail)
{
    ASSERT_EQ(compare("a\nb\nc\n", "a\nc\nd\ne\n"), JOB_DONE);
    const std::string message = "not enough memory to compare " + folder + "/a.txt and " + folder + "/b.txt";
    // lineText, lineHash, lineLink, hashBucket, prevLine, nextLine,
    // lineColour, lineBackground, lineMark and the composite's index.
    for (int call = 1; call <= 10; call++) {
        SCOPED_TRACE("allocation " + std::to_string(call));
        mmapCalls = 0;
        mmapFailAt = call;
        messageBuffer[0] = 0;
        releaseByLevel(REMATCH);
        ASSERT_TRUE(hostSetSyscall("mmap", &mmapFailingAt));
        EXPECT_EQ(runComparison(REMATCH, testOptions), JOB_FAILED);
        hostResetSyscalls();
        EXPECT_EQ(mmapCalls, call);
        EXPECT_EQ(std::string(messageBuffer), message);
        EXPECT_EQ(lineHash, nullptr);
        EXPECT_EQ(hashBucket, nullptr);
    }
    // What the failed jobs obtained goes with the next release.
    releaseByLevel(REMATCH);
    EXPECT_EQ(runComparison(REMATCH, testOptions), JOB_DONE);
    EXPECT_EQ(lineCount[2], 5);
}

// Every block the job reserves, in address space.
size_t reservedBytes;
void* mmapCounting(void* address, size_t length, int prot, int flags, int fd, off_t offset)
{
    void* got = ::mmap(address, length, prot, flags, fd, offset);
    if (got != MAP_FAILED)
        reservedBytes += length;
    return got;
}

// The address space a comparison takes follows the files: two small files
// run under a tight limit on it.
TEST_F(JobRunTest, SmallFilesReserveLittle)
{
    reservedBytes = 0;
    ASSERT_TRUE(hostSetSyscall("mmap", &mmapCounting));
    ASSERT_EQ(compare("a\nb\n", "b\nc\n"), JOB_DONE);
    hostResetSyscalls();
    EXPECT_LT(reservedBytes, size_t(1) << 20);
}

void* mmapFailing(void*, size_t, int, int, int, off_t)
{
    errno = ENOMEM;
    return MAP_FAILED;
}

TEST_F(JobRunTest, CompositeNeverAllocates)
{
    ASSERT_EQ(compare(joinLines({"a", "b", "c", "d"}), joinLines({"c", "d", "a", "b"})), JOB_DONE);
    const std::vector<int32_t> built = composite();
    ASSERT_TRUE(hostSetSyscall("mmap", &mmapFailing));
    EXPECT_EQ(runComparison(REBUILD_COMPOSITE, testOptions), JOB_DONE);
    hostResetSyscalls();
    EXPECT_EQ(composite(), built);
}

int mprotectFailing(void*, size_t, int)
{
    errno = EAGAIN;
    return -1;
}

// The window gives the composite's index back between jobs: a rebuild that
// cannot commit it again fails with the allocation text instead of writing
// into pages it cannot use, and a later one builds the same composite.
TEST_F(JobRunTest, RebuildWhoseIndexCannotBeCommittedFails)
{
    ASSERT_EQ(compare(joinLines({"a", "b", "c", "d"}), joinLines({"c", "d", "a", "b"})), JOB_DONE);
    const std::vector<int32_t> built = composite();
    releaseSparePages();
    ASSERT_TRUE(hostSetSyscall("mprotect", &mprotectFailing));
    EXPECT_EQ(runComparison(REBUILD_COMPOSITE, testOptions), JOB_FAILED);
    hostResetSyscalls();
    EXPECT_EQ(std::string(messageBuffer), "not enough memory to compare " + folder + "/a.txt and " + folder + "/b.txt");
    EXPECT_EQ(runComparison(REBUILD_COMPOSITE, testOptions), JOB_DONE);
    EXPECT_EQ(composite(), built);
}

// Line numbers past 65,535: every phase and the composite carry them, and
// two texts alike are still numbered by copying file A's lines.
TEST_F(JobRunTest, LinesPastSixteenBits)
{
    std::string moved = numbered("b", 40000);
    const std::string textA = numbered("a", 50000) + moved;
    const std::string textB = moved + numbered("a", 50000) + "new\n";
    ASSERT_EQ(compare(textA, textB), JOB_DONE) << messageBuffer;
    EXPECT_EQ(totalLines, 180001);
    EXPECT_EQ(lineLink[1], 90000 + 40001);
    EXPECT_EQ(lineLink[90000], 90000 + 40000);
    EXPECT_EQ(lineLink[totalLines], 0);
    EXPECT_EQ(lineCount[2], 40000 + 50000 + 40000 + 1); // moved block twice, "new" once
    EXPECT_EQ(composite().size(), size_t(lineCount[2]));

    ASSERT_EQ(compare(numbered("a", 70000), numbered("a", 70000)), JOB_DONE);
    EXPECT_EQ(totalLines, 140000);
    EXPECT_EQ(lineText[140000], fileBStart + (lineText[70000] - fileBuffer));
    EXPECT_EQ(lineLink[140000], 70000);
}

TEST_F(JobRunTest, EntryNextFreeLineIsWritable)
{
    ASSERT_EQ(compare("a\nb\n", "b\nc\n"), JOB_DONE);
    releaseSparePages();
    const int32_t n = nextFreeLine;
    lineText[n] = nullptr;
    nextLine[n] = prevLine[n] = 0;
    lineColour[n] = lineBackground[n] = 0;
    lineMark[n] = 0;
    EXPECT_EQ(n, 5);
}

// The file buffer holds the texts and their markers and no page more, since
// every page of it is brought in before the reads; what lineText holds past
// the page of entry nextFreeLine goes back on request. The texts and the
// lines stay as they were.
TEST_F(JobRunTest, BuffersHoldNoPagesBeyondTheirUse)
{
    // A forked child has none of the blocks: the child runs the test anew.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    std::string textA, textB;
    for (int n = 0; n < 30000; n++) {
        textA += "line " + std::to_string(n) + "\n";
        textB += "line " + std::to_string(n + 1) + "\n";
    }
    ASSERT_EQ(compare(textA, textB), JOB_DONE);
    const uint32_t textsPages = (fileBufferBytes + pageSize - 1) / pageSize * pageSize;
    EXPECT_TRUE(hostBlockHolds(fileBuffer, textsPages));
    EXPECT_FALSE(hostBlockHolds(fileBuffer, textsPages + 1)) << "the file buffer has pages past the texts";
    releaseSparePages();
    EXPECT_EQ(std::string(fileBStart, textB.size() + 1), textB + '\x1A');
    EXPECT_EQ(std::string(lineText[totalLines], 11), "line 30000\n");
    EXPECT_EQ(lineLink[2], 30001);

    const uintptr_t lastEntryPage = reinterpret_cast<uintptr_t>(&lineText[nextFreeLine]) / pageSize * pageSize;
    EXPECT_DEATH(*reinterpret_cast<volatile char*>(lastEntryPage + pageSize) = 1, "")
        << "lineText's page after entry nextFreeLine stayed";
}

// An empty file, or one whose text ends at once, is a file without lines:
// the composite is the other file, or empty when both have none.
TEST_F(JobRunTest, FilesWithoutLinesCompare)
{
    struct Case {
        const char* textA;
        const char* textB;
        int32_t nA, nB;
        std::vector<int32_t> composite;
    } cases[] = {
        {"", "", 0, 0, {}},
        {"\x1A", "\x1A", 0, 0, {}},
        {"", "x\ny\n", 0, 2, {1, 2}},
        {"x\ny\n", "", 2, 0, {1, 2}},
        {"\x1A", "", 0, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("A \"") + c.textA + "\" B \"" + c.textB + '"');
        ASSERT_EQ(compare(c.textA, c.textB), JOB_DONE) << messageBuffer;
        EXPECT_EQ(lineCount[0], c.nA);
        EXPECT_EQ(lineCount[1], c.nB);
        EXPECT_EQ(composite(), c.composite);
        EXPECT_EQ(prevLine[0], c.composite.empty() ? 0 : c.composite.back());
        EXPECT_EQ(lineCount[2], int32_t(c.composite.size()));
        for (int32_t line = 1; line <= totalLines; line++)
            EXPECT_EQ(lineLink[line], 0) << "line " << line;
    }
}

TEST_F(JobRunTest, EachLevelRedoesItsPhasesOnly)
{
    const std::string a = writeFile("a.txt", "x y\nkeep\n");
    const std::string b = writeFile("b.txt", "xy\nkeep\n");
    setPaths(a, b);
    ASSERT_EQ(runComparison(RELOAD, testOptions), JOB_DONE);
    EXPECT_EQ(lineLink[1], 3); // blanks ignored: "x y" equals "xy"

    // A rebuild keeps the matching made under the old option.
    testOptions.ignoreAllBlanks = 0;
    ASSERT_EQ(runComparison(REBUILD_COMPOSITE, testOptions), JOB_DONE);
    EXPECT_EQ(lineLink[1], 3);

    // A rematch applies it to the text already loaded, even if the file changed.
    writeFile("b.txt", "x y\nkeep\n");
    releaseByLevel(REMATCH);
    ASSERT_EQ(runComparison(REMATCH, testOptions), JOB_DONE);
    EXPECT_EQ(lineLink[1], 0);

    releaseByLevel(RELOAD);
    ASSERT_EQ(runComparison(RELOAD, testOptions), JOB_DONE);
    EXPECT_EQ(lineLink[1], 3);
    EXPECT_EQ(maxLineWidth, 5 + 7);
}

int pthreadCreateRefused(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*)
{
    return EAGAIN;
}

// Without a second thread to be had, the worker does every part itself.
TEST_F(JobRunTest, RefusedHelperThreadLeavesTheJobToTheWorker)
{
    twoThreadsFrom = 0;
    const std::string textA = numbered("line ", 300) + "same\n";
    const std::string textB = "new\n" + numbered("line ", 300);
    ASSERT_EQ(compare(textA, textB), JOB_DONE);
    const std::vector<int32_t> helped = composite();
    const std::vector<LineNumber> links(lineLink + 1, lineLink + totalLines + 1);
    ASSERT_TRUE(hostSetSyscall("pthread_create", &pthreadCreateRefused));
    releaseByLevel(RELOAD);
    ASSERT_EQ(runComparison(RELOAD, testOptions), JOB_DONE);
    hostResetSyscalls();
    EXPECT_EQ(composite(), helped);
    EXPECT_EQ(std::vector<LineNumber>(lineLink + 1, lineLink + totalLines + 1), links);
    EXPECT_EQ(lineCount[0], 301);
    EXPECT_EQ(lineCount[1], 301);
}

CancelPoint cancelAt;
void postAt(CancelPoint point)
{
    if (point == cancelAt)
        DosPostEventSem(workEvent);
}

TEST_F(JobRunTest, CancelledAtEveryTestPoint)
{
    setPaths(writeFile("a.txt", "a\nb\n"), writeFile("b.txt", "b\nc\n"));
    cancellationHook = &postAt;
    // On the worker alone, and with file B read and split on the helper.
    for (const uint64_t from : {oneThreadOnly, uint64_t(0)}) {
        twoThreadsFrom = from;
        for (int point = AFTER_READING_A; point <= AFTER_COLOURING; point++) {
            SCOPED_TRACE("point " + std::to_string(point) + (from == 0 ? ", two threads" : ", one thread"));
            cancelAt = CancelPoint(point);
            releaseByLevel(RELOAD);
            EXPECT_EQ(runComparison(RELOAD, testOptions), JOB_CANCELLED);
            EXPECT_EQ(lineHash, nullptr);
            EXPECT_EQ(hashBucket, nullptr);
            ULONG posts = 0;
            DosResetEventSem(workEvent, &posts);
        }
        // Not a point that exists: the job runs through.
        cancelAt = CancelPoint(AFTER_COLOURING + 1);
        releaseByLevel(RELOAD);
        EXPECT_EQ(runComparison(RELOAD, testOptions), JOB_DONE);
        EXPECT_EQ(composite(), (std::vector<int32_t>{1, 2, 4}));
    }
}

// A request that comes while the pairing of unique lines runs on both
// threads: the pairing ends on both, the job answers at the point after
// it, and the next job gives the whole result.
bool postAtNextThread;
CancelPoint lastPoint;

int pthreadCreatePosting(pthread_t* thread, const pthread_attr_t* attributes, void* (*start)(void*), void* argument)
{
    if (postAtNextThread) {
        postAtNextThread = false;
        DosPostEventSem(workEvent);
    }
    return ::pthread_create(thread, attributes, start, argument);
}

void armAfterChains(CancelPoint point)
{
    lastPoint = point;
    if (point == AFTER_HASH_CHAINS)
        postAtNextThread = true;
}

TEST_F(JobRunTest, RequestDuringTheTwoThreadedPairingIsAnsweredAfterIt)
{
    twoThreadsFrom = 0;
    const std::string textA = numbered("line ", 400) + "moved\n";
    const std::string textB = "moved\nnew\n" + numbered("line ", 400);
    ASSERT_EQ(compare(textA, textB), JOB_DONE);
    const std::vector<int32_t> whole = composite();
    cancellationHook = &armAfterChains;
    ASSERT_TRUE(hostSetSyscall("pthread_create", &pthreadCreatePosting));
    releaseByLevel(RELOAD);
    const JobResult cancelled = runComparison(RELOAD, testOptions);
    hostResetSyscalls();
    cancellationHook = nullptr;
    EXPECT_EQ(cancelled, JOB_CANCELLED);
    EXPECT_EQ(lastPoint, AFTER_PAIRING);
    EXPECT_FALSE(postAtNextThread); // the pairing did start a helper
    EXPECT_EQ(lineHash, nullptr);
    EXPECT_EQ(hashBucket, nullptr);
    ULONG posts = 0;
    DosResetEventSem(workEvent, &posts);
    releaseByLevel(RELOAD);
    ASSERT_EQ(runComparison(RELOAD, testOptions), JOB_DONE);
    EXPECT_EQ(composite(), whole);
}

} // namespace
