// Line equality: lines whose hashes agree but whose hashed bytes differ are
// different lines. The hash weighs only the first 512 hashed bytes and its
// multipliers let some three-byte changes keep it, so config lines with such
// changes, numbered lines and long lines that differ late must still be told
// apart, under every option set, while equal lines still match.
#include "jobfixture.h"

#include "engine/hashing.h"
#include "engine/linetable.h"
#include "engine/options.h"

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

using EqualityTest = JobTest;

void setOptions(unsigned bits)
{
    testOptions.ignoreLeadingBlanks = uint16_t(bits & 1);
    testOptions.ignoreTrailingBlanks = uint16_t(bits >> 1 & 1);
    testOptions.ignoreAllBlanks = uint16_t(bits >> 2 & 1);
    testOptions.caseSensitive = uint16_t(bits >> 3 & 1);
}

// The hash of a text of one line under testOptions.
uint32_t hashOfLine(const std::string& line)
{
    const std::string text = line;
    lineText = static_cast<const char**>(allocCommitted(pointerBlockSize));
    lineHash = static_cast<uint32_t*>(allocCommitted(wordBlockSize));
    jobOptions = testOptions;
    int32_t width = 0;
    splitAndHash(text.data(), uint32_t(text.size()), 1, &width);
    const uint32_t hash = lineHash[1];
    releaseBlock(lineText);
    releaseBlock(lineHash);
    return hash;
}

// Lines that share a hash under the defaults, because each differs from the
// other by (+5k, -6k, +k) in three neighbouring hashed bytes.
const char* const collidingPairs[][2] = {
    {"max = 160", "max = 601"},
    {"port = 8080", "port = 8521"},
};

TEST_F(EqualityTest, ConfigLinesSharingAHashDiffer)
{
    for (const auto& pair : collidingPairs) {
        SCOPED_TRACE(std::string(pair[0]) + " / " + pair[1]);
        ASSERT_EQ(hashOfLine(std::string(pair[0]) + "\n"), hashOfLine(std::string(pair[1]) + "\n"))
            << "the fixture no longer shows a shared hash";
    }
    // A config file with both changes is not the original, neither alone
    // (each line unique) nor beside an equal line (reached by extension).
    ASSERT_EQ(compare(joinLines({"[server]", "port = 8080", "max = 160"}),
                      joinLines({"[server]", "port = 8521", "max = 601"})),
              JOB_DONE);
    EXPECT_EQ(lineLink[1], 4);
    EXPECT_EQ(lineLink[2], 0);
    EXPECT_EQ(lineLink[3], 0);
    ASSERT_EQ(compare(joinLines({"port = 8080", "max = 160"}), joinLines({"port = 8521", "max = 601"})), JOB_DONE);
    EXPECT_EQ(lineLink[1], 0);
    EXPECT_EQ(lineLink[2], 0);
    EXPECT_EQ(lineCount[2], 4);
    // Lines that share a hash and occur once each do not block equal ones:
    // "max = 160" is still unique in both files.
    ASSERT_EQ(compare(joinLines({"a", "max = 160", "max = 601"}), joinLines({"max = 160", "b"})), JOB_DONE);
    EXPECT_EQ(lineLink[2], 4);
    EXPECT_EQ(lineLink[3], 0);
}

// "line 0" to "line 31999" give fewer than 20,000 distinct hashes; shuffled
// in file B, every line is still unique and pairs with its own text.
TEST_F(EqualityTest, NumberedLinesPairWithTheirOwnText)
{
    std::vector<std::string> lines;
    for (int i = 0; i < 32000; i++)
        lines.push_back("line " + std::to_string(i));
    std::vector<std::string> shuffled = lines;
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(11));
    ASSERT_EQ(compare(joinLines(lines), joinLines(shuffled)), JOB_DONE);
    const int32_t nA = lineCount[0];
    ASSERT_EQ(nA, 32000);
    for (int32_t b = nA + 1; b <= totalLines; b++) {
        const int32_t a = lineLink[b];
        ASSERT_NE(a, 0) << shuffled[b - nA - 1] << " unmatched";
        ASSERT_EQ(lines[a - 1], shuffled[b - nA - 1]);
    }
}

// A line longer than the hash's 512 bytes, and the same line changed after
// them: under every option set the two differ and each equals itself.
TEST_F(EqualityTest, LongLinesDifferingAfterByte512)
{
    const std::string stem = "  Key " + std::string(600, 'x');
    for (unsigned bits = 0; bits < 16 && !HasFailure(); bits++) {
        setOptions(bits);
        SCOPED_TRACE("options " + std::to_string(bits));
        const std::string changed = stem + "Y\n";
        const std::string same = stem + "Z\n";
        ASSERT_EQ(hashOfLine(changed), hashOfLine(same)) << "the fixture no longer shows a shared hash";
        // u anchors, then the long lines are reached by extension; the long
        // line at the end is unique on its own.
        ASSERT_EQ(compare("u\n" + same + "v\n" + same, "u\n" + changed + "v\n" + same), JOB_DONE);
        EXPECT_EQ(lineLink[1], 5);
        EXPECT_EQ(lineLink[2], 0);
        EXPECT_EQ(lineLink[6], 0);
        EXPECT_EQ(lineLink[3], 7);
        EXPECT_EQ(lineLink[4], 8);
    }
}

// What the options make equal stays equal past byte 512: blanks, case and
// CR anywhere in a long line, where the hash no longer looks.
TEST_F(EqualityTest, OptionsApplyToEveryByteOfALongLine)
{
    const std::string head(520, 'h');
    struct Case {
        unsigned options; // leading, trailing, all blanks, case sensitive
        std::string a;
        std::string b;
        bool equal;
    } cases[] = {
        {0b1100, head + "a b\n", head + "ab\n", true},       // all blanks ignored
        {0b1000, head + "a b\n", head + "ab\n", false},
        {0b1000, head + "ab\r\n", head + "ab\n", true},      // CR never counts
        {0b0100, head + "TAIL\n", head + "tail\n", true},    // case folded
        {0b1100, head + "TAIL\n", head + "tail\n", false},
        {0b1010, head + "ab  \t\n", head + "ab\n", true},    // trailing blanks cut
        {0b1010, head + "a  b\n", head + "a b\n", false},    // inner blanks are not trailing
        {0b1001, "   " + head + "x\n", head + "x\n", true},  // leading blanks skipped
        {0b1000, head + "ab\n", head + "ab", false},         // the LF counts
        {0b0000, head + "\xC4\n", head + "\xE4\n", false},   // only A..Z fold
    };
    for (const Case& c : cases) {
        setOptions(c.options);
        SCOPED_TRACE("options " + std::to_string(c.options) + " tail " + c.b.substr(head.size()));
        ASSERT_EQ(compare(c.a, c.b), JOB_DONE);
        EXPECT_EQ(lineLink[1] == 2, c.equal);
    }
}

} // namespace
