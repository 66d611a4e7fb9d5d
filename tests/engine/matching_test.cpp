// Line matching: the pairs and block colours of the worked example, and the
// cases the anchoring and extension rules decide (virtual pairs at both
// ends, lines repeated in one file, contested extensions, texts that are
// nearly the same).
#include "jobfixture.h"

#include "engine/linetable.h"
#include "engine/worker.h"

#include <vector>

namespace {

using MatchTest = JobTest;

// lineLink and lineColour of lines 1..totalLines.
std::vector<int32_t> links()
{
    return std::vector<int32_t>(lineLink + 1, lineLink + totalLines + 1);
}
std::vector<int32_t> colours()
{
    return std::vector<int32_t>(lineColour + 1, lineColour + totalLines + 1);
}

TEST_F(MatchTest, WorkedExample)
{
    ASSERT_EQ(compare(joinLines({"one", "two", "three", "four", "five", "six"}),
                      joinLines({"one", "TWO", "three", "six", "four", "five", "seven"})),
              JOB_DONE);
    ASSERT_EQ(lineCount[0], 6);
    ASSERT_EQ(lineCount[1], 7);
    //                                A: 1  2  3  4   5   6  B: 7  8  9  10 11 12 13
    EXPECT_EQ(links(), (std::vector<int32_t>{7, 0, 9, 11, 12, 10, 1, 0, 3, 6, 4, 5, 0}));
    EXPECT_EQ(colours(), (std::vector<int32_t>{0, 4, 0, 1, 1, 2, 0, 4, 0, 2, 1, 1, 4}));
}

struct MatchCase {
    const char* name;
    std::vector<std::string> fileA;
    std::vector<std::string> fileB;
    std::vector<int32_t> links; // lines 1..totalLines
};

const MatchCase matchCases[] = {
    // Nothing unique, yet the virtual pair before both files pairs them all.
    {"identical repeats", {"x", "x", "x"}, {"x", "x", "x"}, {4, 5, 6, 1, 2, 3}},
    {"nothing common", {"a", "b"}, {"c", "d"}, {0, 0, 0, 0}},
    // Blank lines at both ends pair through the virtual pairs.
    {"blank ends", {"", "a", "", ""}, {"", "b", "", ""}, {5, 0, 7, 8, 1, 0, 3, 4}},
    // x twice in A is not unique, but extends from the unique u.
    {"repeat extended", {"x", "u", "x"}, {"u", "x"}, {0, 4, 5, 2, 3}},
    // File B's x is reached forward from p and backward from q; the lower
    // anchor in file A, p, takes it.
    {"contested", {"p", "x", "r", "x", "q"}, {"p", "x", "q"}, {6, 7, 0, 0, 8, 1, 2, 5}},
    {"file A without lines", {}, {"a", "b"}, {0, 0}},
    // Texts that are nearly the same are matched by their hashes.
    {"B runs on", {"a", "b"}, {"a", "b", "c"}, {3, 4, 1, 2, 0}},
    {"A runs on", {"a", "b", "c"}, {"a", "b"}, {4, 5, 0, 1, 2}},
    {"last line differs", {"a", "b"}, {"a", "c"}, {3, 0, 1, 0}},
    {"first line differs", {"x", "b"}, {"y", "b"}, {0, 4, 0, 2}},
    // The block r u moved to the very top of file B: r, repeated in A, is
    // reached backward from the unique u down to B's first line, and no
    // further, into the last line of file A, which is an r as well.
    {"moved to the top of B", {"z", "r", "r", "u", "r"}, {"r", "u"}, {0, 0, 6, 7, 0, 3, 4}},
};

TEST_F(MatchTest, AnchorsAndExtensions)
{
    for (const MatchCase& c : matchCases) {
        SCOPED_TRACE(c.name);
        std::string textA = c.fileA.empty() ? "\x1A" : joinLines(c.fileA);
        ASSERT_EQ(compare(textA, joinLines(c.fileB)), JOB_DONE);
        EXPECT_EQ(links(), c.links);
        for (int32_t line = 1; line <= totalLines; line++)
            EXPECT_EQ(lineColour[line] == 4, lineLink[line] == 0) << "line " << line;
    }
}

TEST_F(MatchTest, EqualHashesCountAsEqual)
{
    // With all blanks ignored "a b" and "ab" are one line.
    ASSERT_EQ(compare(joinLines({"a b", "c"}), joinLines({"ab", "c"})), JOB_DONE);
    EXPECT_EQ(links(), (std::vector<int32_t>{3, 4, 1, 2}));
    EXPECT_EQ(colours(), (std::vector<int32_t>{0, 0, 0, 0}));
}

} // namespace
