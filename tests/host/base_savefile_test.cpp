// Saving over a file as an editor does: the file keeps its permission bits,
// owner, group and every name; a symbolic link leads to the file it names;
// a folder that takes no new file or a file the process may not give its
// owner is written in place; leftovers of a killed save are removed; and
// every failure, a full disk among them, leaves the old text whole and
// nothing beside it.
#include "base_testing.h"
#include "host/base/base.h"
#include "support/failingcalls.h"

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using support::failedErrno;
using support::failingClose;
using support::failingRename;
using support::failingWrite;

// Who the save runs as where a test needs a user without privileges.
constexpr uid_t nobody = 65534;

class SaveFileTest : public BaseTest {
protected:
    static APIRET save(const std::string& name, const std::string& text)
    {
        return hostSaveFile(name.c_str(), text.data(), ULONG(text.size()));
    }
    static std::string contents(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static struct stat status(const std::string& path)
    {
        struct stat st = {};
        EXPECT_EQ(lstat(path.c_str(), &st), 0) << path;
        return st;
    }
    // The names in a folder, sorted, hidden ones included.
    static std::vector<std::string> names(const std::string& folder)
    {
        std::vector<std::string> found;
        DIR* dir = opendir(folder.c_str());
        for (struct dirent* entry; dir && (entry = readdir(dir));)
            if (std::string(entry->d_name) != "." && std::string(entry->d_name) != "..")
                found.push_back(entry->d_name);
        if (dir)
            closedir(dir);
        std::sort(found.begin(), found.end());
        return found;
    }
    // Runs the save in a child process; as root, the child is the user
    // nobody, for whom permission bits count as they do for every user.
    static APIRET saveAsUser(const std::string& name, const std::string& text)
    {
        const pid_t child = fork();
        if (child == 0) {
            if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(nobody) != 0 || setuid(nobody) != 0))
                _exit(255);
            _exit(int(save(name, text)));
        }
        int result = 0;
        EXPECT_EQ(waitpid(child, &result, 0), child);
        EXPECT_TRUE(WIFEXITED(result));
        EXPECT_NE(WEXITSTATUS(result), 255) << "the child could not become nobody";
        return APIRET(WEXITSTATUS(result));
    }
    TempFolder scratch{"duv-base"};
};

TEST_F(SaveFileTest, ExistingFileKeepsItsBitsOwnerAndGroup)
{
    const struct {
        mode_t mode;
        const char* oldText;
        const char* newText;
    } cases[] = {
        {0600, "private and longer than the new text\n", "new\n"},
        {0640, "old\n", "a new text longer than the old one\n"},
        {0755, "#!/bin/sh\n", "#!/bin/sh\necho saved\n"},
        {0444, "read-only for everyone\n", "saved by one who may\n"},
        {02750, "setgid\n", "still setgid\n"},
    };
    // Root may give a file away: the save then has another owner to keep.
    const bool root = geteuid() == 0;
    for (const auto& c : cases) {
        if (!root && !(c.mode & S_IWUSR))
            continue; // refused to the user: see FileTheUserMayNotWriteIsRefused
        const std::string path = scratch.file("f", c.oldText);
        // A change of owner clears the set-group-ID bit: the bits come last.
        if (root) {
            ASSERT_EQ(chown(path.c_str(), nobody, nobody), 0);
        }
        ASSERT_EQ(chmod(path.c_str(), c.mode), 0);
        const struct stat before = status(path);
        EXPECT_EQ(save(path, c.newText), NO_ERROR) << std::oct << c.mode;
        const struct stat after = status(path);
        EXPECT_EQ(contents(path), c.newText) << std::oct << c.mode;
        EXPECT_EQ(after.st_mode, before.st_mode) << std::oct << c.mode << " became " << after.st_mode;
        EXPECT_EQ(after.st_uid, before.st_uid) << std::oct << c.mode;
        EXPECT_EQ(after.st_gid, before.st_gid) << std::oct << c.mode;
        EXPECT_EQ(names(scratch.path()), std::vector<std::string>{"f"}) << std::oct << c.mode;
        ASSERT_EQ(unlink(path.c_str()), 0);
    }
}

TEST_F(SaveFileTest, SymbolicLinksLeadToTheFileTheyName)
{
    scratch.dir("real");
    scratch.dir("links");
    const std::string target = scratch.file("real/f", "old text\n");
    ASSERT_EQ(chmod(target.c_str(), 0600), 0);
    const struct {
        const char* link;
        const char* pointsTo; // the link's own text, relative or absolute
    } links[] = {
        {"links/relative", "../real/f"},
        {"links/absolute", nullptr}, // the target's full name
        {"links/chained", "relative"},
    };
    for (const auto& l : links)
        ASSERT_EQ(symlink(l.pointsTo ? l.pointsTo : target.c_str(), scratch.at(l.link).c_str()), 0);
    for (const auto& l : links) {
        const std::string text = std::string("saved through ") + l.link + "\n";
        const ino_t inode = status(target).st_ino;
        EXPECT_EQ(save(scratch.at(l.link), text), NO_ERROR) << l.link;
        // Replaced, not written into: the old file was never touched.
        EXPECT_NE(status(target).st_ino, inode) << l.link;
        EXPECT_EQ(contents(target), text) << l.link;
        EXPECT_TRUE(S_ISLNK(status(scratch.at(l.link)).st_mode)) << l.link << " is no link any more";
        EXPECT_EQ(status(target).st_mode & 07777, 0600u) << l.link;
    }
    // The link's text is as it was.
    char linked[PATH_MAX] = {};
    ASSERT_GT(readlink(scratch.at("links/relative").c_str(), linked, sizeof linked - 1), 0);
    EXPECT_STREQ(linked, "../real/f");
    EXPECT_EQ(names(scratch.at("real")), std::vector<std::string>{"f"});
    EXPECT_EQ(names(scratch.at("links")), (std::vector<std::string>{"absolute", "chained", "relative"}));

    // A link to nothing makes the file it names.
    ASSERT_EQ(symlink("../real/new", scratch.at("links/dangling").c_str()), 0);
    EXPECT_EQ(save(scratch.at("links/dangling"), "made\n"), NO_ERROR);
    EXPECT_EQ(contents(scratch.at("real/new")), "made\n");
    EXPECT_TRUE(S_ISLNK(status(scratch.at("links/dangling")).st_mode));

    // A loop of links names no file.
    ASSERT_EQ(symlink("loop2", scratch.at("loop1").c_str()), 0);
    ASSERT_EQ(symlink("loop1", scratch.at("loop2").c_str()), 0);
    EXPECT_EQ(save(scratch.at("loop1"), "x\n"), APIRET(ELOOP));
}

TEST_F(SaveFileTest, EveryNameOfAHardLinkedFileShowsTheNewText)
{
    const std::string first = scratch.file("first", "old text, longer than the new\n");
    const std::string second = scratch.at("second");
    ASSERT_EQ(link(first.c_str(), second.c_str()), 0);
    const ino_t inode = status(first).st_ino;
    EXPECT_EQ(save(second, "new\n"), NO_ERROR);
    EXPECT_EQ(contents(first), "new\n");
    EXPECT_EQ(contents(second), "new\n");
    EXPECT_EQ(status(second).st_ino, inode);
    EXPECT_EQ(status(first).st_nlink, 2u);
    EXPECT_EQ(names(scratch.path()), (std::vector<std::string>{"first", "second"}));
}

int creationRefused(const char* path, int flags, mode_t mode)
{
    if (flags & O_CREAT) {
        errno = EACCES;
        return -1;
    }
    return ::open(path, flags, mode);
}

// A folder that takes no new file: the text goes into the file itself. The
// kernel refuses the new file to a user; for root the syscall table does.
TEST_F(SaveFileTest, FolderWithoutWritePermissionIsWrittenInPlace)
{
    const std::string folder = scratch.dir("closed");
    ASSERT_EQ(chmod(scratch.path().c_str(), 0755), 0);
    const struct {
        const char* oldText;
        const char* newText;
    } cases[] = {
        {"old text that is longer\n", "shorter\n"},
        {"old\n", "a new text longer than the old\n"},
        {"old\n", ""},
    };
    for (const auto& c : cases) {
        const std::string path = scratch.file("closed/f", c.oldText);
        ASSERT_EQ(chmod(path.c_str(), 0666), 0);
        ASSERT_EQ(chmod(folder.c_str(), 0555), 0);
        const struct stat before = status(path);
        EXPECT_EQ(saveAsUser(path, c.newText), NO_ERROR) << c.newText;
        EXPECT_EQ(contents(path), c.newText);
        EXPECT_EQ(status(path).st_ino, before.st_ino);
        EXPECT_EQ(status(path).st_uid, before.st_uid);

        ASSERT_EQ(chmod(folder.c_str(), 0755), 0);
        ASSERT_TRUE(hostSetSyscall("open", creationRefused));
        scratch.file("closed/f", c.oldText);
        EXPECT_EQ(save(path, c.newText), NO_ERROR) << c.newText;
        hostResetSyscalls();
        EXPECT_EQ(contents(path), c.newText);
        EXPECT_EQ(status(path).st_ino, before.st_ino);
        EXPECT_EQ(names(folder), std::vector<std::string>{"f"});
        ASSERT_EQ(unlink(path.c_str()), 0);
    }
    // A new file cannot be made there at all.
    ASSERT_EQ(chmod(folder.c_str(), 0555), 0);
    EXPECT_EQ(saveAsUser(scratch.at("closed/new"), "x\n"), APIRET(EACCES));
    ASSERT_EQ(chmod(folder.c_str(), 0755), 0);
    EXPECT_TRUE(names(folder).empty());
}

// Another user's file that the process may write but not give away keeps
// its owner: it is written in place rather than replaced by the saver's own.
TEST_F(SaveFileTest, OwnerThatCannotBeGivenIsKeptByWritingInPlace)
{
    ASSERT_EQ(chmod(scratch.path().c_str(), 0777), 0);
    const std::string path = scratch.file("theirs", "old\n");
    ASSERT_EQ(chmod(path.c_str(), 0666), 0);
    const struct stat before = status(path);
    if (geteuid() == 0) {
        // Root's file, saved by nobody.
        EXPECT_EQ(saveAsUser(path, "saved by another\n"), NO_ERROR);
        EXPECT_EQ(contents(path), "saved by another\n");
        EXPECT_EQ(status(path).st_uid, 0u);
        EXPECT_EQ(status(path).st_ino, before.st_ino);
        EXPECT_EQ(names(scratch.path()), std::vector<std::string>{"theirs"});
    }
    // The same where the syscall table refuses the owner.
    ASSERT_TRUE(hostSetSyscall(
        "fchown", +[](int, uid_t, gid_t) {
            errno = EPERM;
            return -1;
        }));
    EXPECT_EQ(save(path, "in place\n"), NO_ERROR);
    EXPECT_EQ(contents(path), "in place\n");
    EXPECT_EQ(status(path).st_ino, before.st_ino);
    EXPECT_EQ(names(scratch.path()), std::vector<std::string>{"theirs"});
}

TEST_F(SaveFileTest, FileTheUserMayNotWriteIsRefused)
{
    ASSERT_EQ(chmod(scratch.path().c_str(), 0777), 0);
    const std::string path = scratch.file("locked", "old\n");
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    const struct stat before = status(path);
    EXPECT_EQ(saveAsUser(path, "new\n"), APIRET(EACCES));
    EXPECT_EQ(contents(path), "old\n");
    EXPECT_EQ(status(path).st_ino, before.st_ino);
    EXPECT_EQ(names(scratch.path()), std::vector<std::string>{"locked"});
}

TEST_F(SaveFileTest, WhatIsNoRegularFileIsRefused)
{
    const std::string folder = scratch.dir("folder");
    EXPECT_EQ(save(folder, "x\n"), APIRET(EISDIR));
    const std::string fifo = scratch.at("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    EXPECT_EQ(save(fifo, "x\n"), APIRET(ENOTSUP));
    EXPECT_TRUE(S_ISFIFO(status(fifo).st_mode));
    EXPECT_EQ(names(scratch.path()), (std::vector<std::string>{"fifo", "folder"}));
}

TEST_F(SaveFileTest, NewFileFollowsTheUmask)
{
    const mode_t previous = umask(027);
    EXPECT_EQ(save(scratch.at("new"), "text\n"), NO_ERROR);
    umask(previous);
    EXPECT_EQ(contents(scratch.at("new")), "text\n");
    EXPECT_EQ(status(scratch.at("new")).st_mode & 07777, 0640u);
    // A name so long that the new file beside it could have no name: the
    // file is written under its own.
    const std::string longName(NAME_MAX - 2, 'n');
    EXPECT_EQ(save(scratch.at(longName), "long\n"), NO_ERROR);
    EXPECT_EQ(contents(scratch.at(longName)), "long\n");
    EXPECT_EQ(names(scratch.path()), (std::vector<std::string>{"new", longName}));
}

// A save killed half-way leaves its new file; the next save of the same
// file removes it. One that a save under way holds is left alone.
TEST_F(SaveFileTest, LeftoverOfAKilledSaveIsRemoved)
{
    const std::string path = scratch.file("target.txt", "old\n");
    scratch.file(".target.txt.duv-save~", "half of a large tex");
    EXPECT_EQ(save(path, "new\n"), NO_ERROR);
    EXPECT_EQ(contents(path), "new\n");
    EXPECT_EQ(names(scratch.path()), std::vector<std::string>{"target.txt"});

    const std::string held = scratch.file(".target.txt.duv-save~", "another save's text");
    const int fd = open(held.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
    EXPECT_EQ(save(path, "newer\n"), NO_ERROR);
    EXPECT_EQ(contents(path), "newer\n");
    EXPECT_EQ(contents(held), "another save's text");
    EXPECT_EQ(names(scratch.path()), (std::vector<std::string>{".target.txt.duv-save~", "target.txt"}));
    close(fd);
}

// Writes one byte for real, then fails: a disk that filled up.
ssize_t writeOneThenFail(int fd, const void* buffer, size_t)
{
    static bool wrote;
    if (!wrote) {
        wrote = true;
        return ::write(fd, buffer, 1);
    }
    errno = failedErrno;
    return -1;
}

int failingFallocate(int, off_t, off_t) { return failedErrno; }

// Takes part of the space and grows the file, then finds the disk full.
int fallocateThenFail(int fd, off_t, off_t length)
{
    if (ftruncate(fd, length) != 0)
        return errno;
    return failedErrno;
}

// Every failure is reported and leaves the old text whole, with nothing
// beside it; the file written beside and the file written in place alike.
TEST_F(SaveFileTest, FailuresLeaveTheOldTextWhole)
{
    const std::string oldText = "the old text, which must survive\n";
    const std::string newText = "a new text that is longer than the old text\n";
    const struct {
        const char* what;
        bool inPlace; // a second name makes the save write in place
        const char* call;
        HostSyscall standIn;
        int error;
    } cases[] = {
        {"beside, full disk", false, "write", reinterpret_cast<HostSyscall>(failingWrite), ENOSPC},
        {"beside, disk filled up", false, "write", reinterpret_cast<HostSyscall>(writeOneThenFail), ENOSPC},
        {"beside, rename", false, "rename", reinterpret_cast<HostSyscall>(failingRename), EXDEV},
        {"beside, close", false, "close", reinterpret_cast<HostSyscall>(failingClose), EIO},
        {"in place, no space", true, "posix_fallocate", reinterpret_cast<HostSyscall>(failingFallocate), ENOSPC},
        {"in place, space taken in part", true, "posix_fallocate", reinterpret_cast<HostSyscall>(fallocateThenFail),
         ENOSPC},
        {"in place, write", true, "write", reinterpret_cast<HostSyscall>(failingWrite), EIO},
    };
    for (const auto& c : cases) {
        const std::string path = scratch.file("f", oldText);
        if (c.inPlace) {
            ASSERT_EQ(link(path.c_str(), scratch.at("g").c_str()), 0);
        }
        const struct stat before = status(path);
        failedErrno = c.error;
        ASSERT_TRUE(hostSetSyscallPointer(c.call, c.standIn));
        EXPECT_EQ(save(path, newText), APIRET(c.error)) << c.what;
        hostResetSyscalls();
        EXPECT_EQ(contents(path), oldText) << c.what;
        EXPECT_EQ(status(path).st_ino, before.st_ino) << c.what;
        EXPECT_EQ(names(scratch.path()),
                  c.inPlace ? (std::vector<std::string>{"f", "g"}) : std::vector<std::string>{"f"})
            << c.what;
        unlink(scratch.at("g").c_str());
        unlink(path.c_str());
    }
}

// A new file that cannot be written whole is not left half-written.
TEST_F(SaveFileTest, FailedNewFileLeavesNothing)
{
    failedErrno = ENOSPC;
    ASSERT_TRUE(hostSetSyscall("write", failingWrite));
    EXPECT_EQ(save(scratch.at("new"), "text\n"), APIRET(ENOSPC));
    const std::string longName(NAME_MAX - 2, 'n');
    EXPECT_EQ(save(scratch.at(longName), "text\n"), APIRET(ENOSPC));
    hostResetSyscalls();
    EXPECT_TRUE(names(scratch.path()).empty());
    EXPECT_EQ(save(scratch.at("missing/new"), "text\n"), APIRET(ENOENT));
}

} // namespace
