// Directory search: which entries are found, how directories are flagged,
// and how searches that find nothing or fail end without a handle.
#include "base_testing.h"
#include "host/base/base.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <string>

namespace {

class DirSearchTest : public BaseTest {
protected:
    // Every entry a search finds, with its attributes; the first call's
    // result in firstResult.
    std::map<std::string, ULONG> findAll(const std::string& wanted, ULONG attributes) {
        std::map<std::string, ULONG> found;
        HDIR handle = HDIR_CREATE;
        FILEFINDBUF3 entry;
        // Goes in as the number of entries wanted and comes out as the number found, so it is set
        // back to 1 before each DosFindNext.
        ULONG count = 1;
        firstResult = DosFindFirst(wanted.c_str(), &handle, attributes, &entry, sizeof entry,
                                   &count, FIL_STANDARD);
        if (firstResult != NO_ERROR) {
            EXPECT_EQ(count, 0u);
            // Holds for a handle left at HDIR_CREATE too, since DosFindClose refuses that value as
            // well.
            EXPECT_EQ(DosFindClose(handle), ERROR_INVALID_HANDLE) << "a failed search kept a handle";
            return found;
        }
        do {
            EXPECT_EQ(count, 1u);
            EXPECT_EQ(entry.cchName, std::string(entry.achName).size());
            // emplace keeps the first entry of a name and gives false for a second, which would
            // otherwise vanish in the map.
            EXPECT_TRUE(found.emplace(entry.achName, entry.attrFile).second)
                << entry.achName << " found twice";
            count = 1;
        } while (DosFindNext(handle, &entry, sizeof entry, &count) == NO_ERROR);
        // A search that has run out still owns its handle until this close; the call after it
        // shows that a closed handle is refused.
        EXPECT_EQ(DosFindClose(handle), NO_ERROR);
        EXPECT_EQ(DosFindNext(handle, &entry, sizeof entry, &count), ERROR_INVALID_HANDLE);
        return found;
    }
    TempFolder scratch{"duv-base"};
    APIRET firstResult = NO_ERROR;
};

TEST_F(DirSearchTest, FindsVisibleEntriesWithDirectoriesFlagged) {
    scratch.file("a.txt", "12345");
    scratch.file("b", "");
    scratch.file(".hidden", "x");
    scratch.dir("sub");
    scratch.dir(".git");
    // A relative target is resolved from the link's own folder, so this leads to the sub made
    // above.
    symlink("sub", scratch.at("linked").c_str());
    symlink("nowhere", scratch.at("dangling").c_str());

    std::map<std::string, ULONG> everything = findAll(scratch.at("*"), FILE_DIRECTORY);
    ASSERT_EQ(firstResult, NO_ERROR);
    std::map<std::string, ULONG> expected = {
        {".", FILE_DIRECTORY},   {"..", FILE_DIRECTORY}, {"a.txt", FILE_NORMAL},
        {"b", FILE_NORMAL},      {"sub", FILE_DIRECTORY}, {"linked", FILE_DIRECTORY},
    };
    // Equal sizes together with every expected name present rule out extras: .hidden, .git and the
    // dangling link must be missing.
    ASSERT_EQ(everything.size(), expected.size());
    for (const auto& [name, attributes] : expected) {
        ASSERT_TRUE(everything.count(name)) << name << " not found";
        // Only the directory bit is compared, so other attribute bits may be set; for files this
        // counts on FILE_NORMAL being 0.
        EXPECT_EQ(everything[name] & FILE_DIRECTORY, attributes) << name;
    }

    // Without FILE_DIRECTORY only files are found.
    std::map<std::string, ULONG> files = findAll(scratch.at("*"), FILE_NORMAL);
    // "linked" is left out as well, because a link to a directory counts as one.
    EXPECT_EQ(files.size(), 2u);
    EXPECT_TRUE(files.count("a.txt") && files.count("b"));
}

TEST_F(DirSearchTest, PlainNameFindsThatEntryAlone) {
    scratch.file("a.txt", "12345");
    // Shares its first five characters with the wanted name, so a match by prefix would show up as
    // a second entry.
    scratch.file("a.txt2", "");
    HDIR handle = HDIR_CREATE;
    FILEFINDBUF3 entry;
    ULONG count = 1;
    ASSERT_EQ(DosFindFirst(scratch.at("a.txt").c_str(), &handle, FILE_DIRECTORY, &entry,
                           sizeof entry, &count, FIL_STANDARD),
              NO_ERROR);
    EXPECT_STREQ(entry.achName, "a.txt");
    EXPECT_EQ(entry.cbFile, 5u);
    EXPECT_EQ(DosFindNext(handle, &entry, sizeof entry, &count), ERROR_NO_MORE_FILES);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(DosFindClose(handle), NO_ERROR);

    findAll(scratch.at("absent"), FILE_DIRECTORY);
    EXPECT_EQ(firstResult, ERROR_NO_MORE_FILES);
    findAll(scratch.at(".hidden"), FILE_DIRECTORY);
    EXPECT_EQ(firstResult, ERROR_NO_MORE_FILES);
}

TEST_F(DirSearchTest, EmptyAndMissingDirectories) {
    scratch.dir("empty");
    std::map<std::string, ULONG> found = findAll(scratch.at("empty/*"), FILE_DIRECTORY);
    // The two dot entries count as directories, so the same folder searched for files alone finds
    // nothing and the first call already fails.
    EXPECT_EQ(found.size(), 2u);
    EXPECT_TRUE(found.count(".") && found.count(".."));

    EXPECT_TRUE(findAll(scratch.at("empty/*"), FILE_NORMAL).empty());
    EXPECT_EQ(firstResult, ERROR_NO_MORE_FILES);
    findAll(scratch.at("missing/*"), FILE_DIRECTORY);
    // A folder that cannot be opened gives the errno value, unlike an existing folder without a
    // match.
    EXPECT_EQ(firstResult, APIRET(ENOENT));
    findAll(scratch.file("plain", "") + "/*", FILE_DIRECTORY);
    EXPECT_EQ(firstResult, APIRET(ENOTDIR));
}

TEST_F(DirSearchTest, RootAndRelativeSearches) {
    // Nothing stands before the slash here, yet the root must be searched and not the working
    // directory.
    EXPECT_TRUE(findAll("/*", FILE_DIRECTORY).count("tmp"));
    char before[4096];
    ASSERT_NE(getcwd(before, sizeof before), nullptr);
    ASSERT_EQ(chdir(scratch.path().c_str()), 0);
    scratch.file("here", "");
    EXPECT_TRUE(findAll("*", FILE_NORMAL).count("here"));
    // The working directory belongs to the whole process, so later tests would start in the
    // scratch folder without this.
    ASSERT_EQ(chdir(before), 0);
}

TEST_F(DirSearchTest, BadArgumentsFail) {
    HDIR handle = HDIR_CREATE;
    FILEFINDBUF3 entry;
    ULONG count = 1;
    std::string wanted = scratch.at("*");
    EXPECT_EQ(DosFindFirst(wanted.c_str(), &handle, FILE_DIRECTORY, &entry, sizeof entry - 1,
                           &count, FIL_STANDARD),
              ERROR_BUFFER_OVERFLOW);
    EXPECT_EQ(DosFindFirst(wanted.c_str(), &handle, FILE_DIRECTORY, &entry, sizeof entry, &count,
                           FIL_QUERYFULLNAME),
              ERROR_INVALID_LEVEL);
    // A handle passed in must be HDIR_CREATE or a search that exists; this number is neither.
    HDIR never = 12345;
    EXPECT_EQ(DosFindFirst(wanted.c_str(), &never, FILE_DIRECTORY, &entry, sizeof entry, &count,
                           FIL_STANDARD),
              ERROR_INVALID_HANDLE);
    EXPECT_EQ(DosFindClose(never), ERROR_INVALID_HANDLE);
    EXPECT_EQ(DosFindClose(HDIR_CREATE), ERROR_INVALID_HANDLE);
}

int closedDirs;
int countingClosedir(DIR* dir) {
    closedDirs++;
    return closedir(dir);
}
// readdir returns null at the end as well as on failure; only errno tells them apart.
dirent* failingReaddir(DIR*) {
    errno = EIO;
    return nullptr;
}
DIR* failingOpendir(const char*) {
    errno = EMFILE;
    return nullptr;
}

TEST_F(DirSearchTest, FailedCallsReportErrnoAndCloseTheDirectory) {
    scratch.file("a", "");
    ASSERT_TRUE(hostSetSyscall("opendir", failingOpendir));
    findAll(scratch.at("*"), FILE_DIRECTORY);
    EXPECT_EQ(firstResult, APIRET(EMFILE));

    // Brings the real opendir back, without which the search would never get as far as readdir.
    hostResetSyscalls();
    ASSERT_TRUE(hostSetSyscall("readdir", failingReaddir));
    ASSERT_TRUE(hostSetSyscall("closedir", countingClosedir));
    closedDirs = 0;
    findAll(scratch.at("*"), FILE_DIRECTORY);
    EXPECT_EQ(firstResult, APIRET(EIO));
    // Exactly one: 0 would be a leak, 2 a directory closed twice.
    EXPECT_EQ(closedDirs, 1) << "the directory of a failed search stayed open";
}

} // namespace
