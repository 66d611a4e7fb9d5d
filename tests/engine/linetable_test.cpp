// The LineTable's memory scheme: refusals of the host reported, reserved
// blocks that keep exactly the pages in use committed, so entry
// nextFreeLine is writable and the rest is not, also in blocks large enough
// for huge pages, and the growable arrays made room in or moved for more
// lines with their entries kept.
#include "jobfixture.h"

#include "engine/linetable.h"
#include "host/base/syscalls.h"

#include <sys/mman.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using LineTableTest = JobTest;
// A forked child has none of the program's blocks: each death is looked
// for in a child that runs the test anew.
class LineTableDeathTest : public JobTest {
protected:
    void SetUp() override
    {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        JobTest::SetUp();
    }
};

void* failingMmap(void*, size_t, int, int, int, off_t)
{
    errno = ENOMEM;
    return MAP_FAILED;
}

int mprotectFailing(void*, size_t, int)
{
    errno = ENOMEM;
    return -1;
}

// Each way of obtaining memory says when the host refuses: a commit that
// failed must not be written into.
TEST_F(LineTableTest, RefusedMemoryIsSaid)
{
    char* block = static_cast<char*>(allocReserved(wordBlockSize, 10));
    ASSERT_NE(block, nullptr);
    ASSERT_TRUE(hostSetSyscall("mmap", &failingMmap));
    EXPECT_EQ(allocCommitted(12345), nullptr);
    EXPECT_EQ(allocReserved(halfBlockSize, 10), nullptr);
    hostResetSyscalls();
    ASSERT_TRUE(hostSetSyscall("mprotect", &mprotectFailing));
    EXPECT_EQ(allocReserved(halfBlockSize, 10), nullptr);
    EXPECT_FALSE(commitRange(block, 4096, 3 * 4096));
    EXPECT_FALSE(commitAgain(block, 4096));
    EXPECT_TRUE(commitRange(block, 4096, 4096)) << "an empty range needs nothing";
    hostResetSyscalls();
    EXPECT_TRUE(commitRange(block, 4096, 3 * 4096));
    releaseMemory(block);
}

TEST_F(LineTableDeathTest, ReservedBlockCommitsOnlyThePagesInUse)
{
    // used 4100 lies in the second page, which stays; the third goes.
    char* block = static_cast<char*>(allocReserved(wordBlockSize, 4100));
    ASSERT_NE(block, nullptr);
    block[4095] = 1;
    block[8191] = 1;
    EXPECT_DEATH(block[8192] = 1, "");

    // Growing commits the tail again; trimming gives it back.
    commitRange(block, 4100, wordBlockSize);
    block[wordBlockSize - 1] = 1;
    decommitTail(block, 4096, wordBlockSize);
    block[8191] = 2;
    EXPECT_DEATH(block[8192] = 1, "");
    EXPECT_EQ(block[4095], 1) << "decommitting the tail must keep the pages before it";
    releaseMemory(block);
}

TEST_F(LineTableTest, FullBlockDecommitsNothing)
{
    char* block = static_cast<char*>(allocReserved(wordBlockSize, wordBlockSize));
    ASSERT_NE(block, nullptr);
    block[wordBlockSize - 1] = 1;
    EXPECT_EQ(block[wordBlockSize - 1], 1);
    releaseMemory(block);
}

// Every reservation and every give-back of address space, in call order.
struct Span {
    uintptr_t start;
    size_t length;
};
std::vector<Span> reserved, returned;

void* recordingMmap(void* address, size_t length, int prot, int flags, int fd, off_t offset)
{
    void* got = ::mmap(address, length, prot, flags, fd, offset);
    if (got != MAP_FAILED)
        reserved.push_back({reinterpret_cast<uintptr_t>(got), length});
    return got;
}

int recordingMunmap(void* address, size_t length)
{
    returned.push_back({reinterpret_cast<uintptr_t>(address), length});
    return ::munmap(address, length);
}

// Blocks of a huge page and more are placed on a huge-page boundary by
// reserving more than they need: what lies around the block is given back
// at once, the block itself when it is released, and nothing is left.
TEST_F(LineTableDeathTest, LargeBlocksKeepTheSchemeAndLeaveNothingBehind)
{
    constexpr uint32_t huge = 2 * 1024 * 1024;
    for (uint32_t size : {huge - 4096, huge, huge + 12345, 3 * huge}) {
        SCOPED_TRACE(size);
        const uint32_t pages = (size + 4095) / 4096 * 4096;
        reserved.clear();
        returned.clear();
        ASSERT_TRUE(hostSetSyscall("mmap", &recordingMmap));
        ASSERT_TRUE(hostSetSyscall("munmap", &recordingMunmap));
        char* block = static_cast<char*>(allocReserved(size, 4100));
        ASSERT_NE(block, nullptr);
        hostResetSyscalls();
        const uintptr_t at = reinterpret_cast<uintptr_t>(block);
        if (size >= huge) {
            EXPECT_EQ(at % huge, 0u);
        }

        block[8191] = 1;
        EXPECT_DEATH(block[8192] = 1, "");
        commitRange(block, 4100, size);
        block[size - 1] = 1;
        EXPECT_EQ(block[8191], 1);

        ASSERT_TRUE(hostSetSyscall("munmap", &recordingMunmap));
        releaseMemory(block);
        hostResetSyscalls();
        ASSERT_EQ(reserved.size(), 1u);
        ASSERT_FALSE(returned.empty());
        EXPECT_EQ(returned.back().start, at);
        EXPECT_EQ(returned.back().length, pages);
        // The pieces given back tile the reservation.
        std::sort(returned.begin(), returned.end(),
                  [](const Span& x, const Span& y) { return x.start < y.start; });
        uintptr_t end = reserved[0].start;
        for (const Span& piece : returned) {
            EXPECT_EQ(piece.start, end);
            end = piece.start + piece.length;
        }
        EXPECT_EQ(end, reserved[0].start + reserved[0].length);
    }
}

} // namespace

namespace {

// Entries 0..nextFreeLine - 1 of every growable array, to compare before and after.
struct Entries {
    std::vector<const char*> text;
    std::vector<LineNumber> next, prev;
    std::vector<uint16_t> colour, background;
    std::vector<int16_t> mark;
    bool operator==(const Entries&) const = default;
};

Entries entriesInUse()
{
    const size_t n = size_t(nextFreeLine);
    return {{lineText, lineText + n},
            {nextLine, nextLine + n},
            {prevLine, prevLine + n},
            {lineColour, lineColour + n},
            {lineBackground, lineBackground + n},
            {lineMark, lineMark + n}};
}

void writeEntry(LineNumber n)
{
    lineText[n] = nullptr;
    nextLine[n] = prevLine[n] = 0;
    lineColour[n] = lineBackground[n] = 0;
    lineMark[n] = 0;
}

int failCalls;
int failAt;

void* mmapFailingAt(void* address, size_t length, int prot, int flags, int fd, off_t offset)
{
    if (++failCalls == failAt) {
        errno = ENOMEM;
        return MAP_FAILED;
    }
    return recordingMmap(address, length, prot, flags, fd, offset);
}

} // namespace

// Two small files reserve room for a few more lines than they hold; more
// lines are made room for in place while the reservation lasts, and by
// moving every growable array to a larger block beyond it, with the entries
// in use kept.
TEST_F(LineTableTest, RoomForMoreLinesInPlaceOrMoved)
{
    ASSERT_EQ(compare("a\nb\n", "b\nc\n"), JOB_DONE);
    lineMark[2] = -1;
    const Entries before = entriesInUse();
    const LineNumber capacity = lineCapacity;
    EXPECT_GT(capacity, nextFreeLine);
    EXPECT_LT(capacity, 1 << 16) << "two lines reserve for far too many";
    const void* blockBefore = nextLine;

    ASSERT_TRUE(roomForLines(capacity));
    EXPECT_EQ(nextLine, blockBefore) << "room within the reservation moved the arrays";
    writeEntry(capacity - 1);

    for (LineNumber wanted : {capacity + 1, 300000}) {
        SCOPED_TRACE(wanted);
        ASSERT_TRUE(roomForLines(wanted));
        EXPECT_GE(lineCapacity, wanted);
        EXPECT_GE(lineTextCapacity, lineCapacity);
        EXPECT_TRUE(entriesInUse() == before);
        writeEntry(wanted - 1);
    }
    EXPECT_NE(nextLine, blockBefore);
}

// A move that cannot get all its blocks leaves the arrays where and as they
// were, and gives back the blocks it got; so does room in place that cannot
// be committed.
TEST_F(LineTableTest, RefusedRoomChangesNothing)
{
    ASSERT_EQ(compare("a\nb\n", "b\nc\n"), JOB_DONE);
    const Entries before = entriesInUse();
    const LineNumber capacity = lineCapacity;
    const void* blocks[] = {lineText, nextLine, prevLine, lineColour, lineBackground, lineMark};
    auto unchanged = [&] {
        const void* now[] = {lineText, nextLine, prevLine, lineColour, lineBackground, lineMark};
        EXPECT_TRUE(std::equal(std::begin(now), std::end(now), std::begin(blocks)));
        EXPECT_EQ(lineCapacity, capacity);
        EXPECT_TRUE(entriesInUse() == before);
    };
    for (int call = 1; call <= 6; ++call) {
        SCOPED_TRACE("block " + std::to_string(call));
        reserved.clear();
        returned.clear();
        failCalls = 0;
        failAt = call;
        ASSERT_TRUE(hostSetSyscall("mmap", &mmapFailingAt));
        ASSERT_TRUE(hostSetSyscall("munmap", &recordingMunmap));
        EXPECT_FALSE(roomForLines(300000));
        hostResetSyscalls();
        unchanged();
        size_t got = 0, given = 0;
        for (const Span& s : reserved)
            got += s.length;
        for (const Span& s : returned)
            given += s.length;
        EXPECT_EQ(got, given) << "a block of the failed move is still held";
    }
    ASSERT_TRUE(hostSetSyscall("mprotect", &mprotectFailing));
    EXPECT_FALSE(roomForLines(capacity));
    hostResetSyscalls();
    unchanged();
}
