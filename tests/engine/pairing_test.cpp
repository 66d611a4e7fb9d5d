// Pairing of changed lines and their changed characters, through whole
// jobs: which unmatched lines of a gap pair (the most alike, in the order of
// both files, only when about half of their character pairs are shared),
// the cap that pairs a huge gap by order, and the changed byte ranges of
// pairs under the blank and case options.
#include "jobfixture.h"

#include "engine/linechanges.h"
#include "engine/linetable.h"
#include "engine/pairing.h"

#include <chrono>
#include <string>
#include <utility>
#include <vector>

namespace {

using PairingTest = JobTest;

// The pairs of the last job as (file A number, file B number).
std::vector<std::pair<int, int>> pairsFound()
{
    std::vector<std::pair<int, int>> pairs;
    for (LineNumber line = 1; line <= lineCount[0]; ++line)
        if (linePartner[line] != 0) {
            EXPECT_EQ(linePartner[linePartner[line]], line);
            pairs.emplace_back(line, linePartner[line] - lineCount[0]);
        }
    return pairs;
}

struct GapCase {
    const char* name;
    std::vector<std::string> a;
    std::vector<std::string> b;
    std::vector<std::pair<int, int>> pairs; // numbers within each file
};

// Every case is framed by two common lines, so that its lines form one gap.
TEST_F(PairingTest, EachUnmatchedLinePairsWithTheMostAlikeInOrder)
{
    const GapCase cases[] = {
        {"one changed line", {"int total = count + 1;"}, {"int total = count + 2;"}, {{2, 2}}},
        {"a rewritten line stays alone", {"int total = count + 1;"}, {"return nothing at all;"}, {}},
        {"an empty line pairs with no text", {""}, {"int total = count + 1;"}, {}},
        {"the most alike of several",
         {"printf(\"%d\\n\", value);"},
         {"if (value > limit)", "printf(\"%d\\n\", values);", "return limit;"},
         {{2, 3}}},
        {"of two crossing pairs the more alike wins",
         {"alpha beta gamma delta", "epsilon zeta eta theta"},
         {"epsilon zeta eta thetas and more", "alpha beta gamma deltas"},
         {{2, 3}}},
        {"lines in between left alone",
         {"first line of text", "something else entirely", "third line of text"},
         {"first line of texts", "third line of texts"},
         {{2, 2}, {4, 3}}},
        {"a moved word still pairs", {"open the file now"}, {"now open the file"}, {{2, 2}}},
    };
    for (const GapCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> a{"begin"}, b{"begin"};
        a.insert(a.end(), c.a.begin(), c.a.end());
        b.insert(b.end(), c.b.begin(), c.b.end());
        a.emplace_back("end");
        b.emplace_back("end");
        ASSERT_EQ(compare(joinLines(a), joinLines(b)), JOB_DONE);
        EXPECT_EQ(pairsFound(), c.pairs);
    }
}

// Matched and moved lines never pair; gaps are told apart by the matched
// lines between them.
TEST_F(PairingTest, OnlyUnmatchedLinesOfOneGapPair)
{
    ASSERT_EQ(compare(joinLines({"top", "value = 1;", "middle", "moved block", "bottom", "count = 7;"}),
                      joinLines({"top", "middle", "value = 2;", "bottom", "moved block", "count = 8;"})),
              JOB_DONE);
    // value = 1 lies before "middle" in A, value = 2 after it in B: other gaps.
    EXPECT_EQ(pairsFound(), (std::vector<std::pair<int, int>>{{6, 6}}));
}

// A gap of 10,000 lines against 10,000 is past the caps: its lines pair by
// order, each only with a line alike enough, and the job does not stall.
TEST_F(PairingTest, AHugeGapPairsByOrder)
{
    std::vector<std::string> a{"begin"}, b{"begin"};
    for (int i = 0; i < 10000; ++i) {
        a.push_back("record number " + std::to_string(i) + " holds the value " + std::to_string(i * 7));
        // Every tenth line of B is new text, the others changed in one place.
        b.push_back(i % 10 == 0 ? "completely different words " + std::to_string(i)
                                : "record number " + std::to_string(i) + " holds the value " + std::to_string(i * 7 + 1));
    }
    a.emplace_back("end");
    b.emplace_back("end");
    const auto started = std::chrono::steady_clock::now();
    ASSERT_EQ(compare(joinLines(a), joinLines(b)), JOB_DONE);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
    const std::vector<std::pair<int, int>> pairs = pairsFound();
    EXPECT_EQ(pairs.size(), 9000u);
    for (const auto& [x, y] : pairs)
        EXPECT_EQ(x, y);
}

// Under the cap a gap is paired by the table, which skips a line to pair
// the rest better; past it (the same lines, many times over) by order.
TEST_F(PairingTest, TheCapSwitchesFromTheTableToOrder)
{
    for (const int copies : {1, 1200}) {
        SCOPED_TRACE(copies);
        std::vector<std::string> a{"begin"}, b{"begin", "inserted line of text"};
        for (int i = 0; i < copies; ++i) {
            a.push_back("the value of item " + std::to_string(i) + " is high");
            b.push_back("the value of item " + std::to_string(i) + " is higher");
        }
        a.emplace_back("end");
        b.emplace_back("end");
        ASSERT_EQ(compare(joinLines(a), joinLines(b)), JOB_DONE);
        const std::vector<std::pair<int, int>> pairs = pairsFound();
        ASSERT_FALSE(pairs.empty());
        // The table pairs item 0 with item 0, one line further down in B; by
        // order, item 0 meets the inserted line and stays alone.
        if (copies == 1)
            EXPECT_EQ(pairs.front(), std::make_pair(2, 3));
        else
            EXPECT_NE(pairs.front(), std::make_pair(2, 3));
    }
}

// The changed characters of a pair, as the byte ranges of each line.
struct ChangeCase {
    const char* name;
    std::string a;
    std::string b;
    uint16_t ignoreAllBlanks;
    uint16_t ignoreLeadingBlanks;
    uint16_t caseSensitive;
    std::vector<std::pair<uint32_t, uint32_t>> changedA;
    std::vector<std::pair<uint32_t, uint32_t>> changedB;
};

std::vector<std::pair<uint32_t, uint32_t>> changedOf(LineNumber line)
{
    uint32_t count = 0;
    const ChangedBytes* ranges = changedBytes(line, &count);
    std::vector<std::pair<uint32_t, uint32_t>> found;
    for (uint32_t i = 0; i < count; ++i)
        found.emplace_back(ranges[i].first, ranges[i].end);
    return found;
}

TEST_F(PairingTest, ChangedCharactersFollowTheOptions)
{
    const ChangeCase cases[] = {
        {"one word", "the quick brown fox", "the slow brown fox", 1, 0, 1, {{4, 9}}, {{4, 8}}},
        {"a letter added", "colour = red;", "colours = red;", 1, 0, 1, {}, {{6, 7}}},
        {"blanks ignored are never changed", "x = 1 + y;", "x=1+z ;", 1, 0, 1, {{8, 9}}, {{4, 5}}},
        {"blanks counted are", "x = 1 + y;", "x =1 + y;", 0, 0, 1, {{3, 4}}, {}},
        {"leading blanks ignored", "    call(first);", "call(second);", 0, 1, 1, {{9, 14}}, {{5, 11}}},
        {"case ignored", "Print(Value);", "print(values) ;", 1, 0, 0, {}, {{11, 12}}},
        {"case counted", "Print(Value);", "print(value);", 1, 0, 1, {{0, 1}, {6, 7}}, {{0, 1}, {6, 7}}},
        {"a TAB is one character", "a\tb = c;", "a b = c;", 0, 0, 1, {{1, 2}}, {{1, 2}}},
        {"UTF-8 characters whole", "caf\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e ok",
         "cafe \xe6\x97\xa5\xe6\x9c\xac\xe4\xba\xba ok", 1, 0, 1, {{3, 5}, {12, 15}}, {{3, 4}, {11, 14}}},
        // One common character between two changes joins them.
        {"a lone byte is one", "name = \xe9t\xe9;", "name = ete;", 1, 0, 1, {{7, 10}}, {{7, 10}}},
    };
    for (const ChangeCase& c : cases) {
        SCOPED_TRACE(c.name);
        testOptions.ignoreAllBlanks = c.ignoreAllBlanks;
        testOptions.ignoreLeadingBlanks = c.ignoreLeadingBlanks;
        testOptions.caseSensitive = c.caseSensitive;
        ASSERT_EQ(compare(joinLines({"begin", c.a, "end"}), joinLines({"begin", c.b, "end"})), JOB_DONE);
        ASSERT_EQ(lineCount[2], 4) << "the two lines must not match";
        ASSERT_EQ(linePartner[2], lineCount[0] + 2);
        EXPECT_EQ(changedOf(2), c.changedA);
        EXPECT_EQ(changedOf(lineCount[0] + 2), c.changedB);
    }
}

// A line of 20,000 characters with one word changed: only that word, and
// at once, since the common start and end are set aside first.
TEST_F(PairingTest, ALongLineShowsItsOneChange)
{
    std::string a, b;
    for (int i = 0; a.size() < 20000; ++i)
        a += "w" + std::to_string(i) + " ";
    b = a;
    const size_t word = a.find(" w1500 ") + 1;
    b.replace(word, 5, "XXXXX");
    ASSERT_EQ(compare(joinLines({"begin", a, "end"}), joinLines({"begin", b, "end"})), JOB_DONE);
    ASSERT_EQ(linePartner[2], lineCount[0] + 2);
    const std::vector<std::pair<uint32_t, uint32_t>> changed{{uint32_t(word), uint32_t(word + 5)}};
    EXPECT_EQ(changedOf(2), changed);
    EXPECT_EQ(changedOf(lineCount[0] + 2), changed);
}

// A new job's pairs are worked out anew, never taken from what was kept.
TEST_F(PairingTest, KeptChangesBelongToTheirJob)
{
    ASSERT_EQ(compare(joinLines({"begin", "value = one;", "end"}), joinLines({"begin", "value = two;", "end"})),
              JOB_DONE);
    EXPECT_EQ(changedOf(2), (std::vector<std::pair<uint32_t, uint32_t>>{{8, 11}}));
    ASSERT_EQ(compare(joinLines({"begin", "value = one;", "end"}), joinLines({"begin", "value = ones;", "end"})),
              JOB_DONE);
    EXPECT_EQ(changedOf(2), (std::vector<std::pair<uint32_t, uint32_t>>{}));
    EXPECT_EQ(changedOf(lineCount[0] + 2), (std::vector<std::pair<uint32_t, uint32_t>>{{11, 12}}));
}

} // namespace
