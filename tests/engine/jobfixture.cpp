// The shared engine test fixture: each test gets a fresh temporary folder
// (also standing in for the user's configuration folder), an event for the
// cancellation tests, default options, and leaves no block held.
#include "jobfixture.h"

#include "engine/jobhelper.h"
#include "engine/linetable.h"
#include "engine/loading.h"
#include "engine/worker.h"
#include "host/base/syscalls.h"

#include <cstdlib>

// Runs one comparison directly through the engine's globals. SetUp points the path globals at
// buffers the fixture owns, compare fills them and runs a full reload, and composite reads the
// result back from the nextLine links. Those globals outlive a test, so TearDown has to put them
// back.
constexpr uint32_t testPathLength = 4096;

JobOptions testOptions;

std::string joinLines(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

void JobTest::SetUp()
{
    setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    testOptions = defaultJobOptions;
    setRequestedOptions(testOptions);
    bufferA.assign(testPathLength, 0);
    bufferB.assign(testPathLength, 0);
    pathA = bufferA.data();
    pathB = bufferB.data();
    maxPathLength = testPathLength;
    ASSERT_EQ(DosCreateEventSem(nullptr, &workEvent, 0, 0), NO_ERROR);
    cancellationHook = nullptr;
    twoThreadsFrom = twoThreadsByDefault;
    messageBuffer[0] = 0;
}

void JobTest::TearDown()
{
    // Comes first so the releases below use the real system calls, even when a failed ASSERT left
    // the test before its own reset.
    hostResetSyscalls();
    cancellationHook = nullptr;
    twoThreadsFrom = twoThreadsByDefault;
    releaseByLevel(QUIT);
    // A test that calls the splitting directly allocates lineHash itself, with no job to free it.
    releaseBlock(lineHash);
    releaseBlock(hashBucket);
    DosCloseEventSem(workEvent);
    workEvent = nullptr;
    // The buffers behind these pointers go with the fixture.
    pathA = pathB = nullptr;
}

std::string JobTest::writeFile(const std::string& name, const std::string& bytes)
{
    return scratch.file(name, bytes);
}

void JobTest::setPaths(const std::string& a, const std::string& b)
{
    snprintf(pathA, maxPathLength, "%s", a.c_str());
    snprintf(pathB, maxPathLength, "%s", b.c_str());
}

JobResult JobTest::compare(const std::string& textA, const std::string& textB)
{
    setPaths(writeFile("a.txt", textA), writeFile("b.txt", textB));
    releaseByLevel(RELOAD);
    return runComparison(RELOAD, testOptions);
}

std::vector<int32_t> JobTest::composite() const
{
    std::vector<int32_t> list;
    // Entry 0 heads the list and a link of 0 ends it. The size bound stops a circular chain: with
    // nextFreeLine 5, after six entries.
    for (int32_t line = nextLine[0]; line != 0 && list.size() <= size_t(nextFreeLine); line = nextLine[line])
        list.push_back(line);
    return list;
}
