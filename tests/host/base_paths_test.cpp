// Paths: full names that name what the kernel would open (".." after a link
// goes to its real parent), the status of existing paths, the current
// directory without its leading '/', and the maximum path length.
#include "base_testing.h"
#include "host/base/base.h"

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <string>

namespace {

// Runs each test inside <scratch>/work, so that relative names have a known
// current directory and ".." a known parent; the old one is restored after.
class PathsTest : public BaseTest {
protected:
    void SetUp() override {
        ASSERT_NE(getcwd(before, sizeof before), nullptr);
        ASSERT_EQ(chdir(scratch.dir("work").c_str()), 0);
        // As the system spells it, in case the scratch folder lies behind a link.
        char current[PATH_MAX];
        ASSERT_NE(getcwd(current, sizeof current), nullptr);
        work = current;
    }
    void TearDown() override {
        BaseTest::TearDown();
        EXPECT_EQ(chdir(before), 0);
    }
    std::string fullName(const std::string& path, APIRET expected = NO_ERROR) {
        char buffer[PATH_MAX];
        EXPECT_EQ(DosQueryPathInfo(path.c_str(), FIL_QUERYFULLNAME, buffer, sizeof buffer),
                  expected)
            << '"' << path << '"';
        return expected == NO_ERROR ? buffer : "";
    }
    char before[PATH_MAX];
    TempFolder scratch{"duv-base"};
    std::string work;
};

// Layout under the scratch folder: work/ (the current directory) holding
// sub/ with f, and lnk, a link to deep/inner, whose real parent is deep.
TEST_F(PathsTest, FullNameNamesWhatTheKernelWouldOpen) {
    scratch.dir("work/sub");
    scratch.file("work/sub/f", "sub's f");
    scratch.dir("deep");
    scratch.dir("deep/inner");
    scratch.file("deep/f", "deep's f");
    ASSERT_EQ(symlink("../deep/inner", (work + "/lnk").c_str()), 0);
    const std::string deep = work.substr(0, work.rfind('/')) + "/deep";
    // "@" stands for the current directory, "%" for the link's real parent.
    struct Case {
        const char* path;
        const char* expected;
    } cases[] = {
        {"/", "/"},
        {"//", "/"},
        {"/..", "/"},
        {".", "@"},
        {"./", "@"},
        {"file.txt", "@/file.txt"},        // need not exist
        {"sub/", "@/sub"},
        {"./sub/./f", "@/sub/f"},
        {"sub/../sub/f", "@/sub/f"},
        {"sub//f", "@/sub/f"},
        {".hidden", "@/.hidden"},
        {"lnk", "@/lnk"},                  // the last part stays as given
        {"lnk/../f", "%/f"},               // ".." after a link: its real parent
        {"lnk/..", "%"},
        {"lnk/../../work/sub", "@/sub"},
        // A directory part that is not there keeps its text: it names
        // nothing, and no other file by cutting "missing/.." away.
        {"missing/../sub/f", "@/missing/../sub/f"},
        {"sub/f/../f", "@/sub/f/../f"},    // f is no directory
    };
    for (const Case& c : cases) {
        std::string expected = c.expected;
        if (expected[0] == '@')
            expected = work + expected.substr(1);
        if (expected[0] == '%')
            expected = deep + expected.substr(1);
        EXPECT_EQ(fullName(c.path), expected) << '"' << c.path << '"';
    }
    std::string parent = work.substr(0, work.rfind('/'));
    EXPECT_EQ(fullName(".."), parent);
    EXPECT_EQ(fullName("../"), parent);
    // The name opens the file the shell would open.
    FILESTATUS3 status = {};
    ASSERT_EQ(DosQueryPathInfo(fullName("lnk/../f").c_str(), FIL_STANDARD, &status, sizeof status), NO_ERROR);
    EXPECT_EQ(status.cbFile, 8u);
}

TEST_F(PathsTest, FullNameMustFitTheBuffer) {
    std::string expected = work + "/name";
    std::string buffer(expected.size() + 1, '#');
    ULONG exact = static_cast<ULONG>(expected.size() + 1);
    EXPECT_EQ(DosQueryPathInfo("name", FIL_QUERYFULLNAME, buffer.data(), exact - 1),
              ERROR_BUFFER_OVERFLOW);
    ASSERT_EQ(DosQueryPathInfo("name", FIL_QUERYFULLNAME, buffer.data(), exact), NO_ERROR);
    EXPECT_EQ(std::string(buffer.c_str()), expected);

    // Only the result counts: parts that resolve away need no room.
    std::string longPath;
    for (int i = 0; i < 1000; i++)
        longPath += "./";
    EXPECT_EQ(DosQueryPathInfo((longPath + "name").c_str(), FIL_QUERYFULLNAME, buffer.data(), exact),
              NO_ERROR);
    EXPECT_EQ(std::string(buffer.c_str()), expected);
    fullName("", APIRET(ENOENT));
    fullName(std::string(PATH_MAX, 'a'), APIRET(ENAMETOOLONG));
}

char* failingGetcwd(char*, size_t) {
    errno = EACCES;
    return nullptr;
}

char* tooLongGetcwd(char*, size_t) {
    errno = ERANGE;
    return nullptr;
}

char* failingRealpath(const char*, char*) {
    errno = EIO;
    return nullptr;
}

TEST_F(PathsTest, FullNameOfRelativePathNeedsTheCurrentDirectory) {
    ASSERT_TRUE(hostSetSyscall("getcwd", failingGetcwd));
    fullName("relative", APIRET(EACCES));
    EXPECT_EQ(fullName("/"), "/");
    char buffer[PATH_MAX];
    ULONG size = sizeof buffer;
    EXPECT_EQ(DosQueryCurrentDir(0, buffer, &size), APIRET(EACCES));
    // A current directory longer than any path is too long a name, not a
    // range error of getcwd's.
    ASSERT_TRUE(hostSetSyscall("getcwd", tooLongGetcwd));
    fullName("relative", APIRET(ENAMETOOLONG));
    size = sizeof buffer;
    EXPECT_EQ(DosQueryCurrentDir(0, buffer, &size), APIRET(ENAMETOOLONG));
    hostResetSyscalls();
    // Failures other than a missing directory are reported as they are.
    ASSERT_TRUE(hostSetSyscall("realpath", failingRealpath));
    fullName("sub/f", APIRET(EIO));
}

TEST_F(PathsTest, StandardInfoDescribesExistingPathsOnly) {
    scratch.file("work/f", "hello");
    struct Case {
        const char* path;
        APIRET expected;
        ULONG directory;
        ULONG size;
    } cases[] = {
        {"f", NO_ERROR, 0, 5},
        {".", NO_ERROR, FILE_DIRECTORY, 0},
        {"/", NO_ERROR, FILE_DIRECTORY, 0},
        {"missing", APIRET(ENOENT), 0, 0},
        {"f/x", APIRET(ENOTDIR), 0, 0},
    };
    for (const Case& c : cases) {
        FILESTATUS3 status = {};
        EXPECT_EQ(DosQueryPathInfo(c.path, FIL_STANDARD, &status, sizeof status), c.expected)
            << c.path;
        if (c.expected != NO_ERROR)
            continue;
        EXPECT_EQ(status.attrFile & FILE_DIRECTORY, c.directory) << c.path;
        if (!c.directory) {
            EXPECT_EQ(status.cbFile, c.size) << c.path;
        }
    }
    FILESTATUS3 status;
    EXPECT_EQ(DosQueryPathInfo("f", FIL_STANDARD, &status, sizeof status - 1),
              ERROR_BUFFER_OVERFLOW);
    EXPECT_EQ(DosQueryPathInfo("f", 3, &status, sizeof status), ERROR_INVALID_LEVEL);
}

TEST_F(PathsTest, CurrentDirectoryComesWithoutLeadingSlash) {
    ULONG disk = 99;
    ULONG drives = 99;
    ASSERT_EQ(DosQueryCurrentDisk(&disk, &drives), NO_ERROR);
    EXPECT_EQ(disk, 0u);
    EXPECT_EQ(drives, 0u) << "there are no drives";

    char buffer[PATH_MAX];
    ULONG size = sizeof buffer;
    ASSERT_EQ(DosQueryCurrentDir(disk, buffer, &size), NO_ERROR);
    EXPECT_EQ(std::string("/") + buffer, work);

    ULONG tooSmall = static_cast<ULONG>(work.size() - 1);
    EXPECT_EQ(DosQueryCurrentDir(0, buffer, &tooSmall), ERROR_BUFFER_OVERFLOW);
    EXPECT_EQ(tooSmall, work.size()) << "the size needed, the '/' left out and the NUL counted";
    EXPECT_EQ(DosQueryCurrentDir(3, buffer, &size), ERROR_INVALID_DRIVE);

    ASSERT_EQ(chdir("/"), 0);
    size = sizeof buffer;
    ASSERT_EQ(DosQueryCurrentDir(0, buffer, &size), NO_ERROR);
    EXPECT_STREQ(buffer, "") << "the root is the empty directory";
}

TEST_F(PathsTest, MaximumPathLengthIsPathMax) {
    ULONG length = 0;
    ASSERT_EQ(DosQuerySysInfo(QSV_MAX_PATH_LENGTH, QSV_MAX_PATH_LENGTH, &length, sizeof length),
              NO_ERROR);
    EXPECT_EQ(length, 4096u);
    EXPECT_EQ(DosQuerySysInfo(QSV_MAX_PATH_LENGTH, QSV_MAX_PATH_LENGTH, &length, 2),
              ERROR_BUFFER_OVERFLOW);
    EXPECT_EQ(DosQuerySysInfo(2, 2, &length, sizeof length), ERROR_INVALID_PARAMETER);
}

} // namespace
