// Files: reading and writing whole files, pipes, FIFOs and character
// devices opened for reading as streams that never block, refusing what is
// neither without ever blocking, the status record, and the error paths of the POSIX calls behind
// them, with nothing left open afterwards.
#include "base_testing.h"
#include "host/base/base.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

namespace {

// Drives the file calls on real files, FIFOs, sockets and devices in a scratch folder and checks
// results, bytes and descriptors. Reading tests mostly enter through openForReading, while
// contents reads files back through the standard library, so written data is judged without the
// calls under test. Error paths are reached by replacing single system calls with hostSetSyscall,
// and hostResetSyscalls brings the real ones back. Leaks are looked for with isOpenDescriptor, on
// the number the next open would get or on the one recordingOpen noted.
class FilesTest : public BaseTest {
protected:
    // Opens only what exists and creates nothing. Callers set the handle to -1 first and, after a
    // refusal, expect to find it unchanged.
    APIRET openForReading(const std::string& path, HFILE* handle) {
        ULONG action = 0;
        return DosOpen(path.c_str(), handle, &action, 0, FILE_NORMAL, OPEN_ACTION_OPEN_IF_EXISTS,
                       OPEN_SHARE_DENYWRITE | OPEN_ACCESS_READONLY, nullptr);
    }
    // Binary mode keeps \r\n and 0x1A as they are. A file that cannot be opened gives an empty
    // string, so a test that expects text also notices a missing file.
    std::string contents(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    TempFolder scratch{"duv-base"};
};

TEST_F(FilesTest, ReadsAWholeFileAndStopsAtItsEnd) {
    // 25 bytes with a CR LF pair and a 0x1A in the middle: the length and the comparison below
    // fail if a read translates line ends or takes 0x1A for the end of the text.
    std::string text = "first line\nsecond\r\n\x1A tail";
    std::string path = scratch.file("a.txt", text);
    HFILE handle = -1;
    ASSERT_EQ(openForReading(path, &handle), NO_ERROR);

    FILESTATUS3 status;
    ASSERT_EQ(DosQueryFileInfo(handle, FIL_STANDARD, &status, sizeof status), NO_ERROR);
    // The size is the 32-bit value at offset 12 of the 24-byte record.
    ULONG sizeAt12 = 0;
    // Read by raw offset and not through the field, so that a change in the record's layout fails
    // here even if the field itself still works.
    std::memcpy(&sizeAt12, reinterpret_cast<const char*>(&status) + 12, sizeof sizeAt12);
    EXPECT_EQ(offsetof(FILESTATUS3, cbFile), 12u);
    EXPECT_EQ(sizeAt12, text.size());
    EXPECT_EQ(status.attrFile & FILE_DIRECTORY, 0u);

    char buffer[64] = {};
    ULONG actual = 0;
    ASSERT_EQ(DosRead(handle, buffer, sizeof buffer, &actual), NO_ERROR);
    EXPECT_EQ(actual, text.size());
    EXPECT_EQ(std::string(buffer, actual), text);
    // The end is no error: the call succeeds with a count of 0, and callers must look at the count
    // to stop.
    EXPECT_EQ(DosRead(handle, buffer, sizeof buffer, &actual), NO_ERROR);
    EXPECT_EQ(actual, 0u);
    EXPECT_EQ(DosClose(handle), NO_ERROR);
    EXPECT_FALSE(isOpenDescriptor(handle));
}

// What cannot be opened for reading, each made in the scratch folder.
struct Refusal {
    const char* what;
    // Runs inside the test and returns the path to open; the table is built before any scratch
    // folder exists, so it can hold only the recipe.
    std::function<std::string(const TempFolder&)> make;
};

// The listening socket stays open after makeSocket returns; the test that goes through the table
// closes it.
int socketFd = -1;

std::string makeSocket(const TempFolder& scratch) {
    std::string path = scratch.at("socket");
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    // Copies at most one byte less than the array holds; with the address zeroed above, the path
    // always ends in a null byte.
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    socketFd = socket(AF_UNIX, SOCK_STREAM, 0);
    // bind is what creates the name in the folder. Should socket() fail, its -1 makes bind fail
    // too, so this one condition covers all three calls.
    if (bind(socketFd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(socketFd, 1) != 0)
        ADD_FAILURE() << "cannot make a socket at " << path;
    return path;
}

const Refusal refusals[] = {
    {"a missing file", [](const TempFolder& s) { return s.at("missing"); }},
    {"a directory", [](const TempFolder& s) { return s.dir("folder"); }},
    {"a socket", makeSocket},
};

// A file's identity as taken from its open handle is that of its name,
// also through a link, and stays so until the file is written, replaced or
// removed: each of those makes the name's identity differ from the one
// taken before.
TEST_F(FilesTest, IdentityTellsEveryChangeOfAFile) {
    const std::string path = scratch.file("a.txt", "first\n");
    ASSERT_EQ(::symlink(path.c_str(), scratch.at("link").c_str()), 0);
    // Gives its result through a pointer because the ASSERT macros return without a value and so
    // need a void function. A failed assertion leaves only the lambda, not the test.
    const auto openedIdentity = [&](HOSTFILEID* id) {
        HFILE handle = -1;
        ASSERT_EQ(openForReading(path, &handle), NO_ERROR);
        ASSERT_EQ(hostQueryFileId(handle, id), NO_ERROR);
        EXPECT_EQ(DosClose(handle), NO_ERROR);
    };
    HOSTFILEID before{};
    openedIdentity(&before);
    EXPECT_TRUE(before.exists);
    // Five letters and the newline.
    EXPECT_EQ(before.size, 6);
    EXPECT_EQ(hostQueryPathId(path.c_str()), before);
    EXPECT_EQ(hostQueryPathId(scratch.at("link").c_str()), before) << "a link leads to its file";

    // The same size written in place: the times tell.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << "other\n";
    // The temporary stream above is flushed and closed at the end of its own statement, so the
    // file is complete when its identity is taken.
    const HOSTFILEID written = hostQueryPathId(path.c_str());
    EXPECT_TRUE(written.exists);
    EXPECT_NE(written, before) << "written in place";
    HOSTFILEID reopened{};
    openedIdentity(&reopened);
    // The view through a handle and the view by name must still agree after the change, not only
    // on a fresh file.
    EXPECT_EQ(reopened, written);

    // Holds the same bytes as the file it replaces, so size and text cannot tell them apart. Both
    // files exist side by side until the move, which guarantees different inodes.
    scratch.file("new.txt", "other\n");
    ASSERT_EQ(DosMove(scratch.at("new.txt").c_str(), path.c_str()), NO_ERROR);
    const HOSTFILEID renamed = hostQueryPathId(path.c_str());
    EXPECT_NE(renamed.inode, written.inode) << "replaced by a rename";

    ASSERT_EQ(DosDelete(path.c_str()), NO_ERROR);
    // A missing file gives the default identity, so two queries of a missing file compare equal.
    EXPECT_EQ(hostQueryPathId(path.c_str()), HOSTFILEID{}) << "removed";
    // The link itself is still there; the query follows it and finds nothing at its end.
    EXPECT_FALSE(hostQueryPathId(scratch.at("link").c_str()).exists) << "a dangling link";
    EXPECT_FALSE(hostQueryPathId(nullptr).exists);
    EXPECT_EQ(hostQueryFileId(-1, &before), EBADF);
    // The missing result pointer is reported as a bad parameter, whatever the handle is.
    EXPECT_EQ(hostQueryFileId(0, nullptr), ERROR_INVALID_PARAMETER);
}

TEST_F(FilesTest, WhatIsNoTextIsRefusedWithoutLeaks) {
    for (const Refusal& refusal : refusals) {
        // Comes before the probe below because makeSocket keeps a descriptor of its own, which
        // would otherwise take the probed number and look like a leak.
        std::string path = refusal.make(scratch);
        // The descriptor the next open would get: it must still be free after.
        int next = open("/dev/null", O_RDONLY);
        // POSIX gives out the lowest free number, so an open made right after this close gets the
        // same one, and a leak leaves it in use.
        close(next);
        HFILE handle = -1;
        EXPECT_NE(openForReading(path, &handle), NO_ERROR) << refusal.what;
        EXPECT_EQ(handle, -1) << refusal.what;
        EXPECT_FALSE(isOpenDescriptor(next)) << refusal.what << " left a descriptor open";
    }
    close(socketFd);
}

// Version-control tools name the null device for a file missing on one
// side: it opens for reading as an empty stream, by any name; writing to a
// device is refused.
TEST_F(FilesTest, TheNullDeviceReadsAsAnEmptyFile) {
    std::string link = scratch.at("link-to-null");
    ASSERT_EQ(symlink("/dev/null", link.c_str()), 0);
    struct Case {
        const char* what;
        std::string path;
        ULONG mode;
        int (*fstatStandIn)(int, struct stat*); // or null
        APIRET expected;
    } cases[] = {
        {"the null device", "/dev/null", OPEN_ACCESS_READONLY, nullptr, NO_ERROR},
        {"a link to it", link, OPEN_ACCESS_READONLY, nullptr, NO_ERROR},
        {"the null device for writing", "/dev/null", OPEN_ACCESS_WRITEONLY, nullptr, EOPNOTSUPP},
    };
    for (const Case& c : cases) {
        if (c.fstatStandIn) {
            ASSERT_TRUE(hostSetSyscall("fstat", c.fstatStandIn));
        }
        // Probed before DosOpen, as in the refusal test, so that a refused device can be checked
        // for a descriptor left open.
        int next = open("/dev/null", O_RDONLY);
        close(next);
        HFILE handle = -1;
        ULONG action = 0;
        ASSERT_EQ(DosOpen(c.path.c_str(), &handle, &action, 0, FILE_NORMAL, OPEN_ACTION_OPEN_IF_EXISTS,
                          OPEN_SHARE_DENYWRITE | c.mode, nullptr),
                  c.expected)
            << c.what;
        hostResetSyscalls();
        if (c.expected != NO_ERROR) {
            EXPECT_EQ(handle, -1) << c.what;
            EXPECT_FALSE(isOpenDescriptor(next)) << c.what << " left a descriptor open";
            // A refused open gave no handle, so the queries and the read below have nothing to
            // work on.
            continue;
        }
        FILESTATUS3 status;
        ASSERT_EQ(DosQueryFileInfo(handle, FIL_STANDARD, &status, sizeof status), NO_ERROR);
        EXPECT_EQ(status.cbFile, 0u) << c.what;
        // 99 is none of the expected answers, so a call that succeeds without filling in its
        // result is noticed.
        ULONG type = 99;
        ULONG attributes = 99;
        ASSERT_EQ(DosQueryHType(handle, &type, &attributes), NO_ERROR);
        EXPECT_EQ(type, HANDTYPE_DEVICE) << c.what;
        // With a wait of 0 only a handle that is ready at once passes: reading the null device
        // gives its end without delay.
        EXPECT_EQ(hostWaitForInput(handle, 0), NO_ERROR) << c.what;
        EXPECT_EQ(status.attrFile & FILE_DIRECTORY, 0u) << c.what;
        char buffer[16];
        ULONG actual = 99;
        EXPECT_EQ(DosRead(handle, buffer, sizeof buffer, &actual), NO_ERROR) << c.what;
        EXPECT_EQ(actual, 0u) << c.what;
        EXPECT_EQ(DosClose(handle), NO_ERROR);
    }
}

// A FIFO opens at once, with no writer yet; until one comes the wait times
// out (a blocking read would report the end instead), then a read gives
// what was written, ERROR_NO_DATA while the writer is quiet and the end
// once it has gone.
TEST_F(FilesTest, FifoIsAStreamThatNeverBlocks) {
    const std::string path = scratch.at("fifo");
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    HFILE handle = -1;
    // An ordinary blocking open of a FIFO for reading would hang here until a writer came.
    ASSERT_EQ(openForReading(path, &handle), NO_ERROR);
    ULONG type = 99;
    ULONG attributes = 0;
    ASSERT_EQ(DosQueryHType(handle, &type, &attributes), NO_ERROR);
    EXPECT_EQ(type, HANDTYPE_PIPE);
    EXPECT_EQ(hostWaitForInput(handle, 20), ERROR_TIMEOUT);

    // Opening for writing returns at once because the reading end is already open.
    const int writer = open(path.c_str(), O_WRONLY);
    ASSERT_GE(writer, 0);
    EXPECT_EQ(hostWaitForInput(handle, 20), ERROR_TIMEOUT) << "a writer that wrote nothing";
    ASSERT_EQ(write(writer, "ab", 2), 2);
    // The two bytes are already in the FIFO, so the long limit is not used up; it only keeps a
    // slow machine from failing the test.
    EXPECT_EQ(hostWaitForInput(handle, 1000), NO_ERROR);
    char buffer[16];
    ULONG actual = 0;
    EXPECT_EQ(DosRead(handle, buffer, sizeof buffer, &actual), NO_ERROR);
    EXPECT_EQ(std::string(buffer, actual), "ab");
    // The FIFO is empty but its writer is still open, so this must not look like the end: the
    // error sets it apart from a successful read of 0 bytes.
    EXPECT_EQ(DosRead(handle, buffer, sizeof buffer, &actual), ERROR_NO_DATA);
    EXPECT_EQ(actual, 0u);
    close(writer);
    // The writer's close has to wake the wait as data does, or a reader that waits before each
    // read would never learn of the end.
    EXPECT_EQ(hostWaitForInput(handle, 1000), NO_ERROR);
    EXPECT_EQ(DosRead(handle, buffer, sizeof buffer, &actual), NO_ERROR);
    EXPECT_EQ(actual, 0u) << "the end once the writer has gone";
    EXPECT_EQ(DosClose(handle), NO_ERROR);

    // A regular file is a file, and its reads never wait.
    ASSERT_EQ(openForReading(scratch.file("r.txt", "r"), &handle), NO_ERROR);
    // Uses the same variables as the FIFO above, so type must change from HANDTYPE_PIPE to
    // HANDTYPE_FILE.
    ASSERT_EQ(DosQueryHType(handle, &type, &attributes), NO_ERROR);
    EXPECT_EQ(type, HANDTYPE_FILE);
    EXPECT_EQ(hostWaitForInput(handle, 0), NO_ERROR);
    EXPECT_EQ(DosClose(handle), NO_ERROR);
}

// Root reads every file whatever its permissions, so the refusal comes
// from the syscall table, as the kernel would give it to anyone else.
int openRefused(const char*, int, mode_t) {
    errno = EACCES;
    return -1;
}

TEST_F(FilesTest, FileWithoutReadPermissionIsRefused) {
    std::string path = scratch.file("secret", "x");
    ASSERT_TRUE(hostSetSyscall("open", &openRefused));
    HFILE handle = -1;
    EXPECT_EQ(openForReading(path, &handle), APIRET(EACCES));
    EXPECT_EQ(handle, -1);
    hostResetSyscalls();
}

TEST_F(FilesTest, SizeOf4GiBOrMoreCannotBeDescribed) {
    struct Case {
        // 0xFFFFFFFF is the largest size the 32-bit field can hold. One byte more, 0x100000000,
        // would be stored as 0 and make a huge file look empty, so the query has to fail instead.
        off_t size;
        APIRET expected;
    } cases[] = {
        {off_t{0xFFFFFFFF}, NO_ERROR},
        {off_t{0x100000000}, APIRET(EOVERFLOW)},
    };
    for (const Case& c : cases) {
        // Sparse: no disk space is used.
        std::string path = scratch.file("big", "");
        ASSERT_EQ(truncate(path.c_str(), c.size), 0);
        HFILE handle = -1;
        // Opening succeeds for both sizes; only the status query may refuse the larger one.
        ASSERT_EQ(openForReading(path, &handle), NO_ERROR);
        FILESTATUS3 status = {};
        EXPECT_EQ(DosQueryFileInfo(handle, FIL_STANDARD, &status, sizeof status), c.expected)
            << c.size;
        if (c.expected == NO_ERROR) {
            EXPECT_EQ(status.cbFile, 0xFFFFFFFFu);
        }
        DosClose(handle);
    }
}

TEST_F(FilesTest, StatusQueryChecksLevelAndBuffer) {
    HFILE handle = -1;
    ASSERT_EQ(openForReading(scratch.file("f", "abc"), &handle), NO_ERROR);
    FILESTATUS3 status;
    EXPECT_EQ(DosQueryFileInfo(handle, FIL_QUERYFULLNAME, &status, sizeof status),
              ERROR_INVALID_LEVEL);
    EXPECT_EQ(DosQueryFileInfo(handle, FIL_STANDARD, &status, sizeof status - 1),
              ERROR_BUFFER_OVERFLOW);
    DosClose(handle);
    // Level and buffer are both right this time, so the closed handle alone causes the failure.
    EXPECT_EQ(DosQueryFileInfo(handle, FIL_STANDARD, &status, sizeof status), APIRET(EBADF));
}

// How the save command writes: created when missing, replaced when present.
constexpr ULONG createOrReplace = OPEN_ACTION_CREATE_IF_NEW | OPEN_ACTION_REPLACE_IF_EXISTS;
// Write only, which is why the tests check the outcome with contents after closing and not by
// reading through the same handle.
constexpr ULONG writeMode = OPEN_FLAGS_WRITE_THROUGH | OPEN_FLAGS_SEQUENTIAL |
                            OPEN_SHARE_DENYWRITE | OPEN_ACCESS_WRITEONLY;

TEST_F(FilesTest, WritingCreatesOrReplacesAFile) {
    struct Case {
        const char* what;
        const char* existing; // null: no file there before
        ULONG expectedAction;
    } cases[] = {
        {"a new file", nullptr, FILE_CREATED},
        {"a longer file replaced", "a much longer text than the new one\n", FILE_TRUNCATED},
    };
    for (const Case& c : cases) {
        std::string path = scratch.at("out");
        // Both cases use the same name, so the file an earlier case left must go or "a new file"
        // would not be new.
        unlink(path.c_str());
        // Longer than the new text, so that a file opened without being cut to zero would show its
        // old tail in the comparison below.
        if (c.existing)
            scratch.file("out", c.existing);
        HFILE handle = -1;
        ULONG action = 0;
        ASSERT_EQ(DosOpen(path.c_str(), &handle, &action, 0, FILE_NORMAL, createOrReplace,
                          writeMode, nullptr),
                  NO_ERROR)
            << c.what;
        EXPECT_EQ(action, c.expectedAction) << c.what;
        const char text[] = "line\n\x1A";
        ULONG written = 0;
        // sizeof counts the literal's closing null byte, so one is taken off: 7 - 1 = 6 bytes, the
        // last of them 0x1A, which must be stored like any other.
        EXPECT_EQ(DosWrite(handle, text, sizeof text - 1, &written), NO_ERROR);
        EXPECT_EQ(written, sizeof text - 1);
        EXPECT_EQ(DosClose(handle), NO_ERROR);
        EXPECT_EQ(contents(path), std::string(text, sizeof text - 1)) << c.what;
    }
}

TEST_F(FilesTest, OpenActionsThatSayFailDoFail) {
    std::string existing = scratch.file("there", "x");
    HFILE handle = -1;
    ULONG action = 0;
    EXPECT_EQ(DosOpen(existing.c_str(), &handle, &action, 0, FILE_NORMAL,
                      OPEN_ACTION_CREATE_IF_NEW | OPEN_ACTION_FAIL_IF_EXISTS, writeMode, nullptr),
              APIRET(EEXIST));
    // The refusal must come before the file is emptied, or a failed save would cost the user the
    // old text.
    EXPECT_EQ(contents(existing), "x");
    std::string missing = scratch.at("absent");
    EXPECT_EQ(DosOpen(missing.c_str(), &handle, &action, 0, FILE_NORMAL,
                      OPEN_ACTION_REPLACE_IF_EXISTS | OPEN_ACTION_FAIL_IF_NEW, writeMode, nullptr),
              APIRET(ENOENT));
    EXPECT_NE(access(missing.c_str(), F_OK), 0) << "a file was created";
    // An action of 0 allows neither opening, replacing nor creating, so it is refused even though
    // the file exists.
    EXPECT_EQ(DosOpen(existing.c_str(), &handle, &action, 0, FILE_NORMAL, 0, writeMode, nullptr),
              ERROR_INVALID_PARAMETER);
    EXPECT_EQ(DosOpen(existing.c_str(), &handle, &action, 0, FILE_NORMAL,
                      OPEN_ACTION_OPEN_IF_EXISTS, 3, nullptr),
              ERROR_INVALID_PARAMETER)
        << "an access mode that does not exist";
    // One check serves all four calls: the handle was set to -1 once, and no failure in between
    // may change it.
    EXPECT_EQ(handle, -1);
}

// Stand-ins for the error paths. The recording open lets a test see the
// descriptor the layer got, so that it can check it was closed again.
int lastOpened = -1;
// Calls the system's open directly and not through the replaceable table, so it does not end up
// calling itself.
int recordingOpen(const char* path, int flags, mode_t mode) {
    lastOpened = open(path, flags, mode);
    return lastOpened;
}
int failingOpen(const char*, int, mode_t) {
    errno = EMFILE;
    return -1;
}
int failingFstat(int, struct stat*) {
    errno = EIO;
    return -1;
}
int failingFcntl(int, int, int) {
    errno = EBADF;
    return -1;
}
ssize_t failingRead(int, void*, size_t) {
    errno = EIO;
    return -1;
}
// Hands out at most three bytes a call, after one interruption.
bool interrupted;
// Makes a reader cope with both an EINTR, which must be tried again, and short reads, which must
// be continued.
ssize_t tricklingRead(int fd, void* buffer, size_t count) {
    if (!interrupted) {
        interrupted = true;
        errno = EINTR;
        return -1;
    }
    return read(fd, buffer, count < 3 ? count : 3);
}
// Takes at most two bytes a call, so a 16-byte text needs eight writes, and a caller that ignores
// the returned count would lose the rest.
ssize_t tricklingWrite(int fd, const void* buffer, size_t count) {
    return write(fd, buffer, count < 2 ? count : 2);
}
ssize_t fullDiskWrite(int, const void*, size_t) {
    errno = ENOSPC;
    return -1;
}

TEST_F(FilesTest, FailedOpenStepsReportErrnoAndCloseTheFile) {
    std::string path = scratch.file("f", "abc");
    HFILE handle = -1;
    ASSERT_TRUE(hostSetSyscall("open", failingOpen));
    EXPECT_EQ(openForReading(path, &handle), APIRET(EMFILE));

    struct Case {
        const char* call;
        HostSyscall standIn;
        APIRET expected;
    } cases[] = {
        {"fstat", reinterpret_cast<HostSyscall>(failingFstat), APIRET(EIO)},
        {"fcntl", reinterpret_cast<HostSyscall>(failingFcntl), APIRET(EBADF)},
    };
    for (const Case& c : cases) {
        hostResetSyscalls();
        ASSERT_TRUE(hostSetSyscall("open", recordingOpen));
        ASSERT_TRUE(hostSetSyscallPointer(c.call, c.standIn));
        lastOpened = -1;
        EXPECT_EQ(openForReading(path, &handle), c.expected) << c.call;
        // Shows that the open really took place; with lastOpened still -1 the leak check below
        // would pass without proving anything.
        EXPECT_NE(lastOpened, -1) << c.call;
        EXPECT_FALSE(isOpenDescriptor(lastOpened)) << "failed " << c.call << " leaked the file";
    }
    EXPECT_EQ(handle, -1);
}

TEST_F(FilesTest, FailedReadIsReportedAndPartialTransfersAreCompleted) {
    std::string text = "0123456789abcdef";
    HFILE handle = -1;
    ASSERT_EQ(openForReading(scratch.file("f", text), &handle), NO_ERROR);
    char buffer[32];
    // Starts at 99 so that the 0 expected after the failed read must have been written by the
    // call.
    ULONG actual = 99;
    ASSERT_TRUE(hostSetSyscall("read", failingRead));
    EXPECT_EQ(DosRead(handle, buffer, sizeof buffer, &actual), APIRET(EIO));
    EXPECT_EQ(actual, 0u);

    // One request still reads the whole file however POSIX splits it.
    ASSERT_TRUE(hostSetSyscall("read", tricklingRead));
    // Makes the first call fail with EINTR. The 16 bytes then arrive as five reads of 3 and one of
    // 1, yet DosRead must return them as one result.
    interrupted = false;
    ASSERT_EQ(DosRead(handle, buffer, static_cast<ULONG>(text.size()), &actual), NO_ERROR);
    EXPECT_EQ(std::string(buffer, actual), text);
    DosClose(handle);

    std::string out = scratch.at("out");
    ULONG action = 0;
    ASSERT_EQ(DosOpen(out.c_str(), &handle, &action, 0, FILE_NORMAL, createOrReplace, writeMode,
                      nullptr),
              NO_ERROR);
    ASSERT_TRUE(hostSetSyscall("write", tricklingWrite));
    ULONG written = 0;
    EXPECT_EQ(DosWrite(handle, text.data(), static_cast<ULONG>(text.size()), &written), NO_ERROR);
    EXPECT_EQ(written, text.size());
    ASSERT_TRUE(hostSetSyscall("write", fullDiskWrite));
    EXPECT_EQ(DosWrite(handle, "x", 1, &written), APIRET(ENOSPC));
    // The count still holds 16 from the write before, so a failed write has to set it to 0.
    EXPECT_EQ(written, 0u);
    DosClose(handle);
    // A write that failed for lack of space leaves the bytes written before it in place.
    EXPECT_EQ(contents(out), text);
}

} // namespace

namespace {

// EXDEV is what rename reports when the two names lie on different file systems.
int failingRename(const char*, const char*) {
    errno = EXDEV;
    return -1;
}

TEST_F(FilesTest, MoveReplacesInOneStepAndDeleteRemoves) {
    std::string from = scratch.file("new", "new text");
    std::string to = scratch.file("old", "a longer old text");
    ASSERT_EQ(DosMove(from.c_str(), to.c_str()), NO_ERROR);
    EXPECT_EQ(contents(to), "new text");
    EXPECT_NE(access(from.c_str(), F_OK), 0);
    // The first move took the source name away, so the same move again finds nothing to rename.
    EXPECT_EQ(DosMove(from.c_str(), to.c_str()), APIRET(ENOENT));

    std::string other = scratch.file("other", "x");
    ASSERT_TRUE(hostSetSyscall("rename", failingRename));
    EXPECT_EQ(DosMove(other.c_str(), to.c_str()), APIRET(EXDEV));
    // A failed move leaves the target's text as it was; it is neither removed nor emptied
    // beforehand.
    EXPECT_EQ(contents(to), "new text");

    // Succeeds only if the failed move also left its source in place.
    EXPECT_EQ(DosDelete(other.c_str()), NO_ERROR);
    EXPECT_NE(access(other.c_str(), F_OK), 0);
    EXPECT_EQ(DosDelete(other.c_str()), APIRET(ENOENT));
    EXPECT_EQ(DosMove(nullptr, to.c_str()), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(DosDelete(nullptr), ERROR_INVALID_PARAMETER);
}

} // namespace
