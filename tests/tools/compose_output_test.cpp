// duv-compose output, byte for byte: the composite form (a text file with no
// end marker, each line ended where another follows), the --annotate form, the effect of every comparison option,
// the null device as an empty file, FILE_B naming a directory, and names
// with ".." after a link.
#include "compose_runner.h"
#include "support/printing.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using support::PrintTo;

// The two files of the engine's worked example: the longest run four, five
// is placed first; six moved and is placed from both files.
const std::string workedA = linesOf({"one", "two", "three", "four", "five", "six"});
const std::string workedB = linesOf({"one", "TWO", "three", "six", "four", "five", "seven"});

TEST(ComposeOutput, WorkedExampleCompositeIsExact)
{
    TempFolder folder{"duv-compose"};
    folder.file("a.txt", workedA);
    folder.file("b.txt", workedB);
    ComposeRun run = runCompose({"a.txt", "b.txt"}, folder.path());
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, linesOf({"one", "two", "TWO", "three", "six", "four", "five", "seven", "six"}));
}

TEST(ComposeOutput, WorkedExampleAnnotatedIsExact)
{
    TempFolder folder{"duv-compose"};
    folder.file("a.txt", workedA);
    folder.file("b.txt", workedB);
    ComposeRun run = runCompose({"--annotate", "a.txt", "b.txt"}, folder.path());
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, linesOf({"A 1 0 7 1\tone", "A 2 4 5 0\ttwo", "B 2 4 6 0\tTWO", "A 3 0 7 3\tthree",
                                "B 4 2 6 6\tsix", "A 4 1 7 5\tfour", "A 5 1 7 6\tfive", "B 7 4 6 0\tseven",
                                "A 6 2 5 4\tsix"}));
}

struct BytesCase {
    const char* name;
    std::string fileA;
    std::string fileB;
    std::string composite; // plain form
    std::string annotated; // --annotate form
};

class ComposeBytes : public testing::TestWithParam<BytesCase> {};

TEST_P(ComposeBytes, BothFormsKeepEachLinesOwnBytes)
{
    const BytesCase& c = GetParam();
    TempFolder folder{"duv-compose"};
    folder.file("a", c.fileA);
    folder.file("b", c.fileB);
    ComposeRun plain = runCompose({"a", "b"}, folder.path());
    EXPECT_EQ(plain.status, 0) << plain.err;
    EXPECT_EQ(plain.out, c.composite);
    ComposeRun annotated = runCompose({"--annotate", "a", "b"}, folder.path());
    EXPECT_EQ(annotated.status, 0) << annotated.err;
    EXPECT_EQ(annotated.out, c.annotated);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ComposeBytes,
    testing::Values(
        // CR never takes part in the comparison but stays in the output.
        BytesCase{"CrLfAgainstLf", "x\r\ny\r\n", "x\ny\n", "x\r\ny\r\n",
                  "A 1 0 7 1\tx\r\nA 2 0 7 2\ty\r\n"},
        // A last line without LF that another line follows gets its file's
        // line end: CR LF after a line ending in CR LF, LF otherwise; the
        // last line of all keeps its bytes.
        BytesCase{"LastLineWithoutLf", "x\ny", "x\nz\n", "x\ny\nz\n",
                  "A 1 0 7 1\tx\nA 2 4 5 0\ty\nB 2 4 6 0\tz\n"},
        BytesCase{"LastLineWithoutCrLf", "p\r\nq", "r\r\n", "p\r\nq\r\nr\r\n",
                  "A 1 4 5 0\tp\r\nA 2 4 5 0\tq\nB 1 4 6 0\tr\r\n"},
        BytesCase{"OnlyLineWithoutLf", "q", "r\n", "q\nr\n", "A 1 4 5 0\tq\nB 1 4 6 0\tr\n"},
        BytesCase{"LineBeforeEndsInLfOnly", "u\r\nv\nw", "k\n", "u\r\nv\nw\nk\n",
                  "A 1 4 5 0\tu\r\nA 2 4 5 0\tv\nA 3 4 5 0\tw\nB 1 4 6 0\tk\n"},
        BytesCase{"BothWithoutLf", "a\nb", "a\nc", "a\nb\nc", "A 1 0 7 1\ta\nA 2 4 5 0\tb\nB 2 4 6 0\tc\n"},
        // A 0x1A inside a file ends its text; the rest is no line at all.
        BytesCase{"EndMarkerInsideFile", "p\n\x1Ajunk\n", "p\n", "p\n", "A 1 0 7 1\tp\n"},
        // A 0x1A that ends a file is no part of the output either.
        BytesCase{"FileEndingWithMarker", "p\n\x1A", "p\n\x1A", "p\n", "A 1 0 7 1\tp\n"},
        // File A without any line: the composite is file B.
        BytesCase{"FileAWithoutLines", "\x1A", "k\n", "k\n", "B 1 4 6 0\tk\n"},
        // An empty file is a file without lines: a new file against nothing.
        BytesCase{"EmptyFileA", "", "k\n", "k\n", "B 1 4 6 0\tk\n"},
        BytesCase{"EmptyFileB", "k\n", "", "k\n", "A 1 4 5 0\tk\n"},
        BytesCase{"BothEmpty", "", "", "", ""},
        // Lines that share a hash but differ are not matched.
        BytesCase{"LinesSharingAHash", "port = 8080\n", "port = 8521\n", "port = 8080\nport = 8521\n",
                  "A 1 4 5 0\tport = 8080\nB 1 4 6 0\tport = 8521\n"},
        // A lone CR inside a line does not end it.
        BytesCase{"LoneCrInsideLine", "a\rb\n", "ab\n", "a\rb\n", "A 1 0 7 1\ta\rb\n"}),
    [](const testing::TestParamInfo<BytesCase>& info) { return std::string(info.param.name); });

// A new or a deleted file, as version-control tools pass it: the null device
// on one side, every line of the other file unmatched.
TEST(ComposeOutput, NullDeviceIsAFileWithoutLines)
{
    TempFolder folder{"duv-compose"};
    folder.file("k", "k\n");
    const struct {
        std::vector<std::string> args;
        std::string annotated;
    } cases[] = {
        {{"--annotate", "/dev/null", "k"}, "B 1 4 6 0\tk\n"},
        {{"--annotate", "k", "/dev/null"}, "A 1 4 5 0\tk\n"},
        {{"--annotate", "/dev/null", "/dev/null"}, ""},
    };
    for (const auto& c : cases) {
        ComposeRun run = runCompose(c.args, folder.path());
        EXPECT_EQ(run.status, 0) << c.args[1] << " " << c.args[2] << ": " << run.err;
        EXPECT_EQ(run.out, c.annotated) << c.args[1] << " " << c.args[2];
    }
    ComposeRun plain = runCompose({"/dev/null", "k"}, folder.path());
    EXPECT_EQ(plain.out, "k\n");
}

// Outputs larger than the writer's buffer, in many lines and in one line
// longer than the buffer, arrive whole and in order.
TEST(ComposeOutput, LargeOutputsArriveWhole)
{
    TempFolder folder{"duv-compose"};
    std::string many;
    for (int i = 0; i < 30000; ++i)
        many += "line " + std::to_string(i) + " of a file that is bigger than one megabyte.....\n";
    folder.file("many", many);
    ComposeRun identical = runCompose({"many", "many"}, folder.path());
    EXPECT_EQ(identical.status, 0);
    EXPECT_EQ(identical.out.size(), many.size());
    EXPECT_TRUE(identical.out == many);

    std::string longLine(3 << 20, 'w');
    // Without its LF, written straight from the file's text, it still gets one.
    folder.file("long", longLine);
    folder.file("short", "x\n");
    ComposeRun single = runCompose({"long", "short"}, folder.path());
    EXPECT_EQ(single.status, 0);
    EXPECT_EQ(single.out.size(), longLine.size() + 3);
    EXPECT_TRUE(single.out == longLine + "\nx\n");
}

struct OptionCase {
    const char* name;
    std::vector<std::string> options;
    std::string fileA;
    std::string fileB;
    std::string composite;
    bool namesFirst = false; // the file names come before the options
};

class ComposeOptions : public testing::TestWithParam<OptionCase> {};

TEST_P(ComposeOptions, OptionChangesTheComposite)
{
    const OptionCase& c = GetParam();
    TempFolder folder{"duv-compose"};
    folder.file("a", c.fileA);
    folder.file("b", c.fileB);
    std::vector<std::string> args = c.options;
    args.insert(c.namesFirst ? args.begin() : args.end(), {"a", "b"});
    ComposeRun run = runCompose(args, folder.path());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, c.composite);
}

const std::string blanksA = linesOf({"a b", "x"});
const std::string blanksB = linesOf({"ab", "y"});
const std::string interleaveA = linesOf({"begin", "a1", "a2", "a3", "end"});
const std::string interleaveB = linesOf({"begin", "b1", "b2", "end"});

INSTANTIATE_TEST_SUITE_P(
    Table, ComposeOptions,
    testing::Values(
        // Ignore all blanks is on by default.
        OptionCase{"AllBlanksDefault", {}, blanksA, blanksB, linesOf({"a b", "x", "y"})},
        OptionCase{"AllBlanksOn", {"--ignore-all-blanks=on"}, blanksA, blanksB, linesOf({"a b", "x", "y"})},
        OptionCase{"AllBlanksOff", {"--ignore-all-blanks=off"}, blanksA, blanksB, linesOf({"a b", "x", "ab", "y"})},
        OptionCase{"LeadingOn", {"--ignore-all-blanks=off", "--ignore-leading-blanks=on"}, "  k\n", "k\n", "  k\n"},
        OptionCase{"LeadingOff", {"--ignore-all-blanks=off", "--ignore-leading-blanks=off"}, "  k\n", "k\n", "  k\nk\n"},
        OptionCase{"TrailingOn", {"--ignore-all-blanks=off", "--ignore-trailing-blanks=on"}, "k \t\n", "k\n", "k \t\n"},
        OptionCase{"TrailingOff", {"--ignore-all-blanks=off", "--ignore-trailing-blanks=off"}, "k \t\n", "k\n", "k \t\nk\n"},
        // Case matters by default.
        OptionCase{"CaseDefault", {}, "Total\n", "TOTAL\n", "Total\nTOTAL\n"},
        OptionCase{"CaseOff", {"--case-sensitive=off"}, "Total\n", "TOTAL\n", "Total\n"},
        OptionCase{"CaseOn", {"--case-sensitive=on"}, "Total\n", "TOTAL\n", "Total\nTOTAL\n"},
        // The last word on an option counts.
        OptionCase{"LaterOptionWins", {"--case-sensitive=off", "--case-sensitive=on"}, "Total\n", "TOTAL\n", "Total\nTOTAL\n"},
        OptionCase{"InterleaveOff", {"--interleave-unmatched=off"}, interleaveA, interleaveB,
                   linesOf({"begin", "a1", "a2", "a3", "b1", "b2", "end"})},
        OptionCase{"InterleaveOn", {"--interleave-unmatched=on"}, interleaveA, interleaveB,
                   linesOf({"begin", "a1", "b1", "a2", "b2", "a3", "end"})},
        // B's only line lacks its line end and gets B's, LF, though it stands
        // between lines of A that end in CR LF.
        OptionCase{"LineEndOfItsOwnFile", {"--interleave-unmatched=on"}, "a1\r\na2\r\n", "b1",
                   "a1\r\nb1\na2\r\n"},
        // Options may follow the file names.
        OptionCase{"OptionAfterNames", {"--interleave-unmatched=on"}, interleaveA, interleaveB,
                   linesOf({"begin", "a1", "b1", "a2", "b2", "a3", "end"}), true}),
    [](const testing::TestParamInfo<OptionCase>& info) { return std::string(info.param.name); });

// A directory as FILE_B stands for the file of FILE_A's name in it, with or
// without a trailing '/', given relative or absolute.
TEST(ComposeOutput, DirectoryAsFileBTakesFileAsName)
{
    TempFolder folder{"duv-compose"};
    folder.file("notes.txt", workedA);
    folder.file("other/notes.txt", workedB);
    std::string expected = linesOf({"one", "two", "TWO", "three", "six", "four", "five", "seven", "six"});
    for (const std::string& dir : {std::string("other"), std::string("other/"), folder.path() + "/other",
                                   std::string("./other/../other")}) {
        ComposeRun run = runCompose({"notes.txt", dir}, folder.path());
        EXPECT_EQ(run.status, 0) << dir << ": " << run.err;
        EXPECT_EQ(run.out, expected) << dir;
    }
}

// ".." after a link to a directory goes to the directory's real parent, as
// it does for every other program: lnk/../f is the f that cat shows.
TEST(ComposeOutput, DotDotAfterALinkNamesTheFileTheShellNames)
{
    TempFolder folder{"duv-compose"};
    folder.dir("real/inner");
    folder.file("real/f", "real parent\n");
    folder.file("f", "link's own folder\n");
    ASSERT_EQ(symlink("real/inner", (folder.path() + "/lnk").c_str()), 0);
    ComposeRun run = runCompose({"lnk/../f", "real/f"}, folder.path());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "real parent\n");
    // A folder as FILE_B reached the same way.
    ComposeRun asFolder = runCompose({"f", "lnk/.."}, folder.path());
    EXPECT_EQ(asFolder.status, 0) << asFolder.err;
    EXPECT_EQ(asFolder.out, "link's own folder\nreal parent\n");
}

} // namespace
