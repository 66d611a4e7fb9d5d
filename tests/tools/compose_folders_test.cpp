// duv-compose --folders: the list byte for byte, its exit status, names
// that need escaping, unreadable rows, folders that cannot be read, and
// the options that go with it or do not.
#include "compose_runner.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

// Two trees that differ in every way a file can, and share a folder.
void writeTrees(const TempFolder& folder)
{
    // Equal on both sides, so this pair appears only in the AllRows list, as a same row.
    folder.file("a/same.txt", "1");
    folder.file("b/same.txt", "1");
    // Both files are three bytes long, so their sizes agree and only the last byte tells them
    // apart.
    folder.file("a/changed.txt", "abc");
    folder.file("b/changed.txt", "abd");
    folder.file("a/gone", "x");
    folder.file("b/new", "y");
    // One name, a file in a and a folder in b: the expected lists show it as kind/ with a slash,
    // then what the folder holds as only-b.
    folder.file("a/kind", "a file");
    folder.file("b/kind/inside", "i");
    // The one differing file also makes its folder a changed row, so this pair gives two rows:
    // sub/ and sub/deep.txt.
    folder.file("a/sub/deep.txt", "1");
    folder.file("b/sub/deep.txt", "2");
    folder.file("a/agree/x", "1");
    folder.file("b/agree/x", "1");
    // These differ too, yet neither list of a against b has a row for them; the case that passes
    // --all names the two .git folders themselves and gets HEAD.
    folder.file("a/.git/HEAD", "main");
    folder.file("b/.git/HEAD", "topic");
    // A pair outside a and b without any difference, for the cases that expect status 0.
    folder.file("same/a/x", "1");
    folder.file("same/b/x", "1");
    folder.file("file.txt", "");
}

struct FoldersCase {
    const char* name;
    std::vector<std::string> args;
    // 0 when the folders agree, 1 when a row differs, 2 for trouble or bad usage.
    int status;
    std::string out;
    std::string err; // a part of standard error; empty: nothing there
};

// Test listings show the case by name.
void PrintTo(const FoldersCase& c, std::ostream* out)
{
    *out << c.name;
}

class ComposeFolders : public testing::TestWithParam<FoldersCase> {};

TEST_P(ComposeFolders, ListAndStatus)
{
    const FoldersCase& c = GetParam();
    TempFolder folder{"duv-compose"};
    writeTrees(folder);
    const ComposeRun run = runCompose(c.args, folder.path());
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_EQ(run.out, c.out);
    // Searching for an empty text always succeeds, so silence on standard error needs an exact
    // comparison of its own.
    if (c.err.empty()) {
        EXPECT_EQ(run.err, "");
    } else {
        EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
    }
}

// Rows come with folders before files, each folder followed at once by its contents: sub/,
// sub/deep.txt, then changed.txt. Same rows take their place in that order when asked for, so
// agree/ leads and same.txt ends the AllRows list. The case names become test names, which
// GoogleTest requires to be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Table, ComposeFolders,
    testing::Values(
        FoldersCase{"Differences", {"--folders", "a", "b"}, 1,
                    "kind\tkind/\n"
                    "only-b\tkind/inside\n"
                    "changed\tsub/\n"
                    "changed\tsub/deep.txt\n"
                    "changed\tchanged.txt\n"
                    "only-a\tgone\n"
                    "only-b\tnew\n",
                    ""},
        FoldersCase{"AllRows", {"--all-rows", "--folders", "a", "b"}, 1,
                    "same\tagree/\n"
                    "same\tagree/x\n"
                    "kind\tkind/\n"
                    "only-b\tkind/inside\n"
                    "changed\tsub/\n"
                    "changed\tsub/deep.txt\n"
                    "changed\tchanged.txt\n"
                    "only-a\tgone\n"
                    "only-b\tnew\n"
                    "same\tsame.txt\n",
                    ""},
        FoldersCase{"VersionControlWithAll", {"--folders", "--all", "a/.git", "b/.git"}, 1,
                    "changed\tHEAD\n", ""},
        FoldersCase{"VersionControlLeftOut", {"--folders", "a/agree", "b/agree"}, 0, "", ""},
        FoldersCase{"Agree", {"--folders", "same/a", "same/b"}, 0, "", ""},
        FoldersCase{"AgreeAllRows", {"--folders", "--all-rows", "same/a", "same/b"}, 0, "same\tx\n", ""},
        FoldersCase{"TrailingSlashes", {"--folders", "same/a/", "same/b//"}, 0, "", ""},
        FoldersCase{"MissingFolder", {"--folders", "a", "missing"}, 2, "",
                    "duv-compose: can't read missing: No such file or directory\n"},
        FoldersCase{"FileForAFolder", {"--folders", "file.txt", "b"}, 2, "",
                    "duv-compose: can't read file.txt: Not a directory\n"},
        FoldersCase{"AllRowsWithoutFolders", {"--all-rows", "a", "b"}, 2, "", "--all-rows needs --folders"},
        FoldersCase{"AllWithoutFolders", {"--all", "a", "b"}, 2, "", "--all needs --folders"},
        FoldersCase{"AnnotateDoesNotApply", {"--folders", "--annotate", "a", "b"}, 2, "",
                    "--folders compares bytes: --annotate does not apply"},
        FoldersCase{"BriefDoesNotApply", {"--brief", "--folders", "a", "b"}, 2, "",
                    "--folders compares bytes: --brief does not apply"},
        FoldersCase{"LineOptionDoesNotApply", {"--folders", "--case-sensitive=off", "a", "b"}, 2, "",
                    "--folders compares bytes: a line option does not apply"},
        FoldersCase{"MissingSecondFolder", {"--folders", "a"}, 2, "", "missing DIR_B"}),
    [](const testing::TestParamInfo<FoldersCase>& info) { return std::string(info.param.name); });

// Every line is one path whatever bytes its name holds.
TEST(ComposeFoldersNames, LineBreakingBytesAreEscaped)
{
    TempFolder folder{"duv-compose"};
    folder.dir("a");
    // Left empty, so that each name below gives one only-a row.
    folder.dir("b");
    folder.file("a/tab\there", "");
    folder.file("a/new\nline", "");
    // A backslash is doubled in the list; otherwise a name holding a backslash and a t would read
    // the same as one holding a TAB.
    folder.file("a/back\\slash", "");
    folder.file("a/carriage\rreturn", "");
    const ComposeRun run = runCompose({"--folders", "a", "b"}, folder.path());
    EXPECT_EQ(run.status, 1) << run.err;
    // The first \t of each row is a real TAB, the field separator; the doubled backslashes stand
    // for the escapes as printed, so the TAB in the third name created comes out as two
    // characters.
    EXPECT_EQ(run.out, "only-a\tback\\\\slash\n"
                       "only-a\tcarriage\\rreturn\n"
                       "only-a\tnew\\nline\n"
                       "only-a\ttab\\there\n");
}

// What cannot be read is listed with the reason of each side, the rest of
// the list with it, and the status is trouble.
TEST(ComposeFoldersNames, UnreadableRowsAreTrouble)
{
    TempFolder folder{"duv-compose"};
    // A plain difference beside the unreadable pair: its row must still be listed, and its status
    // of 1 must give way to 2.
    folder.file("a/changed", "1");
    folder.file("b/changed", "2");
    // Opening a FIFO for reading normally waits for a writer, and there is none here, so a run
    // that simply opened it would hang.
    ASSERT_EQ(mkfifo((folder.path() + "/a/pipe").c_str(), 0600), 0);
    ASSERT_EQ(mkfifo((folder.path() + "/b/pipe").c_str(), 0600), 0);
    const ComposeRun run = runCompose({"--folders", "a", "b"}, folder.path());
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_EQ(run.out, "changed\tchanged\n"
                       "unreadable\tpipe\tA: not a regular file; B: not a regular file\n");
    // The reasons stand in a third field of the row itself, so standard error stays silent even
    // with status 2.
    EXPECT_EQ(run.err, "");
}

// Permission bits stop only an unprivileged user; as root the FIFO case
// above is the unreadable row.
TEST(ComposeFoldersNames, FileAndFolderWithoutPermissions)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "permission bits do not stop root from reading";
    TempFolder folder{"duv-compose"};
    folder.file("a/secret", "1");
    folder.file("b/secret", "2");
    // The contents agree, but with a/locked closed that cannot be known; b's x must not be listed
    // as only-b either.
    folder.file("a/locked/x", "1");
    folder.file("b/locked/x", "1");
    // Permissions are taken away only after all files are written, since nothing could be created
    // inside a locked folder.
    ASSERT_EQ(chmod((folder.path() + "/b/secret").c_str(), 0), 0);
    ASSERT_EQ(chmod((folder.path() + "/a/locked").c_str(), 0), 0);
    const ComposeRun run = runCompose({"--folders", "a", "b"}, folder.path());
    // Given back before the checks, whatever their result: the temporary folder is removed at the
    // end of the test, and a/locked cannot be emptied without its permissions.
    chmod((folder.path() + "/b/secret").c_str(), 0644);
    chmod((folder.path() + "/a/locked").c_str(), 0755);
    EXPECT_EQ(run.status, 2) << run.err;
    // Only the side that failed gets a reason: A for the folder, B for the file.
    EXPECT_EQ(run.out, "unreadable\tlocked/\tA: Permission denied\n"
                       "unreadable\tsecret\tB: Permission denied\n");
}

} // namespace
