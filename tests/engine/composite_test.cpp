// Composite construction: the worked examples with and without interleaved
// unmatched lines, the backgrounds of placed runs, and the shapes at the
// edges (identical files, nothing common, an empty side, equal runs).
#include "jobfixture.h"

#include "engine/composite.h"
#include "engine/linetable.h"
#include "engine/worker.h"

#include <vector>

namespace {

using CompositeTest = JobTest;

struct CompositeCase {
    const char* name;
    std::vector<std::string> fileA;
    std::vector<std::string> fileB;
    std::vector<int32_t> plain;       // composite without interleave
    std::vector<int32_t> interleaved; // composite with interleave
};

const CompositeCase compositeCases[] = {
    {"worked example 1",
     {"one", "two", "three", "four", "five", "six"},
     {"one", "TWO", "three", "six", "four", "five", "seven"},
     {1, 2, 8, 3, 10, 4, 5, 13, 6},
     {1, 2, 8, 3, 10, 4, 5, 13, 6}},
    {"worked example 2",
     {"begin", "a1", "a2", "a3", "end"},
     {"begin", "b1", "b2", "end"},
     {1, 2, 3, 4, 7, 8, 5},
     {1, 2, 7, 3, 8, 4, 5}},
    {"worked example 3",
     {"p", "q", "M1", "M2", "r", "z"},
     {"s", "t", "z", "M1", "M2"},
     {1, 2, 7, 8, 9, 3, 4, 5, 6},
     {1, 7, 2, 8, 9, 3, 4, 5, 6}},
    {"identical", {"a", "b", "a"}, {"a", "b", "a"}, {1, 2, 3}, {1, 2, 3}},
    {"nothing common", {"a", "b", "c"}, {"x", "y"}, {1, 2, 3, 4, 5}, {1, 4, 2, 5, 3}},
    {"file B without lines", {"a", "b"}, {}, {1, 2}, {1, 2}},
    {"file A without lines", {}, {"a", "b"}, {1, 2}, {1, 2}},
    // Runs u v and w x are equally long; the upper one in A splits first,
    // so w x (whose partners lie before u v's) is placed from both files.
    {"equal runs", {"u", "v", "w", "x"}, {"w", "x", "u", "v"}, {5, 6, 1, 2, 3, 4}, {5, 6, 1, 2, 3, 4}},
};

TEST_F(CompositeTest, ListsOfTheWorkedExamplesAndEdges)
{
    for (const CompositeCase& c : compositeCases) {
        SCOPED_TRACE(c.name);
        const std::string textA = c.fileA.empty() ? "\x1A" : joinLines(c.fileA);
        const std::string textB = c.fileB.empty() ? "\x1A" : joinLines(c.fileB);
        testOptions.interleaveUnmatched = 0;
        ASSERT_EQ(compare(textA, textB), JOB_DONE);
        EXPECT_EQ(composite(), c.plain);
        EXPECT_EQ(lineCount[2], int32_t(c.plain.size()));
        EXPECT_EQ(prevLine[0], c.plain.empty() ? 0 : c.plain.back());
        // Interleaving changes the composite alone.
        testOptions.interleaveUnmatched = 1;
        ASSERT_EQ(runComparison(REBUILD_COMPOSITE, testOptions), JOB_DONE);
        EXPECT_EQ(composite(), c.interleaved);
        EXPECT_EQ(lineCount[2], int32_t(c.interleaved.size()));
    }
}

TEST_F(CompositeTest, WorkedExampleBackgrounds)
{
    ASSERT_EQ(compare(joinLines({"one", "two", "three", "four", "five", "six"}),
                      joinLines({"one", "TWO", "three", "six", "four", "five", "seven"})),
              JOB_DONE);
    // Placed runs and their partners get 7; the moved six keeps 5 and 6.
    const std::vector<int32_t> backgrounds(lineBackground + 1, lineBackground + 14);
    EXPECT_EQ(backgrounds, (std::vector<int32_t>{7, 5, 7, 7, 7, 5, 7, 6, 7, 6, 7, 7, 6}));
    EXPECT_EQ(lineColour[6], 2);
    EXPECT_EQ(lineColour[10], 2);
}

TEST_F(CompositeTest, IdenticalFilesAreAllCommon)
{
    ASSERT_EQ(compare(joinLines({"x", "", "x", "y"}), joinLines({"x", "", "x", "y"})), JOB_DONE);
    for (int32_t line = 1; line <= totalLines; line++)
        EXPECT_EQ(lineBackground[line], 7) << "line " << line;
}

TEST_F(CompositeTest, RebuildDropsPastedLinesAndKeepsMarksRematchClearsThem)
{
    ASSERT_EQ(compare(joinLines({"a", "b"}), joinLines({"a", "c"})), JOB_DONE);
    // Paste one line after the first, as editing would, and mark another.
    const int32_t pasted = nextFreeLine++;
    commitRange(nextLine, pasted * 4, wordBlockSize);
    commitRange(prevLine, pasted * 4, wordBlockSize);
    nextLine[pasted] = nextLine[1];
    prevLine[nextLine[1]] = pasted;
    nextLine[1] = pasted;
    prevLine[pasted] = 1;
    lineMark[2] = -1;
    markedCount = 1;
    ASSERT_EQ(runComparison(REBUILD_COMPOSITE, testOptions), JOB_DONE);
    EXPECT_EQ(composite(), (std::vector<int32_t>{1, 2, 4}));
    EXPECT_EQ(nextFreeLine, pasted + 1);
    EXPECT_EQ(lineMark[2], -1);
    EXPECT_EQ(markedCount, 1);

    // A rematch starts the marks afresh.
    releaseByLevel(REMATCH);
    ASSERT_EQ(runComparison(REMATCH, testOptions), JOB_DONE);
    for (int32_t line = 0; line <= totalLines; line++)
        EXPECT_EQ(lineMark[line], 0) << "line " << line;
    EXPECT_EQ(markedCount, 0);
}

} // namespace
