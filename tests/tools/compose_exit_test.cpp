// duv-compose exit status and messages: success, the failure texts of the
// job on standard error, bad usage with its hint, --help and --version,
// output that cannot be written, and a run under a limit on address space.
#include "compose_paths.h"
#include "compose_runner.h"
#include "engine/linenumber.h"
#include "support/printing.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <ostream>
#include <string>
#include <vector>

namespace {

using support::PrintTo;

// "@" in an argument or the expected text stands for the temporary folder.
std::string placeFolder(std::string text, const std::string& folder)
{
    for (size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at + folder.size()))
        text.replace(at, 1, folder);
    return text;
}

struct ExitCase {
    const char* name;
    std::vector<std::string> args;
    int status;
    std::string err;          // exact standard error, or
    std::string errContains;  // a part of it, for usage problems
};

class ComposeExit : public testing::TestWithParam<ExitCase> {};

TEST_P(ComposeExit, StatusAndMessage)
{
    const ExitCase& c = GetParam();
    TempFolder folder{"duv-compose"};
    folder.file("a.txt", "alpha\nbeta\n");
    folder.file("b.txt", "alpha\ngamma\n");
    folder.file("empty.txt", "");
    folder.file("-dash.txt", "alpha\n");
    folder.dir("sub");
    std::vector<std::string> args;
    for (const std::string& arg : c.args)
        args.push_back(placeFolder(arg, folder.path()));
    ComposeRun run = runCompose(args, folder.path());
    EXPECT_EQ(run.status, c.status) << run.err;
    if (c.errContains.empty()) {
        EXPECT_EQ(run.err, placeFolder(c.err, folder.path()));
    } else {
        EXPECT_NE(run.err.find(c.errContains), std::string::npos) << run.err;
        // Every usage problem ends with the one-line hint.
        EXPECT_NE(run.err.find("\nusage: duv-compose [options] FILE_A FILE_B"), std::string::npos) << run.err;
    }
    if (c.status != 0) {
        EXPECT_EQ(run.out, "");
    }
}

const std::string tooLong(PATH_MAX, 'x');
// Short enough as given, too long once the working folder is put before it.
const std::string tooLongOnceFull(PATH_MAX - 2, 'y');

INSTANTIATE_TEST_SUITE_P(
    Table, ComposeExit,
    testing::Values(
        ExitCase{"Success", {"a.txt", "b.txt"}, 0, "", ""},
        ExitCase{"AbsolutePaths", {"@/a.txt", "@/b.txt"}, 0, "", ""},
        ExitCase{"DashNameAfterDoubleDash", {"--", "-dash.txt", "a.txt"}, 0, "", ""},
        // Failure texts name the full, normalised path.
        ExitCase{"MissingFileA", {"missing.txt", "b.txt"}, 2, "failed to open @/missing.txt: No such file or directory\n", ""},
        ExitCase{"MissingFileB", {"a.txt", "sub/../missing.txt"}, 2, "failed to open @/missing.txt: No such file or directory\n", ""},
        ExitCase{"MissingInDirectoryB", {"a.txt", "sub"}, 2, "failed to open @/sub/a.txt: No such file or directory\n", ""},
        ExitCase{"DirectoryAsFileA", {"sub", "b.txt"}, 2, "failed to open @/sub/: Is a directory\n", ""},
        ExitCase{"MissingFolderThenDotDot", {"gone/../a.txt", "b.txt"}, 2, "failed to open @/gone/../a.txt: No such file or directory\n", ""},
        // An empty file is a file without lines.
        ExitCase{"EmptyFileA", {"empty.txt", "b.txt"}, 0, "", ""},
        ExitCase{"EmptyFileB", {"a.txt", "empty.txt"}, 0, "", ""},
        // The null device, as version-control tools pass it, is an empty file.
        ExitCase{"NullDeviceA", {"/dev/null", "b.txt"}, 0, "", ""},
        ExitCase{"NullDeviceB", {"a.txt", "/dev/null"}, 0, "", ""},
        // File A is measured first, so its problem is the one reported.
        ExitCase{"BothMissing", {"gone1", "gone2"}, 2, "failed to open @/gone1: No such file or directory\n", ""},
        ExitCase{"UnknownOption", {"--frobnicate", "a.txt", "b.txt"}, 2, "", "unknown option --frobnicate"},
        ExitCase{"SingleDashOption", {"-x", "a.txt", "b.txt"}, 2, "", "unknown option -x"},
        ExitCase{"BadOptionValue", {"--case-sensitive=maybe", "a.txt", "b.txt"}, 2, "", "--case-sensitive needs =on or =off"},
        ExitCase{"OptionWithoutValue", {"--ignore-all-blanks", "a.txt", "b.txt"}, 2, "", "--ignore-all-blanks needs =on or =off"},
        ExitCase{"AnnotateTakesNoValue", {"--annotate=on", "a.txt", "b.txt"}, 2, "", "unknown option --annotate=on"},
        ExitCase{"BriefTakesNoValue", {"--brief=on", "a.txt", "b.txt"}, 2, "", "unknown option --brief=on"},
        ExitCase{"LabelWithoutText", {"a.txt", "b.txt", "-L"}, 2, "", "-L needs a text"},
        ExitCase{"BriefOfAMissingFile", {"--brief", "a.txt", "missing.txt"}, 2,
                 "failed to open @/missing.txt: No such file or directory\n", ""},
        ExitCase{"NoArguments", {}, 2, "", "missing FILE_A and FILE_B"},
        ExitCase{"MissingFileBArgument", {"a.txt"}, 2, "", "missing FILE_B"},
        ExitCase{"TooManyNames", {"a.txt", "b.txt", "c.txt"}, 2, "", "too many file names: c.txt"},
        ExitCase{"EmptyName", {"", "b.txt"}, 2, "", "empty file name"},
        ExitCase{"PathTooLong", {tooLong, "b.txt"}, 2, "", "FILE_A: path too long - must be less than 4096 bytes"},
        ExitCase{"PathTooLongOnceFull", {"a.txt", tooLongOnceFull}, 2, "",
                 "FILE_B: path too long - must be less than 4096 bytes"}),
    [](const testing::TestParamInfo<ExitCase>& info) { return std::string(info.param.name); });

// --brief answers whether the two files hold the same lines in the same
// order under the options, as cmp -s and diff -q answer in scripts: 0
// equal, 1 different, nothing written.
TEST(ComposeExit, BriefSaysWhetherTheLinesAreEqual)
{
    const struct {
        const char* what;
        std::string a, b;
        std::vector<std::string> options;
        int status;
    } cases[] = {
        {"the same bytes", "one\ntwo\n", "one\ntwo\n", {}, 0},
        {"both empty", "", "", {}, 0},
        {"a line changed", "one\ntwo\n", "one\nTWO\n", {}, 1},
        {"a line more", "one\n", "one\none\n", {}, 1},
        {"lines in another order", "one\ntwo\n", "two\none\n", {}, 1},
        {"blanks, ignored by default", "a b\n", "ab\n", {}, 0},
        {"blanks that count", "a b\n", "ab\n", {"--ignore-all-blanks=off"}, 1},
        {"case ignored", "Alpha\n", "alpha\n", {"--case-sensitive=off"}, 0},
        {"case that counts", "Alpha\n", "alpha\n", {}, 1},
        {"CR LF against LF", "one\r\ntwo\r\n", "one\ntwo\n", {}, 0},
        {"no final line end", "one\ntwo", "one\ntwo\n", {}, 0},
        {"repeated lines, blanks differing", "x \nx\n", "x\nx \n", {}, 0},
        {"repeated lines differing", "x\nx\n", "x\ny\n", {}, 1},
    };
    for (const auto& c : cases) {
        TempFolder folder{"duv-compose"};
        folder.file("a", c.a);
        folder.file("b", c.b);
        std::vector<std::string> args = c.options;
        for (const char* arg : {"--brief", "a", "b"})
            args.push_back(arg);
        ComposeRun run = runCompose(args, folder.path());
        EXPECT_EQ(run.status, c.status) << c.what << ": " << run.err;
        EXPECT_EQ(run.out, "") << c.what;
        EXPECT_EQ(run.err, "") << c.what;
    }
}

// Labels are duv's titles for the files: duv-compose takes them in every
// form and writes the same output as without them.
TEST(ComposeExit, LabelsAreAcceptedAndChangeNothing)
{
    TempFolder folder{"duv-compose"};
    folder.file("a", "one\ntwo\n");
    folder.file("b", "one\nthree\n");
    const ComposeRun plain = runCompose({"a", "b"}, folder.path());
    ASSERT_EQ(plain.status, 0) << plain.err;
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"-L", "a (old)", "-L", "b (new)", "a", "b"},
          std::vector<std::string>{"--label=a (old)", "a", "--label", "b (new)", "b"},
          std::vector<std::string>{"a", "-L", "-x", "b"}}) {
        const ComposeRun labelled = runCompose(args, folder.path());
        EXPECT_EQ(labelled.status, 0) << labelled.err;
        EXPECT_EQ(labelled.out, plain.out) << args[0];
    }
}

// A working folder deeper than any full name can be: the tool says the path
// is too long, not a bare error number.
TEST(ComposeExit, WorkingFolderTooDeepForAFullName)
{
    TempFolder folder{"duv-compose"};
    ASSERT_EQ(chdir(folder.path().c_str()), 0);
    const std::string level(200, 'd');
    int depth = 0;
    for (; depth < 25; depth++)
        ASSERT_TRUE(mkdir(level.c_str(), 0700) == 0 && chdir(level.c_str()) == 0);
    ComposeRun run = runCompose({"a.txt", "b.txt"}, ".");
    for (; depth > 0; depth--)
        ASSERT_TRUE(chdir("..") == 0 && rmdir(level.c_str()) == 0);
    ASSERT_EQ(chdir("/"), 0);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("FILE_A: path too long"), std::string::npos) << run.err;
}

TEST(ComposeExit, HelpAndVersionGoToStandardOutput)
{
    TempFolder folder{"duv-compose"};
    ComposeRun help = runCompose({"--help"}, folder.path());
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.err, "");
    EXPECT_EQ(help.out.rfind("usage: duv-compose [options] FILE_A FILE_B\n", 0), 0u) << help.out;
    for (const char* option : {"--ignore-leading-blanks=on|off", "--ignore-trailing-blanks=on|off",
                               "--ignore-all-blanks=on|off", "--case-sensitive=on|off",
                               "--interleave-unmatched=on|off", "--annotate", "--brief", "--label=TEXT",
                               "--version"})
        EXPECT_NE(help.out.find(option), std::string::npos) << option;

    // --help wins even before missing file names.
    EXPECT_EQ(runCompose({"a", "--help"}, folder.path()).status, 0);

    ComposeRun version = runCompose({"--version"}, folder.path());
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.err, "");
    EXPECT_EQ(version.out, std::string("duv-compose ") + projectVersionForTests + "\n");
}

// The line limit of the engine reaches the caller as a failed job. Two
// files of the same text are numbered without hashing, which keeps a pair at
// the limit cheap enough to run here; a pair past the old 16-bit limit fits.
TEST(ComposeExit, LineLimitIsAFailure)
{
    TempFolder folder{"duv-compose"};
    const std::string half(size_t(maxLines / 2), '\n');
    folder.file("half", half);
    folder.file("same", half);
    ComposeRun over = runCompose({"half", "same"}, folder.path());
    EXPECT_EQ(over.status, 2);
    EXPECT_EQ(over.err, "too many lines - must be less than " + std::to_string(maxLines) + " in total\n");
    EXPECT_EQ(over.out, "");

    const std::string blanks(40000, '\n');
    folder.file("blanks", blanks);
    folder.file("more", blanks + "x\n");
    ComposeRun fits = runCompose({"blanks", "more"}, folder.path());
    EXPECT_EQ(fits.status, 0) << fits.err;
    EXPECT_EQ(fits.out.size(), blanks.size() + 2) << "blank lines match through the virtual first pair";
}

// What a comparison takes of the address space follows the files: two
// small files compare under a limit far below what a comparison of the most
// lines reserves, and a file too large for the limit is refused with the
// names of both files.
TEST(ComposeExit, UnderALimitOnAddressSpace)
{
#if defined(__SANITIZE_ADDRESS__)
    // A duv-compose built beside this test has AddressSanitizer's shadow
    // memory, terabytes of address space that no such limit allows.
    GTEST_SKIP() << "built with AddressSanitizer";
#endif
    constexpr size_t limit = size_t(256) << 20;
    TempFolder folder{"duv-compose"};
    folder.file("a", "x\ny\n");
    folder.file("b", "x\nz\n");
    ComposeRun small = runCompose({"a", "b"}, folder.path(), StdoutKind::Captured, limit);
    EXPECT_EQ(small.status, 0) << small.err;
    EXPECT_EQ(small.err, "");
    EXPECT_EQ(small.out.substr(0, 6), "x\ny\nz\n");

    // A file of 1 GiB that takes no room on the disk.
    folder.file("large", "");
    ASSERT_EQ(truncate((folder.path() + "/large").c_str(), off_t(1) << 30), 0);
    ComposeRun large = runCompose({"large", "a"}, folder.path(), StdoutKind::Captured, limit);
    EXPECT_EQ(large.status, 2);
    EXPECT_EQ(large.err, "not enough memory to compare " + folder.path() + "/large and " + folder.path() + "/a\n");
    EXPECT_EQ(large.out, "");
}

struct WriteFailureCase {
    const char* name;
    StdoutKind kind;
    std::string reason;
};

class ComposeWriteFailure : public testing::TestWithParam<WriteFailureCase> {};

// A write that fails is reported and fails the run, in both forms and for
// --version; a broken pipe is a failure to report, not a death by signal.
TEST_P(ComposeWriteFailure, IsReported)
{
    const WriteFailureCase& c = GetParam();
    TempFolder folder{"duv-compose"};
    folder.file("a.txt", "alpha\n");
    folder.file("b.txt", "beta\n");
    for (const std::vector<std::string>& args : {std::vector<std::string>{"a.txt", "b.txt"},
                                                 std::vector<std::string>{"--annotate", "a.txt", "b.txt"},
                                                 std::vector<std::string>{"--version"}}) {
        ComposeRun run = runCompose(args, folder.path(), c.kind);
        EXPECT_EQ(run.status, 2) << args[0] << ": " << run.err;
        EXPECT_EQ(run.err, "duv-compose: can't write the output: " + c.reason + "\n");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ComposeWriteFailure,
    testing::Values(WriteFailureCase{"DiskFull", StdoutKind::DevFull, "No space left on device"},
                    WriteFailureCase{"Closed", StdoutKind::Closed, "Bad file descriptor"},
                    WriteFailureCase{"BrokenPipe", StdoutKind::BrokenPipe, "Broken pipe"}),
    [](const testing::TestParamInfo<WriteFailureCase>& info) { return std::string(info.param.name); });

} // namespace
