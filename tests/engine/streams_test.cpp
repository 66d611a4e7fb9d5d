// Inputs read to their end: a pipe named as process substitution names it,
// a FIFO written slowly in pieces, a /proc file whose size reads 0, the text
// of a pipe kept for a refresh while the other file is read again, a pipe
// that fails mid-way, the line and memory limits, and a quit that ends the
// wait for a FIFO nobody writes.
#include "jobfixture.h"

#include "engine/linenumber.h"
#include "engine/linetable.h"
#include "engine/loading.h"
#include "engine/streams.h"
#include "engine/worker.h"
#include "host/base/syscalls.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace {

using StreamTest = JobTest;
using namespace std::chrono_literals;

// Writes the pieces to a descriptor with a pause before each but the
// first, then closes it; a write to a pipe nobody reads any more ends it.
class Writer {
public:
    Writer(int fd, std::vector<std::string> pieces, std::chrono::milliseconds pause)
        : thread([fd, pieces = std::move(pieces), pause] {
              for (size_t i = 0; i < pieces.size(); ++i) {
                  if (i > 0)
                      std::this_thread::sleep_for(pause);
                  for (size_t done = 0; done < pieces[i].size();) {
                      const ssize_t put = ::write(fd, pieces[i].data() + done, pieces[i].size() - done);
                      if (put <= 0) {
                          ::close(fd);
                          return;
                      }
                      done += size_t(put);
                  }
              }
              ::close(fd);
          })
    {
    }
    ~Writer() { thread.join(); }
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

private:
    std::thread thread;
};

// A pipe whose read end the test keeps and names as /proc/self/fd/N, the
// name process substitution's /dev/fd/N takes as a full path.
struct Pipe {
    Pipe()
    {
        if (::pipe(ends) != 0)
            ADD_FAILURE() << "pipe failed";
        name = "/proc/self/fd/" + std::to_string(ends[0]);
    }
    ~Pipe() { closeReader(); }
    // A writer still writing then meets a pipe without reader and ends.
    void closeReader()
    {
        if (ends[0] >= 0)
            ::close(ends[0]);
        ends[0] = -1;
    }
    int ends[2] = {-1, -1};
    std::string name;
};

std::string textOf(int file)
{
    const char* start = file == 0 ? fileBuffer : fileBStart;
    const char* end = static_cast<const char*>(std::memchr(start, '\x1A', fileBufferBytes));
    return std::string(start, end);
}

bool allLinesMatched()
{
    for (LineNumber line = 1; line <= totalLines; ++line)
        if (lineLink[line] == 0)
            return false;
    return lineCount[0] == lineCount[1];
}

TEST_F(StreamTest, PipeIsReadToItsEndAndComparedAsAFile)
{
    Pipe pipe;
    const std::string text = "one\ntwo\nthree\n";
    Writer writer(pipe.ends[1], {"one\ntw", "o\nthree\n"}, 20ms);
    setPaths(pipe.name, writeFile("b.txt", text));
    ASSERT_EQ(runComparison(RELOAD, testOptions), JOB_DONE) << messageBuffer;
    EXPECT_EQ(textOf(0), text);
    EXPECT_EQ(lineCount[0], 3);
    EXPECT_TRUE(allLinesMatched());
}

// The writer opens the FIFO after the load has begun to wait for it, and
// writes its lines in pieces that split a line.
TEST_F(StreamTest, FifoWrittenSlowlyInPiecesIsReadWhole)
{
    const std::string fifo = folder + "/fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    setPaths(writeFile("a.txt", "alpha\nbeta\ngamma\n"), fifo);
    std::thread opener([&] {
        std::this_thread::sleep_for(100ms);
        const int fd = ::open(fifo.c_str(), O_WRONLY);
        Writer writer(fd, {"al", "pha\nbe", "ta\n", "gamma\n"}, 40ms);
    });
    const JobResult result = runComparison(RELOAD, testOptions);
    opener.join();
    ASSERT_EQ(result, JOB_DONE) << messageBuffer;
    EXPECT_EQ(textOf(1), "alpha\nbeta\ngamma\n");
    EXPECT_TRUE(allLinesMatched());
}

// Its size reads 0, yet it holds text: compared with a copy, every line
// matches (read as an empty file, no line would).
TEST_F(StreamTest, ProcFileIsReadDespiteItsSizeOfZero)
{
    std::ifstream in("/proc/version", std::ios::binary);
    const std::string copy(std::istreambuf_iterator<char>(in), {});
    ASSERT_FALSE(copy.empty());
    setPaths("/proc/version", writeFile("version", copy));
    ASSERT_EQ(runComparison(RELOAD, testOptions), JOB_DONE) << messageBuffer;
    EXPECT_EQ(textOf(0), copy);
    EXPECT_GT(lineCount[0], 0);
    EXPECT_TRUE(allLinesMatched());
    EXPECT_FALSE(keptText(0, "/proc/version")) << "a file is read again each time";
}

// Refresh: the pipe is drained, so its text is kept and compared again with
// file B as it is now; another name for file A gives the kept text up.
TEST_F(StreamTest, TextOfAPipeIsKeptForTheNextLoad)
{
    Pipe pipe;
    {
        Writer writer(pipe.ends[1], {"x\ny\n"}, 0ms);
    }
    const std::string b = writeFile("b.txt", "x\n");
    setPaths(pipe.name, b);
    ASSERT_EQ(runComparison(RELOAD, testOptions), JOB_DONE) << messageBuffer;
    EXPECT_EQ(lineCount[1], 1);
    writeFile("b.txt", "x\ny\n");
    ASSERT_EQ(runComparison(RELOAD, testOptions), JOB_DONE) << messageBuffer;
    EXPECT_EQ(textOf(0), "x\ny\n");
    EXPECT_EQ(textOf(1), "x\ny\n");
    EXPECT_TRUE(allLinesMatched());

    setPaths(writeFile("a.txt", "z\n"), b);
    ASSERT_EQ(runComparison(RELOAD, testOptions), JOB_DONE) << messageBuffer;
    EXPECT_FALSE(keptText(0, pipe.name.c_str()));
}

int readCalls;
ssize_t secondReadFails(int fd, void* buffer, size_t count)
{
    if (++readCalls == 2) {
        errno = EIO;
        return -1;
    }
    return ::read(fd, buffer, count);
}

int openDescriptors()
{
    int count = 0;
    for (int fd = 0; fd < 1024; ++fd)
        count += fcntl(fd, F_GETFD) != -1 ? 1 : 0;
    return count;
}

TEST_F(StreamTest, PipeThatFailsMidwayGivesTheReason)
{
    Pipe pipe;
    Writer writer(pipe.ends[1], {"first\n", "second\n"}, 50ms);
    setPaths(pipe.name, writeFile("b.txt", "first\n"));
    readCalls = 0;
    const int before = openDescriptors();
    ASSERT_TRUE(hostSetSyscall("read", &secondReadFails));
    EXPECT_EQ(loadFiles(), JOB_FAILED);
    hostResetSyscalls();
    EXPECT_EQ(std::string(messageBuffer), "error in reading " + pipe.name + ": Input/output error");
    EXPECT_EQ(openDescriptors(), before) << "both files must be closed";
    EXPECT_FALSE(keptText(0, pipe.name.c_str())) << "part of a text is no text to keep";
}

TEST_F(StreamTest, PipeOfMoreLinesThanTheLimitIsRefused)
{
    std::signal(SIGPIPE, SIG_IGN);
    Pipe pipe;
    // One line end more than the limit, in pieces of 1 MiB, each line empty.
    std::vector<std::string> pieces(size_t(maxLines) / (1 << 20), std::string(1 << 20, '\n'));
    pieces.push_back("\n");
    Writer writer(pipe.ends[1], std::move(pieces), 0ms);
    setPaths(pipe.name, writeFile("b.txt", "b\n"));
    EXPECT_EQ(loadFiles(), JOB_FAILED);
    EXPECT_EQ(std::string(messageBuffer),
              pipe.name + ": too many lines - must be less than " + std::to_string(maxLines) + " in total");
    pipe.closeReader();
}

int mmapCalls;
void* secondMmapFails(void* address, size_t length, int protection, int flags, int fd, off_t offset)
{
    if (++mmapCalls == 2) {
        errno = ENOMEM;
        return MAP_FAILED;
    }
    return ::mmap(address, length, protection, flags, fd, offset);
}

// The buffer grows as the text comes; when it cannot, the input is named.
TEST_F(StreamTest, PipeBeyondTheMemoryLeftIsRefused)
{
    std::signal(SIGPIPE, SIG_IGN);
    Pipe pipe;
    Writer writer(pipe.ends[1], {std::string(200 * 1024, 'x')}, 0ms);
    setPaths(pipe.name, writeFile("b.txt", "b\n"));
    mmapCalls = 0;
    ASSERT_TRUE(hostSetSyscall("mmap", &secondMmapFails));
    EXPECT_EQ(loadFiles(), JOB_FAILED);
    hostResetSyscalls();
    EXPECT_EQ(std::string(messageBuffer), "not enough memory to read " + pipe.name);
    pipe.closeReader();
}

// A FIFO nobody opens for writing would be waited for for ever; quitting
// ends the wait.
TEST_F(StreamTest, QuitEndsTheWaitForAFifoWithoutWriter)
{
    const std::string fifo = folder + "/fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    setPaths(fifo, writeFile("b.txt", "b\n"));
    const WorkLevel before = pendingWork.exchange(NO_WORK);
    std::atomic<int> result{-1};
    std::thread job([&] { result = loadFiles(); });
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(result, -1) << "the load must wait for the writer";
    const auto asked = std::chrono::steady_clock::now();
    pendingWork = QUIT;
    job.join();
    EXPECT_LT(std::chrono::steady_clock::now() - asked, 1s);
    EXPECT_EQ(result, JOB_CANCELLED);
    pendingWork = before;
}

} // namespace
