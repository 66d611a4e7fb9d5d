// The folder table of two trees: every state in list order, the
// version-control folders, symbolic links and loops, unreadable entries,
// large files compared block by block, and top folders that cannot be read.
#include "treefixture.h"

#include "folders/filecontents.h"
#include "folders/foldercompare.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace {

RowView row(const std::string& path, FolderState state, int32_t reasonA = 0, int32_t reasonB = 0)
{
    return {path, state, {reasonA, reasonB}};
}

TEST_F(FoldersTest, EveryStateInListOrder)
{
    buildTree(scratch, {
        "a/same.txt=hello", "b/same.txt=hello",
        "a/edited.txt=abcd", "b/edited.txt=abXd",
        "a/longer.txt=ab", "b/longer.txt=abc",
        "a/gone.txt=x", "b/new.txt=y",
        "a/empty=", "b/empty=",
        "a/Upper.txt=u", "b/Upper.txt=u",
        "a/kind=a file", "b/kind/inner.txt=i",
        "a/docs/readme=r", "b/docs/readme=r",
        "a/src/main.c=m", "b/src/main.c=M",
        "a/src/lib/util.c=u", "b/src/lib/util.c=u",
        "a/old/x=1", "a/old/deep/y=2",
        "a/zz/", "b/zz/",
    });
    const std::vector<RowView> expected = {
        // Folders first at each level, then the rest; each group by bytes.
        row("docs", STATE_SAME),
        row("docs/readme", STATE_SAME),
        row("kind", STATE_KIND_DIFFERS),
        row("kind/inner.txt", STATE_ONLY_B),
        row("old", STATE_ONLY_A),
        row("old/deep", STATE_ONLY_A),
        row("old/deep/y", STATE_ONLY_A),
        row("old/x", STATE_ONLY_A),
        row("src", STATE_CHANGED),
        row("src/lib", STATE_SAME),
        row("src/lib/util.c", STATE_SAME),
        row("src/main.c", STATE_CHANGED),
        row("zz", STATE_SAME),
        row("Upper.txt", STATE_SAME),
        row("edited.txt", STATE_CHANGED),
        row("empty", STATE_SAME),
        row("gone.txt", STATE_ONLY_A),
        row("longer.txt", STATE_CHANGED),
        row("new.txt", STATE_ONLY_B),
        row("same.txt", STATE_SAME),
    };
    // The walker alone, or with threads beside it comparing: one table.
    for (uint32_t comparers : {0u, 1u, 3u})
        EXPECT_EQ(compareTrees(scratch, 0, comparers), expected) << comparers << " comparing threads";
}

// Each side's size and modification time, whoever measured them: the
// comparing thread for a pair of files, the walk for the rest.
TEST_F(FoldersTest, SizesAndTimesOfEachSide)
{
    buildTree(scratch, {"a/pair=abc", "b/pair=abc", "a/sizes=abc", "b/sizes=abcd", "a/lone=12345", "a/dir/"});
    const struct {
        const char* name;
        int64_t seconds;
    } times[] = {{"a/pair", 1000000000}, {"b/pair", 1100000000}, {"a/sizes", 1200000000},
                 {"b/sizes", 1300000000}, {"a/lone", 1400000000}, {"a/dir", 1500000000}};
    for (const auto& time : times) {
        const struct timespec both[2] = {{time.seconds, 7}, {time.seconds, 7}};
        ASSERT_EQ(utimensat(AT_FDCWD, scratch.at(time.name).c_str(), both, 0), 0) << time.name;
    }
    FolderComparison* comparison = treeComparison(scratch, 1);
    ASSERT_EQ(runFolderComparison(comparison), FOLDERS_DONE);
    const struct {
        uint32_t row;
        const char* path;
        int64_t size[2];
        int64_t modified[2]; // seconds
    } expected[] = {
        {0, "dir", {0, 0}, {1500000000, 0}},
        {1, "lone", {5, 0}, {1400000000, 0}},
        {2, "pair", {3, 3}, {1000000000, 1100000000}},
        {3, "sizes", {3, 4}, {1200000000, 1300000000}},
    };
    ASSERT_EQ(comparison->rowCount.load(), 4u);
    for (const auto& e : expected) {
        const FolderRow* row = folderRow(comparison, e.row);
        EXPECT_STREQ(row->path, e.path);
        for (int side = 0; side < 2; ++side) {
            EXPECT_EQ(row->side[side].size, e.size[side]) << e.path << " side " << side;
            EXPECT_EQ(row->side[side].modified, e.modified[side] == 0 ? 0 : e.modified[side] * 1000000000 + 7)
                << e.path << " side " << side;
        }
    }
    freeFolderComparison(comparison);
}

TEST_F(FoldersTest, VersionControlFoldersOnlyWithAll)
{
    buildTree(scratch, {
        "a/.git/config=x", "b/.git/config=y",
        "a/.hg/", "a/.svn/entries=1",
        "a/.gitignore=*.o", "b/.gitignore=*.o",
        // A submodule's .git is a file.
        "b/module/.git=gitdir: ../.git/modules/module",
    });
    EXPECT_EQ(compareTrees(scratch), (std::vector<RowView>{
        row("module", STATE_ONLY_B),
        row(".gitignore", STATE_SAME),
    }));
    EXPECT_EQ(compareTrees(scratch, FOLDERS_ALL), (std::vector<RowView>{
        row(".git", STATE_CHANGED),
        row(".git/config", STATE_CHANGED),
        row(".hg", STATE_ONLY_A),
        row(".svn", STATE_ONLY_A),
        row(".svn/entries", STATE_ONLY_A),
        row("module", STATE_ONLY_B),
        row("module/.git", STATE_ONLY_B),
        row(".gitignore", STATE_SAME),
    }));
}

// Links to files are those files, as `git difftool -d` links the working
// tree's files into its folder; links that lead nowhere or round a loop
// are compared by their text and never entered.
TEST_F(FoldersTest, SymbolicLinksAndLoops)
{
    const std::string outside = scratch.at("outside");
    buildTree(scratch, {
        "outside/tool.c=same", "outside/edit.c=new!", "outside/shared/f=1",
        "a/tool.c=same", "b/tool.c->" + outside + "/tool.c",
        "a/edit.c=old!", "b/edit.c->" + outside + "/edit.c",
        "a/dangling->nowhere", "b/dangling->nowhere",
        "a/moved->here", "b/moved->there",
        "a/self->self", "b/self->self",
        "a/sub/up->..", "b/sub/up->..",
        "a/top->.", "b/top->" + scratch.at("b"),
        "a/dir/back->../dir", "b/dir/back->../dir",
        "a/shared->../outside/shared", "b/shared/f=1",
        "a/oneloop->.", "b/oneloop/",
    });
    EXPECT_EQ(compareTrees(scratch), (std::vector<RowView>{
        row("dir", STATE_SAME),
        row("dir/back", STATE_SAME),
        row("oneloop", STATE_KIND_DIFFERS),
        row("shared", STATE_SAME),
        row("shared/f", STATE_SAME),
        row("sub", STATE_SAME),
        row("sub/up", STATE_SAME),
        row("dangling", STATE_SAME),
        row("edit.c", STATE_CHANGED),
        row("moved", STATE_CHANGED),
        row("self", STATE_SAME),
        row("tool.c", STATE_SAME),
        // Both lead to their top folder, by different texts.
        row("top", STATE_CHANGED),
    }));
}

std::string refusedFile;
std::string refusedFolder;

// Files are opened by their names in their folders.
int refusingOpenat(int folder, const char* name, int flags, mode_t mode)
{
    char folderPath[PATH_MAX] = {};
    const std::string link = "/proc/self/fd/" + std::to_string(folder);
    if (readlink(link.c_str(), folderPath, sizeof folderPath - 1) > 0 &&
        refusedFile == std::string(folderPath) + "/" + name) {
        errno = EACCES;
        return -1;
    }
    return ::openat(folder, name, flags, mode);
}

DIR* refusingOpendir(const char* path)
{
    if (refusedFolder == path) {
        errno = EACCES;
        return nullptr;
    }
    return ::opendir(path);
}

// A file and a folder without permissions. Permission bits do not stop a
// privileged user (tests may run as root): then the open of the one and
// the listing of the other are refused through the layer's table instead,
// so the same rows are expected either way.
TEST_F(FoldersTest, UnreadableEntries)
{
    buildTree(scratch, {
        "a/secret.txt=abc", "b/secret.txt=abd",
        "a/locked/inner=1", "b/locked/inner=1",
        "a/open.txt=1", "b/open.txt=1",
        "a/pipe|", "b/pipe|",
        "a/onlypipe|",
        "a/bigger=1234", "b/bigger=12345",
    });
    refusedFile = scratch.at("b/secret.txt");
    refusedFolder = scratch.at("a/locked");
    ASSERT_EQ(chmod(refusedFile.c_str(), 0), 0);
    ASSERT_EQ(chmod(refusedFolder.c_str(), 0), 0);
    if (const int probe = ::open(refusedFile.c_str(), O_RDONLY); probe >= 0) {
        close(probe);
        ASSERT_TRUE(hostSetSyscall("openat", &refusingOpenat));
        ASSERT_TRUE(hostSetSyscall("opendir", &refusingOpendir));
    }
    const std::vector<RowView> rows = compareTrees(scratch, 0, 0);
    chmod(refusedFile.c_str(), 0644);
    chmod(refusedFolder.c_str(), 0755);
    EXPECT_EQ(rows, (std::vector<RowView>{
        row("locked", STATE_UNREADABLE, EACCES, 0),
        // Sizes that differ need no reading.
        row("bigger", STATE_CHANGED),
        row("onlypipe", STATE_ONLY_A),
        row("open.txt", STATE_SAME),
        row("pipe", STATE_UNREADABLE, REASON_NOT_REGULAR, REASON_NOT_REGULAR),
        row("secret.txt", STATE_UNREADABLE, 0, EACCES),
    }));
    EXPECT_STREQ(folderReasonText(EACCES), std::strerror(EACCES));
    EXPECT_STREQ(folderReasonText(REASON_NOT_REGULAR), "not a regular file");
}

int readsBeforeFailure;

ssize_t failingRead(int fd, void* buffer, size_t count)
{
    if (readsBeforeFailure-- == 0) {
        errno = EIO;
        return -1;
    }
    return ::read(fd, buffer, count);
}

// A read that fails halfway through a file makes its row unreadable with
// the failing side's reason.
TEST_F(FoldersTest, ReadErrorInsideAFile)
{
    const std::string big(3 * contentsBlockSize + 17, 'x');
    buildTree(scratch, {"a/big=" + big, "b/big=" + big});
    // Blocks are read A, B, A, B...: the fourth read is file B's second block.
    readsBeforeFailure = 3;
    ASSERT_TRUE(hostSetSyscall("read", &failingRead));
    EXPECT_EQ(compareTrees(scratch, 0, 0), (std::vector<RowView>{row("big", STATE_UNREADABLE, 0, EIO)}));
}

// Files of several blocks: equal to the last byte, or differing at the
// start, at a block's edge or in the last byte; reading stops at the block
// that holds the first difference.
TEST_F(FoldersTest, LargeFilesBlockByBlock)
{
    const size_t size = 3 * contentsBlockSize + 17;
    const std::string text(size, 'q');
    const struct {
        const char* what;
        size_t differenceAt; // size: none
        uint64_t bytesRead;  // both sides together
    } cases[] = {
        {"equal", size, 2 * size},
        {"first byte", 0, 2 * contentsBlockSize},
        {"first byte of the second block", contentsBlockSize, 4 * contentsBlockSize},
        {"last byte", size - 1, 2 * size},
    };
    for (const auto& c : cases) {
        TempFolder trees{"duv-folders"};
        std::string changed = text;
        if (c.differenceAt < size)
            changed[c.differenceAt] = 'Q';
        buildTree(trees, {"a/f=" + text, "b/f=" + changed});
        FolderComparison* comparison = nullptr;
        ASSERT_EQ(createFolderComparison(&comparison, trees.at("a").c_str(), trees.at("b").c_str(), 0, 0),
                  NO_ERROR);
        EXPECT_EQ(runFolderComparison(comparison), FOLDERS_DONE) << c.what;
        EXPECT_EQ(folderRow(comparison, 0)->state.load(), c.differenceAt < size ? STATE_CHANGED : STATE_SAME)
            << c.what;
        EXPECT_EQ(comparison->bytesCompared.load(), c.bytesRead) << c.what;
        freeFolderComparison(comparison);
    }
}

TEST_F(FoldersTest, TopFolderThatCannotBeRead)
{
    buildTree(scratch, {"folder/", "file=x"});
    const struct {
        std::string a, b;
        uint8_t side;
        int32_t failure;
    } cases[] = {
        {scratch.at("missing"), scratch.at("folder"), 0, ENOENT},
        {scratch.at("folder"), scratch.at("file"), 1, ENOTDIR},
    };
    for (const auto& c : cases) {
        FolderComparison* comparison = nullptr;
        ASSERT_EQ(createFolderComparison(&comparison, c.a.c_str(), c.b.c_str(), 0, 1), NO_ERROR);
        EXPECT_EQ(runFolderComparison(comparison), FOLDERS_FAILED) << c.a;
        EXPECT_EQ(comparison->failedSide, c.side) << c.a;
        EXPECT_EQ(comparison->failure, c.failure) << c.a;
        EXPECT_EQ(comparison->rowCount.load(), 0u);
        freeFolderComparison(comparison);
    }
    FolderComparison* comparison = nullptr;
    EXPECT_EQ(createFolderComparison(&comparison, std::string(PATH_MAX, 'x').c_str(), "b", 0, 1),
              ERROR_BUFFER_OVERFLOW);
    EXPECT_EQ(comparison, nullptr);
}

// A difference deep down marks every folder above it; a tree that agrees
// settles as one SAME row whose end passes over all it holds, which is
// what lets a list show it closed.
TEST_F(FoldersTest, DeepTreesSettleUpwards)
{
    std::string path;
    for (int level = 0; level < 60; ++level)
        path += "level" + std::to_string(level) + "/";
    buildTree(scratch, {"a/" + path + "f=1", "b/" + path + "f=2", "a/same/" + path + "g=1",
                        "b/same/" + path + "g=1"});
    const std::vector<RowView> rows = compareTrees(scratch, 0, 2);
    ASSERT_EQ(rows.size(), 61u + 62u);
    for (size_t index = 0; index < 61; ++index)
        EXPECT_EQ(rows[index].state, STATE_CHANGED) << rows[index].path;
    for (size_t index = 61; index < rows.size(); ++index)
        EXPECT_EQ(rows[index].state, STATE_SAME) << rows[index].path;
}

} // namespace
