// Splitting and hashing: the check values of the hash under each option, and
// where lines begin and end (LF, end marker, a 0x1A inside the text), the
// 512-byte hashing limit, the width measure and the line number limit; the
// loop specialised for each option combination against the plain rules.
#include "jobfixture.h"

#include "engine/hashing.h"
#include "engine/linetable.h"
#include "engine/options.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

class SplitTest : public JobTest {
protected:
    void SetUp() override
    {
        JobTest::SetUp();
        lineText = static_cast<const char**>(allocCommitted(pointerBlockSize));
        lineHash = static_cast<uint32_t*>(allocCommitted(wordBlockSize));
        ASSERT_NE(lineText, nullptr);
        ASSERT_NE(lineHash, nullptr);
        jobOptions = testOptions;
    }
    // Splits text (an end marker is added) from line 1, measured as a job
    // measures it; returns the count.
    int32_t split(const std::string& text)
    {
        held = text + '\x1A';
        return splitAndHash(held.data(), measureText(held.data(), uint32_t(held.size())).bytes, 1, &width);
    }
    // The hash of a text holding one line.
    uint32_t hashOf(const std::string& line)
    {
        EXPECT_EQ(split(line), 1);
        return lineHash[1];
    }
    std::string held;
    int32_t width = 7; // what the splits raise
};

struct Options {
    uint16_t leading, trailing, allBlanks, caseSensitive;
};
constexpr Options defaults = {0, 0, 1, 1};

// Sets the options and lets the job take them, as a job does when it starts.
void useOptions(const Options& o)
{
    testOptions.ignoreLeadingBlanks = o.leading;
    testOptions.ignoreTrailingBlanks = o.trailing;
    testOptions.ignoreAllBlanks = o.allBlanks;
    testOptions.caseSensitive = o.caseSensitive;
    jobOptions = testOptions;
}

struct CheckValue {
    const char* line;
    Options options;
    uint32_t hash;
};

const CheckValue checkValues[] = {
    {"abc\n", defaults, 0x59D2C4AAu},
    {"ABC\n", {0, 0, 1, 0}, 0x59D2C4AAu},
    {"abc\n", {0, 0, 0, 1}, 0x48BB32C2u},
    {"abc  \n", {0, 1, 0, 1}, 0x59D2C4AAu},
    {"abc", {0, 0, 0, 1}, 0x59D2C4AAu},
    {"\r\n", {0, 0, 0, 1}, 0xB60B560Au},
    {"\r\n", defaults, 0},
    {"  a b\r\n", {1, 0, 0, 1}, 0xB83D8C17u},
    {"a b\r\n", {1, 0, 0, 1}, 0xB83D8C17u},
};

TEST_F(SplitTest, CheckValues)
{
    for (const CheckValue& c : checkValues) {
        useOptions(c.options);
        EXPECT_EQ(hashOf(c.line), c.hash) << "line \"" << c.line << "\"";
    }
}

// Pairs of lines and whether they hash equal under the given options.
struct Equality {
    const char* first;
    const char* second;
    Options options;
    bool equal;
};

const Equality equalities[] = {
    {"a b\n", "ab\n", defaults, true},         // skipped bytes do not advance the position
    {" \t \n", "\n", defaults, true},          // blanks only: hash 0, like an empty line
    {"ab\r\n", "ab\n", {0, 0, 0, 1}, true},    // CR never counts
    {"ab\n", "ab", {0, 0, 0, 1}, false},       // the LF counts unless blanks are ignored
    {"ab\n", "ab", defaults, true},
    {"   \n", "\n", {1, 0, 0, 1}, true},       // leading blanks skipped, LF alone left
    {"ab \t\n", "ab", {0, 1, 0, 1}, true},     // trailing blanks and LF dropped
    {"a\rb\n", "ab\n", {0, 0, 0, 1}, true},    // a lone CR does not end the line
    {"Total\n", "TOTAL\n", {0, 0, 1, 0}, true},
    {"Total\n", "TOTAL\n", defaults, false},
    {"\xC4\n", "\xE4\n", {0, 0, 1, 0}, false}, // only A..Z fold
    {"x y\n", "xy\n", {0, 1, 1, 1}, true},     // all blanks overrides trailing blanks
};

TEST_F(SplitTest, OptionsDecideWhichLinesAreEqual)
{
    for (const Equality& e : equalities) {
        useOptions(e.options);
        uint32_t first = hashOf(e.first);
        uint32_t second = hashOf(e.second);
        EXPECT_EQ(first == second, e.equal) << '"' << e.first << "\" against \"" << e.second << '"';
    }
}

// The hash of one line's bytes (LF included where it has one) as the rules
// state it, byte by byte, for comparison with the specialised loops.
uint32_t plainHash(const std::string& line, const Options& o)
{
    uint32_t multipliers[512];
    multipliers[0] = 0xABCDEF01u;
    for (int i = 1; i < 512; i++)
        multipliers[i] = 5 * multipliers[i - 1] + 0xABCDEF01u;
    size_t p = 0;
    if (o.leading)
        while (p < line.size() && uint8_t(line[p]) <= 0x20 && line[p] != '\n')
            p++;
    uint32_t sum = 0, snapshot = 0;
    int k = 0;
    for (; p < line.size(); p++) {
        uint32_t v = uint8_t(line[p]);
        if ((o.allBlanks && v <= 0x20) || v == '\r' || k >= 512)
            continue;
        if (!o.caseSensitive && v >= 'A' && v <= 'Z')
            v += 0x20;
        sum += v * multipliers[k++];
        if (o.trailing && v > 0x20)
            snapshot = sum;
    }
    return o.trailing && !o.allBlanks ? snapshot : sum;
}

TEST_F(SplitTest, EveryOptionCombinationHashesAsTheRulesSay)
{
    // Lines of every sort of byte, short, around the 512-byte limit and far
    // beyond it, with and without a final LF.
    const char alphabet[] = {' ', ' ', '\t', '\r', '\0', 'a', 'Z', 'q', 'M', '@', '[', '`', '{', '\x7F',
                             '\x80', '\xC4', '\xE4', '\xFF'};
    uint32_t state = 12345;
    auto next = [&state](uint32_t n) {
        state = state * 1103515245u + 12345u;
        return (state >> 8) % n;
    };
    // Lines whose every byte counts, just below, at and beyond the limit.
    std::vector<std::string> lines = {std::string(511, 'a') + "\n", std::string(512, 'B'),
                                      std::string(512, 'c') + "\n", " " + std::string(512, 'D') + " \n"};
    for (int sample = 0; sample < 300; sample++) {
        const uint32_t length = next(4) == 0 ? 500 + next(40) : next(8) == 0 ? 540 + next(2500) : next(40);
        std::string line;
        for (uint32_t i = 0; i < length; i++)
            line += alphabet[next(sizeof alphabet)];
        if (line.empty() || next(5) != 0)
            line += '\n';
        lines.push_back(line);
    }
    for (size_t sample = 0; sample < lines.size(); sample++) {
        const std::string& line = lines[sample];
        for (unsigned bits = 0; bits < 16; bits++) {
            const Options o = {uint16_t(bits & 1), uint16_t(bits >> 1 & 1), uint16_t(bits >> 2 & 1),
                               uint16_t(bits >> 3 & 1)};
            useOptions(o);
            ASSERT_EQ(hashOf(line), plainHash(line, o)) << "sample " << sample << " options " << bits;
        }
    }
}

TEST_F(SplitTest, OnlyTheFirst512HashedBytesCount)
{
    const std::string stem(512, 'a');
    uint32_t plain = hashOf(stem + "\n");
    EXPECT_EQ(hashOf(stem + "XYZ\n"), plain);
    EXPECT_NE(hashOf(std::string(511, 'a') + "X\n"), plain);
    // The width still counts every byte of the line.
    EXPECT_EQ(width, 512 + 4 + 7);
}

TEST_F(SplitTest, LinesEndAtLineFeedOrMarker)
{
    useOptions({0, 0, 0, 1});
    EXPECT_EQ(split("one\r\ntwo\nlast"), 3);
    EXPECT_EQ(lineText[1], held.data());
    EXPECT_EQ(lineText[2], held.data() + 5);
    EXPECT_EQ(lineText[3], held.data() + 9);
    EXPECT_EQ(width, 5 + 7);
    EXPECT_EQ(lineHash[3], hashOf("last"));

    // Bytes after a 0x1A inside the text belong to no line.
    EXPECT_EQ(split("a\nb\x1A" "c\nd\n"), 2);
    EXPECT_EQ(lineText[2], held.data() + 2);
}

// The LFs, and the bytes that count, are found a block of bytes at a time:
// lines of every length across the blocks' edges, a last line with or
// without its LF, a 0x1A inside a block with LFs after it, under every
// option; and the line number limit met there.
TEST_F(SplitTest, LinesEndAtEveryLineFeedAcrossBlocks)
{
    const char alphabet[] = {' ', '\t', '\r', '\0', 'a', 'Z', 'q', '\xE4'};
    uint32_t state = 99;
    auto next = [&state](uint32_t n) {
        state = state * 1103515245u + 12345u;
        return (state >> 8) % n;
    };
    for (int sample = 0; sample < 200; sample++) {
        std::string text;
        for (uint32_t lines = next(40); lines > 0; lines--) {
            for (uint32_t length = next(4) == 0 ? next(200) : next(20); length > 0; length--)
                text += alphabet[next(sizeof alphabet)];
            if (next(8) != 0)
                text += '\n';
        }
        std::vector<size_t> starts;
        for (size_t at = 0; at < text.size(); at = std::min(text.find('\n', at), text.size() - 1) + 1)
            starts.push_back(at);
        starts.push_back(text.size());
        SCOPED_TRACE(sample);
        for (unsigned bits = 0; bits < 16; bits++) {
            const Options o = {uint16_t(bits & 1), uint16_t(bits >> 1 & 1), uint16_t(bits >> 2 & 1),
                               uint16_t(bits >> 3 & 1)};
            useOptions(o);
            ASSERT_EQ(split(text + "\x1A" + std::string(70, '\n')), int32_t(starts.size() - 1)) << bits;
            for (size_t i = 0; i + 1 < starts.size(); i++) {
                ASSERT_EQ(lineText[i + 1], held.data() + starts[i]) << "line " << i + 1;
                ASSERT_EQ(lineHash[i + 1], plainHash(text.substr(starts[i], starts[i + 1] - starts[i]), o))
                    << "line " << i + 1 << " options " << bits;
            }
        }
    }
    const std::string many(300, '\n');
    const LineNumber last = maxLines - 1;
    lineText[last] = nullptr;
    EXPECT_EQ(splitAndHash(many.data(), 300, last - 200, &width), maxLines);
    EXPECT_EQ(lineText[last], many.data() + 200);
}

TEST_F(SplitTest, EmptyTextGivesNoLine)
{
    const char marker[] = "\x1A";
    EXPECT_EQ(splitAndHash(marker, 0, 1, &width), 0);
    EXPECT_EQ(splitAndHash(marker, 0, 40, &width), 39);
    EXPECT_EQ(width, 7);
}

TEST_F(SplitTest, OneByteLineHasWidthEight)
{
    EXPECT_EQ(split("x"), 1);
    EXPECT_EQ(width, 8);
}

TEST_F(SplitTest, NumbersStopBelowTheLimit)
{
    const std::string text = "a\nb\nc\n";
    const LineNumber last = maxLines - 1;
    lineText[last] = nullptr;
    EXPECT_EQ(splitAndHash(text.data(), 6, last - 1, &width), maxLines); // third line has no number
    EXPECT_EQ(lineText[last], text.data() + 2);
    EXPECT_EQ(splitAndHash(text.data() + 2, 4, last - 1, &width), last);
    EXPECT_EQ(splitOnly(text.data(), 6, last, &width), maxLines);
    EXPECT_EQ(splitAndHash(text.data(), 6, maxLines, &width), maxLines);
}

// Counting from the measure gives what splitting from line 1 returns, on
// the texts whose last line, markers or emptiness could make the two
// disagree.
TEST_F(SplitTest, CountedLinesAreTheSplitLines)
{
    const std::string texts[] = {"", "\n", "a", "a\n", "a\nb", "a\n\n", "\r\n\r", "a\x1A" "b\n",
                                 std::string(100, '\n') + "x", std::string(64, 'y') + "\n" + std::string(63, 'z')};
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        held = text + '\x1A';
        const TextExtent extent = measureText(held.data(), uint32_t(held.size()));
        const LineNumber lines = splitAndHash(held.data(), extent.bytes, 1, &width);
        EXPECT_EQ(countLines(held.data(), extent), lines);
    }
}

// The measure sizes the line arrays, so one LF too few would let the
// splitting write past them, and its end is where the splitting stops:
// texts of every length around the blocks the bytes are looked at in, LFs
// only or mixed, with no 0x1A or one at a block's edge or inside it.
TEST(MeasureText, FindsTheEndAndCountsTheLineFeedsBeforeIt)
{
    for (size_t length : {0, 1, 15, 16, 63, 64, 65, 127, 128, 129, 4081, 20000}) {
        for (size_t every : {1, 2, 7}) {
            for (size_t marker : {size_t(0), size_t(1), size_t(16), size_t(17), length / 2, length - 1, length}) {
                std::string text(length + 3, 'x');
                for (size_t i = 3; i < text.size(); i += every)
                    text[i] = '\n';
                text[0] = '\n'; // outside the bytes looked at
                text[length + 2] = '\x1A'; // and so is this one
                const char* start = text.data() + 1;
                if (marker < length)
                    text[1 + marker] = '\x1A';
                const size_t end = std::min(marker, length);
                const TextExtent extent = measureText(start, uint32_t(length));
                EXPECT_EQ(extent.bytes, end) << length << " bytes, the 0x1A at " << marker;
                EXPECT_EQ(extent.lineFeeds, uint64_t(std::count(start, start + end, '\n')))
                    << length << " bytes, a LF in every " << every << ", the 0x1A at " << marker;
            }
        }
    }
}

} // namespace
