// File loading: every failure with its exact text and no descriptor left
// open, the order in which both files are opened, read and closed, the end
// markers, the null device as an empty file, the completion of a file B path that names a folder, and the
// paths a job takes under the lock the UI shares with it.
#include "jobfixture.h"

#include "engine/jobhelper.h"
#include "engine/linetable.h"
#include "engine/loading.h"
#include "engine/worker.h"
#include "host/base/syscalls.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

using LoadTest = JobTest;

int openDescriptors()
{
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        count += entry.path().filename() != "." ? 1 : 0;
    return count;
}

// Stand-ins: callCount counts the calls of the replaced function, failAt is
// the first call that misbehaves.
int callCount;
int failAt;

ssize_t readFailing(int fd, void* buffer, size_t count)
{
    if (++callCount == failAt) {
        errno = EIO;
        return -1;
    }
    return ::read(fd, buffer, count);
}

// From failAt on, every read delivers one byte less than asked, as if the
// file ended early.
ssize_t readShort(int fd, void* buffer, size_t count)
{
    if (++callCount >= failAt)
        return ::read(fd, buffer, count > 0 ? count - 1 : 0);
    return ::read(fd, buffer, count);
}

int fstatFailing(int fd, struct stat* st)
{
    if (++callCount == failAt) {
        errno = EIO;
        return -1;
    }
    return ::fstat(fd, st);
}

// Files of 3 bytes pose as 4 GiB, files of 4 bytes as 2 GiB.
int fstatHuge(int fd, struct stat* st)
{
    int rc = ::fstat(fd, st);
    if (rc == 0 && st->st_size == 3)
        st->st_size = off_t(1) << 32;
    if (rc == 0 && st->st_size == 4)
        st->st_size = off_t(1) << 31;
    return rc;
}

void* mmapFailing(void*, size_t, int, int, int, off_t)
{
    errno = ENOMEM;
    return MAP_FAILED;
}

enum Kind { TEXT, MISSING, EMPTY, FOLDER, HUGE_SPARSE };

struct LoadFailure {
    const char* name;
    Kind kindA;
    const char* textA;
    Kind kindB;
    const char* textB;
    const char* call;    // POSIX call replaced, or nullptr
    HostSyscall standIn;
    int failAt;
    const char* message; // A and B stand for the two paths
};

template <typename Fn> HostSyscall standIn(Fn* fn)
{
    return reinterpret_cast<HostSyscall>(fn);
}

const LoadFailure loadFailures[] = {
    {"missing A", MISSING, "", TEXT, "b\n", nullptr, nullptr, 0, "failed to open A: No such file or directory"},
    {"missing B", TEXT, "a\n", MISSING, "", nullptr, nullptr, 0, "failed to open B: No such file or directory"},
    {"both missing", MISSING, "", MISSING, "", nullptr, nullptr, 0, "failed to open A: No such file or directory"},
    {"empty A, missing B", EMPTY, "", MISSING, "", nullptr, nullptr, 0, "failed to open B: No such file or directory"},
    // The empty file is read to its end (its size may read 0 as under /proc).
    {"empty A, read B fails", EMPTY, "", TEXT, "b\n", "read", standIn(&readFailing), 2,
     "error in reading B: Input/output error"},
    {"folder A", FOLDER, "", TEXT, "b\n", nullptr, nullptr, 0, "failed to open A: Is a directory"},
    {"no status A", TEXT, "a\n", TEXT, "b\n", "fstat", standIn(&fstatFailing), 2,
     "failed to get information for A"},
    {"no handle type A", TEXT, "a\n", TEXT, "b\n", "fstat", standIn(&fstatFailing), 3,
     "failed to get information for A"},
    // File A's fourth fstat takes its identity for the watch, which a failure only leaves unknown.
    {"no status B", TEXT, "a\n", TEXT, "b\n", "fstat", standIn(&fstatFailing), 6,
     "failed to get information for B"},
    {"4 GiB A", TEXT, "a\n\n", TEXT, "b\n", "fstat", standIn(&fstatHuge), 0, "A is larger than 4 GiB"},
    {"5 GiB sparse B", TEXT, "a\n", HUGE_SPARSE, "", nullptr, nullptr, 0, "B is larger than 4 GiB"},
    {"sum beyond 32 bits", TEXT, "aa\n\n", TEXT, "bb\n\n", "fstat", standIn(&fstatHuge), 0,
     "not enough memory to compare A and B"},
    {"no buffer", TEXT, "a\n", TEXT, "b\n", "mmap", standIn(&mmapFailing), 0,
     "not enough memory to compare A and B"},
    {"read A fails", TEXT, "a\n", TEXT, "b\n", "read", standIn(&readFailing), 1,
     "error in reading A: Input/output error"},
    {"read B fails", TEXT, "a\n", TEXT, "b\n", "read", standIn(&readFailing), 2,
     "error in reading B: Input/output error"},
    {"short read A", TEXT, "abc\n", TEXT, "b\n", "read", standIn(&readShort), 1,
     "error in reading A: it shrank while it was read"},
    {"short read B", TEXT, "abc\n", TEXT, "b\n", "read", standIn(&readShort), 2,
     "error in reading B: it shrank while it was read"},
};

// A and B stand for the paths where a word starts with them ("GiB" stays).
std::string expand(const char* pattern, const std::string& a, const std::string& b)
{
    std::string text;
    for (const char* p = pattern; *p; p++) {
        const bool wordStart = p == pattern || p[-1] == ' ';
        text += wordStart && *p == 'A' ? a : wordStart && *p == 'B' ? b : std::string(1, *p);
    }
    return text;
}

TEST_F(LoadTest, EveryFailureLeavesItsTextAndClosesItsFiles)
{
    for (const LoadFailure& f : loadFailures) {
        SCOPED_TRACE(f.name);
        std::string paths[2];
        const Kind kinds[2] = {f.kindA, f.kindB};
        const char* texts[2] = {f.textA, f.textB};
        for (int i = 0; i < 2; i++) {
            paths[i] = folder + "/" + f.name + (i == 0 ? ".a" : ".b");
            switch (kinds[i]) {
            case TEXT: writeFile(std::string(f.name) + (i == 0 ? ".a" : ".b"), texts[i]); break;
            case EMPTY: writeFile(std::string(f.name) + (i == 0 ? ".a" : ".b"), ""); break;
            case FOLDER: std::filesystem::create_directory(paths[i]); break;
            // A hole takes no room on disk, so the size costs nothing.
            case HUGE_SPARSE:
                ASSERT_EQ(truncate(writeFile(std::string(f.name) + ".b", "").c_str(), off_t(5) << 30), 0);
                break;
            case MISSING: break;
            }
        }
        setPaths(paths[0], paths[1]);
        callCount = 0;
        failAt = f.failAt;
        if (f.call != nullptr) {
            ASSERT_TRUE(hostSetSyscallPointer(f.call, f.standIn));
        }
        const int before = openDescriptors();
        messageBuffer[0] = 0;
        EXPECT_EQ(loadFiles(), JOB_FAILED);
        hostResetSyscalls();
        EXPECT_EQ(std::string(messageBuffer), expand(f.message, paths[0], paths[1]));
        EXPECT_EQ(openDescriptors(), before);
        releaseByLevel(RELOAD);
    }
}

// Root reads every file whatever its permissions: the refusal of file B
// comes from the syscall table, as the kernel gives it to anyone else.
int openRefusingB(const char* path, int flags, mode_t mode)
{
    if (std::string(path).ends_with("/b.txt")) {
        errno = EACCES;
        return -1;
    }
    return ::open(path, flags, mode);
}

TEST_F(LoadTest, UnreadableFileFailsToOpen)
{
    std::string a = writeFile("a.txt", "a\n");
    std::string b = writeFile("b.txt", "b\n");
    setPaths(a, b);
    const int before = openDescriptors();
    ASSERT_TRUE(hostSetSyscall("open", &openRefusingB));
    EXPECT_EQ(loadFiles(), JOB_FAILED);
    hostResetSyscalls();
    EXPECT_EQ(std::string(messageBuffer), "failed to open " + b + ": Permission denied");
    EXPECT_EQ(openDescriptors(), before) << "file A must be closed";
}

TEST_F(LoadTest, FileThatShrankAfterMeasuringFailsToRead)
{
    std::string path = writeFile("a.txt", "0123456789\n");
    HFILE handle = -1;
    uint32_t size = 0;
    ASSERT_EQ(openAndMeasure(path.c_str(), &handle, &size), 1);
    ASSERT_EQ(size, 11u);
    ASSERT_EQ(truncate(path.c_str(), 4), 0);
    std::vector<char> buffer(size + 1, '?');
    EXPECT_EQ(readWhole(handle, buffer.data(), &size, path.c_str()), 0);
    EXPECT_EQ(std::string(messageBuffer), "error in reading " + path + ": it shrank while it was read");
    EXPECT_EQ(fcntl(handle, F_GETFD), -1) << "the file must be closed";
}

// File B shrinks while file A is read, between its measuring and its read.
std::string shrinking;
void shrinkFileB(CancelPoint point)
{
    if (point == AFTER_READING_A)
        truncate(shrinking.c_str(), 1);
}

TEST_F(LoadTest, FileBThatShrankDuringTheLoadFails)
{
    shrinking = writeFile("b.txt", "b\nbb\n");
    setPaths(writeFile("a.txt", "a\n"), shrinking);
    cancellationHook = &shrinkFileB;
    EXPECT_EQ(loadFiles(), JOB_FAILED);
    EXPECT_EQ(std::string(messageBuffer), "error in reading " + shrinking + ": it shrank while it was read");
}

// The calls the load makes on both files, in order.
std::vector<std::string> trace;
std::vector<std::string> names(64);

int tracedOpen(const char* path, int flags, mode_t mode)
{
    int fd = ::open(path, flags, mode);
    if (fd >= 0 && size_t(fd) < names.size()) {
        names[fd] = std::filesystem::path(path).filename();
        trace.push_back("open " + names[fd]);
    }
    return fd;
}
ssize_t tracedRead(int fd, void* buffer, size_t count)
{
    trace.push_back("read " + names[fd]);
    return ::read(fd, buffer, count);
}
int tracedClose(int fd)
{
    trace.push_back("close " + names[fd]);
    return ::close(fd);
}

TEST_F(LoadTest, BothFilesAreMeasuredBeforeEitherIsRead)
{
    setPaths(writeFile("a.txt", "a\n"), writeFile("b.txt", "b\n"));
    trace.clear();
    ASSERT_TRUE(hostSetSyscall("open", &tracedOpen));
    ASSERT_TRUE(hostSetSyscall("read", &tracedRead));
    ASSERT_TRUE(hostSetSyscall("close", &tracedClose));
    EXPECT_EQ(loadFiles(), JOB_DONE);
    hostResetSyscalls();
    const std::vector<std::string> expected = {"open a.txt", "open b.txt", "read a.txt",
                                               "close a.txt", "read b.txt", "close b.txt"};
    EXPECT_EQ(trace, expected);
}

struct Markers {
    const char* textA;
    const char* textB;
    const char* buffer; // expected fileBuffer, both texts and their markers
    size_t offsetB;
};

const Markers markers[] = {
    {"a\n", "b\n", "a\n\x1A" "b\n\x1A", 3},
    {"a\n\x1A", "b", "a\n\x1A" "b\x1A", 3},
    {"\x1A", "b\n", "\x1A" "b\n\x1A", 1},
    {"a", "\x1A", "a\x1A\x1A", 2},
    {"a\x1Az", "b\n", "a\x1Az\x1A" "b\n\x1A", 4},
    {"", "b\n", "\x1A" "b\n\x1A", 1}, // an empty file is its marker alone
    {"a\n", "", "a\n\x1A" "\x1A", 3},
    {"", "", "\x1A\x1A", 1},
};

TEST_F(LoadTest, EachFileEndsWithOneMarker)
{
    // File B read beside file A lands one byte further and moves back when
    // file A's text ends with a marker of its own.
    for (const uint64_t from : {oneThreadOnly, uint64_t(0)}) {
        twoThreadsFrom = from;
        for (const Markers& m : markers) {
            SCOPED_TRACE(std::string(m.buffer) + (from == 0 ? ", two threads" : ", one thread"));
            const std::string textA = m.textA;
            const std::string textB = m.textB;
            setPaths(writeFile("a.txt", textA), writeFile("b.txt", textB));
            releaseByLevel(RELOAD);
            ASSERT_EQ(loadFiles(), JOB_DONE);
            const std::string expected = m.buffer;
            EXPECT_EQ(std::string(fileBuffer, expected.size()), expected);
            EXPECT_EQ(size_t(fileBStart - fileBuffer), m.offsetB);
            EXPECT_EQ(fileBufferBytes, expected.size());
            EXPECT_EQ(compositeBytes, textA.size() + textB.size());
        }
    }
}

// Reads on two threads: file A's read waits until file B's has been made,
// so that B's ends while A is read; files whose name ends in "fail" fail.
std::atomic<bool> readOfB;
std::atomic<bool> bReadDuringA;

std::string pathOf(int fd)
{
    char name[PATH_MAX] = {};
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    return readlink(link.c_str(), name, sizeof name - 1) > 0 ? name : "";
}

ssize_t readBesideB(int fd, void* buffer, size_t count)
{
    const std::string path = pathOf(fd);
    if (path.find("/b.") != std::string::npos) {
        readOfB = true;
    } else {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!readOfB && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        bReadDuringA = readOfB.load();
    }
    if (path.ends_with("fail")) {
        errno = EIO;
        return -1;
    }
    return ::read(fd, buffer, count);
}

struct TwoThreadRead {
    const char* nameA;
    const char* nameB;
    const char* message; // A and B stand for the two paths; empty when done
};

const TwoThreadRead twoThreadReads[] = {
    {"a.txt", "b.txt", ""},
    {"a.txt", "b.fail", "error in reading B: Input/output error"},
    {"a.fail", "b.txt", "error in reading A: Input/output error"},
    {"a.fail", "b.fail", "error in reading A: Input/output error"}, // file A's comes first
};

TEST_F(LoadTest, FilesReadOnTwoThreadsFailAsReadOneAfterTheOther)
{
    twoThreadsFrom = 0;
    for (const TwoThreadRead& r : twoThreadReads) {
        SCOPED_TRACE(std::string(r.nameA) + " " + r.nameB);
        const std::string a = writeFile(r.nameA, "a\n");
        const std::string b = writeFile(r.nameB, "b\nb\n");
        setPaths(a, b);
        readOfB = bReadDuringA = false;
        const int before = openDescriptors();
        messageBuffer[0] = 0;
        ASSERT_TRUE(hostSetSyscall("read", &readBesideB));
        const JobResult result = loadFiles();
        hostResetSyscalls();
        EXPECT_TRUE(bReadDuringA) << "file B must be read while file A is";
        EXPECT_EQ(result, *r.message != 0 ? JOB_FAILED : JOB_DONE);
        EXPECT_EQ(std::string(messageBuffer), expand(r.message, a, b));
        EXPECT_EQ(openDescriptors(), before);
        if (result == JOB_DONE) {
            EXPECT_EQ(std::string(fileBuffer, fileBufferBytes), "a\n\x1A" "b\nb\n\x1A");
        }
        releaseByLevel(RELOAD);
    }
}

// What version-control tools pass for a new or a deleted file: the null
// device, on either side, loads as an empty file.
TEST_F(LoadTest, NullDeviceLoadsAsAFileWithoutLines)
{
    const std::string text = writeFile("a.txt", "a\n");
    const struct {
        std::string pathA;
        std::string pathB;
        std::string buffer;
        size_t offsetB;
    } cases[] = {
        {"/dev/null", text, "\x1A" "a\n\x1A", 1},
        {text, "/dev/null", "a\n\x1A" "\x1A", 3},
        {"/dev/null", "/dev/null", "\x1A\x1A", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pathA + " " + c.pathB);
        setPaths(c.pathA, c.pathB);
        releaseByLevel(RELOAD);
        const int before = openDescriptors();
        ASSERT_EQ(loadFiles(), JOB_DONE) << messageBuffer;
        EXPECT_EQ(std::string(fileBuffer, c.buffer.size()), c.buffer);
        EXPECT_EQ(size_t(fileBStart - fileBuffer), c.offsetB);
        EXPECT_EQ(compositeBytes, c.buffer.size() - 2);
        EXPECT_EQ(openDescriptors(), before);
    }
}

TEST_F(LoadTest, SizesFillingWholePagesLoad)
{
    const std::string textA(2048, 'a');
    const std::string textB = std::string(2047, 'b') + "\n";
    setPaths(writeFile("a.txt", textA), writeFile("b.txt", textB));
    ASSERT_EQ(loadFiles(), JOB_DONE);
    EXPECT_EQ(fileBStart, fileBuffer + 2049);
    EXPECT_EQ(fileBStart[2048], '\x1A');
}

TEST_F(LoadTest, FolderAsFileBTakesFileAsName)
{
    std::filesystem::create_directory(folder + "/sub");
    const std::string a = writeFile("notes.txt", "a\n");
    writeFile("sub/notes.txt", "from sub\n");
    setPaths(a, folder + "/sub/");
    ASSERT_EQ(loadFiles(), JOB_DONE);
    EXPECT_EQ(std::string(pathB), folder + "/sub/notes.txt");
    EXPECT_EQ(std::string(fileBStart, 9), "from sub\n");
}

TEST_F(LoadTest, CompletedPathThatDoesNotFitFails)
{
    const std::string b = folder + "/";
    setPaths(writeFile("notes.txt", "a\n"), b);
    maxPathLength = uint32_t(b.size() + 9); // room for "notes.tx" and the NUL
    EXPECT_EQ(loadFiles(), JOB_FAILED);
    EXPECT_EQ(std::string(messageBuffer), "failed to open " + b + ": File name too long");
    EXPECT_EQ(std::string(pathB), b);

    maxPathLength = uint32_t(b.size() + 10);
    EXPECT_EQ(loadFiles(), JOB_DONE);
    EXPECT_EQ(std::string(pathB), b + "notes.txt");
}

// The UI changes both paths while the job reads file A.
std::string laterA, laterB;
void changePaths(CancelPoint point)
{
    if (point != AFTER_READING_A)
        return;
    lockPaths();
    std::snprintf(pathA, maxPathLength, "%s", laterA.c_str());
    std::snprintf(pathB, maxPathLength, "%s", laterB.c_str());
    unlockPaths();
}

TEST_F(LoadTest, JobKeepsThePathsItTookAtItsStart)
{
    const std::string b = writeFile("b.txt", "b\n");
    setPaths(writeFile("a.txt", "a\n"), b);
    laterA = writeFile("other-a.txt", "x\n");
    laterB = writeFile("other-b.txt", "y\n");
    cancellationHook = &changePaths;
    callCount = 0;
    failAt = 2; // the read of file B
    ASSERT_TRUE(hostSetSyscall("read", &readFailing));
    EXPECT_EQ(loadFiles(), JOB_FAILED);
    hostResetSyscalls();
    EXPECT_EQ(std::string(messageBuffer), "error in reading " + b + ": Input/output error");
    EXPECT_EQ(std::string(pathB), laterB) << "the job wrote back a path";
}

TEST_F(LoadTest, JobWaitsForThePathsWhileTheUiHoldsThem)
{
    std::filesystem::create_directory(folder + "/sub");
    const std::string a = writeFile("notes.txt", "old\n");
    setPaths(a, writeFile("b.txt", "old\n"));
    lockPaths();
    std::atomic<int> loaded{-1};
    std::thread job([&] { loaded = loadFiles(); });
    // Time for the job to reach the lock; it must not get past it.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(loaded, -1);
    setPaths(writeFile("new.txt", "new A\n"), folder + "/sub/");
    writeFile("sub/new.txt", "new B\n");
    unlockPaths();
    job.join();
    ASSERT_EQ(loaded, JOB_DONE) << messageBuffer;
    EXPECT_EQ(std::string(fileBuffer, 6), "new A\n");
    EXPECT_EQ(std::string(fileBStart, 6), "new B\n");
    lockPaths();
    EXPECT_EQ(std::string(pathB), folder + "/sub/new.txt");
    unlockPaths();
}

TEST_F(LoadTest, PathLongerThanTheJobsCopyIsRefused)
{
    std::vector<char> longA(PATH_MAX + 64, 0);
    const std::string name = folder + "/" + std::string(PATH_MAX, 'x');
    std::snprintf(longA.data(), longA.size(), "%s", name.c_str());
    pathA = longA.data();
    maxPathLength = uint32_t(longA.size());
    EXPECT_EQ(loadFiles(), JOB_FAILED);
    EXPECT_EQ(std::string(messageBuffer), "failed to open " + name + ": File name too long");
}

} // namespace
