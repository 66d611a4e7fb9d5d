// Random file pairs (edits, moved and repeated blocks, blank lines, CR LF,
// no final LF, a 0x1A inside, lines that share a hash, long lines that
// differ late) under random options: the matching equals the plain one that
// compares the hashed bytes themselves, the invariants of the matching and
// the composite hold, and the indexed composite equals the plain
// construction line for line, with the same count and backgrounds.
// Two files of the same text, matched without hashes, give what the hashes
// would give.
#include "jobfixture.h"
#include "oracle.h"

#include "engine/composite.h"
#include "engine/hashing.h"
#include "engine/jobhelper.h"
#include "engine/linetable.h"
#include "engine/matching.h"
#include "engine/options.h"
#include "engine/worker.h"

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

class PropertyTest : public JobTest {
protected:
    void compareWithThePlainConstruction(const std::string& textA, const std::string& textB);
};

constexpr int pairCount = 2000;
constexpr int sameTextCount = 30; // each under all 32 option combinations
constexpr uint32_t seed = 20261215;

const std::string longLine = "long " + std::string(520, '-');
// Pairs of lines here share a hash under some options: the config lines by
// (+5k, -6k, +k) changes, the long lines by differing after byte 512.
const std::string vocabulary[] = {"alpha", "Alpha", "al pha", "beta", "  beta", "beta  ", "gamma",
                                  "",      "   ",   "\t",     "}",    "return 0;", "delta", "x",
                                  "max = 160", "max = 601", "MAX = 160", "port = 8080", "port = 8521",
                                  longLine + "a", longLine + "b", longLine + "A", longLine + "a  "};

struct Generator {
    std::mt19937 rng{seed};
    int unique = 0;

    int below(int n) { return int(rng() % uint32_t(n)); }
    bool chance(int percent) { return below(100) < percent; }

    std::string line()
    {
        if (chance(40))
            return "line " + std::to_string(unique++);
        return vocabulary[below(int(std::size(vocabulary)))];
    }

    std::vector<std::string> lines(int n)
    {
        std::vector<std::string> result;
        for (int i = 0; i < n; i++)
            result.push_back(line());
        return result;
    }

    std::vector<std::string> edit(std::vector<std::string> b)
    {
        for (int edits = below(6); edits > 0; edits--) {
            const int at = below(int(b.size()) + 1);
            const int span = 1 + below(5);
            switch (below(5)) {
            case 0: // delete
                b.erase(b.begin() + at, b.begin() + std::min(int(b.size()), at + span));
                break;
            case 1: { // insert
                std::vector<std::string> added = lines(span);
                b.insert(b.begin() + at, added.begin(), added.end());
                break;
            }
            case 2: // replace one
                if (at < int(b.size()))
                    b[at] = line();
                break;
            case 3: { // move a block elsewhere
                const int end = std::min(int(b.size()), at + span);
                std::vector<std::string> moved(b.begin() + at, b.begin() + end);
                b.erase(b.begin() + at, b.begin() + end);
                const int to = below(int(b.size()) + 1);
                b.insert(b.begin() + to, moved.begin(), moved.end());
                break;
            }
            default: { // repeat a block
                const int end = std::min(int(b.size()), at + span);
                std::vector<std::string> copy(b.begin() + at, b.begin() + end);
                b.insert(b.begin() + below(int(b.size()) + 1), copy.begin(), copy.end());
                break;
            }
            }
        }
        return b;
    }

    std::string text(const std::vector<std::string>& lines)
    {
        const bool crlf = chance(30);
        std::string result;
        for (const std::string& l : lines)
            result += l + (crlf || chance(5) ? "\r\n" : "\n");
        if (!result.empty() && chance(20))
            result.pop_back();
        if (!result.empty() && chance(5))
            result.insert(size_t(below(int(result.size()))), 1, '\x1A');
        return result.empty() ? std::string("\x1A") : result;
    }
};

// Checks the matching and the composite of the last job.
void checkInvariants()
{
    const int32_t nA = lineCount[0];
    const int32_t total = totalLines;
    // Symmetric links with one side in each file, colours by block.
    std::vector<int32_t> blockOf(total + 2, -1);
    int32_t blocks = 0;
    for (int32_t line = 1; line <= total; line++) {
        const int32_t partner = lineLink[line];
        if (partner == 0) {
            ASSERT_EQ(lineColour[line], 4) << "unmatched line " << line;
            continue;
        }
        ASSERT_TRUE(partner >= 1 && partner <= total) << "line " << line;
        ASSERT_EQ(lineLink[partner], line) << "line " << line;
        ASSERT_NE(line <= nA, partner <= nA) << "line " << line;
        ASSERT_EQ(lineColour[line], lineColour[partner]) << "line " << line;
        ASSERT_LT(lineColour[line], 4) << "line " << line;
        if (line <= nA) {
            const bool continues = line > 1 && lineLink[line - 1] != 0 && lineLink[line - 1] + 1 == partner;
            blockOf[line] = blockOf[partner] = continues ? blockOf[line - 1] : blocks++;
        }
    }
    // Blocks that touch in either file differ in colour.
    for (int32_t line = 1; line < total; line++) {
        if (line == nA)
            continue;
        const int32_t x = blockOf[line], y = blockOf[line + 1];
        if (x >= 0 && y >= 0 && x != y) {
            ASSERT_NE(lineColour[line], lineColour[line + 1]) << "blocks touching at " << line;
        }
    }
    // The list: closed through 0, each line once, prevLine consistent.
    std::vector<int> seen(total + 1, 0);
    int32_t length = 0;
    int32_t last = 0;
    for (int32_t line = nextLine[0]; line != 0; line = nextLine[line]) {
        ASSERT_TRUE(line >= 1 && line <= total) << "list holds " << line;
        ASSERT_EQ(seen[line]++, 0) << "line " << line << " twice";
        ASSERT_EQ(prevLine[line], last) << "line " << line;
        last = line;
        length++;
    }
    ASSERT_EQ(prevLine[0], last);
    ASSERT_EQ(lineCount[2], length);
    // All of file A; file B but for the partners of placed runs.
    for (int32_t line = 1; line <= total; line++) {
        if (line <= nA) {
            ASSERT_EQ(seen[line], 1) << "file A line " << line;
            const bool placed = lineLink[line] != 0 && seen[lineLink[line]] == 0;
            ASSERT_EQ(lineBackground[line], placed ? 7 : 5) << "file A line " << line;
        } else if (seen[line] == 0) {
            ASSERT_NE(lineLink[line], 0) << "file B line " << line << " lost";
            ASSERT_EQ(lineBackground[line], 7) << "file B line " << line;
        } else {
            ASSERT_EQ(lineBackground[line], 6) << "file B line " << line;
        }
    }
}

struct Snapshot {
    std::vector<int32_t> list;
    int32_t count;
    std::vector<uint16_t> backgrounds;
    bool operator==(const Snapshot&) const = default;
};

Snapshot snapshot(const std::vector<int32_t>& list)
{
    return {list, lineCount[2], std::vector<uint16_t>(lineBackground + 1, lineBackground + totalLines + 1)};
}

void pickOptions(Generator& g)
{
    testOptions.ignoreLeadingBlanks = uint16_t(g.chance(30));
    testOptions.ignoreTrailingBlanks = uint16_t(g.chance(30));
    testOptions.ignoreAllBlanks = uint16_t(g.chance(50));
    testOptions.caseSensitive = uint16_t(g.chance(70));
    testOptions.interleaveUnmatched = uint16_t(g.chance(50));
}

// Compares the pair, then checks the matching against the plain matcher,
// the invariants, and the composite against the plain construction under
// both interleave settings.
void PropertyTest::compareWithThePlainConstruction(const std::string& textA, const std::string& textB)
{
    ASSERT_EQ(compare(textA, textB), JOB_DONE) << messageBuffer;
    const OracleMatch plain = oracleMatch();
    EXPECT_EQ(std::vector<LineNumber>(lineLink + 1, lineLink + totalLines + 1), plain.links);
    EXPECT_EQ(std::vector<uint16_t>(lineColour + 1, lineColour + totalLines + 1), plain.colours);
    checkInvariants();
    const Snapshot fast = snapshot(composite());

    for (LineNumber line = 1; line <= totalLines; line++)
        lineBackground[line] = line <= lineCount[0] ? 5 : 6;
    lineCount[2] = 0;
    oracleComposite(1, lineCount[0], lineCount[0] + 1, totalLines, 0, 0);
    EXPECT_EQ(snapshot(composite()), fast);

    // Rebuilt with the other interleave setting over the same matching.
    testOptions.interleaveUnmatched ^= 1;
    ASSERT_EQ(runComparison(REBUILD_COMPOSITE, testOptions), JOB_DONE);
    checkInvariants();
    const Snapshot rebuilt = snapshot(composite());
    lineCount[2] = 0;
    oracleComposite(1, lineCount[0], lineCount[0] + 1, totalLines, 0, 0);
    EXPECT_EQ(snapshot(composite()), rebuilt);
}

TEST_F(PropertyTest, RandomPairsKeepTheInvariantsAndMatchThePlainConstruction)
{
    Generator g;
    for (int pair = 0; pair < pairCount && !HasFailure(); pair++) {
        const std::vector<std::string> a = g.lines(g.below(g.chance(10) ? 3 : 60));
        const std::string textA = g.text(a);
        const std::string textB = g.text(g.edit(a));
        pickOptions(g);
        // Every other pair with file B read and split on the helper thread.
        twoThreadsFrom = pair % 2 == 0 ? 0 : oneThreadOnly;
        SCOPED_TRACE("pair " + std::to_string(pair) + "\nA:\n" + textA + "\nB:\n" + textB);

        compareWithThePlainConstruction(textA, textB);
    }
}

// Pairs of a few hundred thousand lines, numbered far past 16 bits, with
// hundreds of edits and a large moved block.
TEST_F(PropertyTest, LargePairsMatchThePlainConstruction)
{
    Generator g;
    for (int pair = 0; pair < 2 && !HasFailure(); pair++) {
        const std::vector<std::string> a = g.lines(150000 + g.below(50000));
        std::vector<std::string> b = a;
        for (int k = 0; k < 100; k++)
            b = g.edit(std::move(b));
        const int from = g.below(int(b.size()) / 2), length = 20000;
        std::vector<std::string> moved(b.begin() + from, b.begin() + from + length);
        b.erase(b.begin() + from, b.begin() + from + length);
        b.insert(b.end(), moved.begin(), moved.end());
        pickOptions(g);
        twoThreadsFrom = pair % 2 == 0 ? 0 : oneThreadOnly;
        SCOPED_TRACE("large pair " + std::to_string(pair));
        compareWithThePlainConstruction(g.text(a), g.text(b));
    }
}

// What the hashing path makes of the text already loaded: split both files
// with hashes and run the four matching phases and the composite.
struct Result {
    std::vector<const char*> texts;
    std::vector<int32_t> links;
    std::vector<uint16_t> colours;
    int32_t counts[3];
    int32_t widest;
    Snapshot composite;
    bool operator==(const Result& other) const
    {
        return texts == other.texts && links == other.links && colours == other.colours &&
               std::equal(counts, counts + 3, other.counts) && widest == other.widest &&
               composite == other.composite;
    }
};

Result result(const std::vector<int32_t>& list)
{
    const int32_t n = totalLines + 1;
    return {std::vector<const char*>(lineText, lineText + n),
            std::vector<int32_t>(lineLink + 1, lineLink + n),
            std::vector<uint16_t>(lineColour + 1, lineColour + n),
            {lineCount[0], lineCount[1], lineCount[2]},
            maxLineWidth,
            snapshot(list)};
}

void matchByHashes()
{
    lineHash = static_cast<uint32_t*>(allocCommitted(wordBlockSize));
    hashBucket = static_cast<int32_t*>(allocCommitted(std::max(totalLines, 1) * 4));
    ASSERT_NE(lineHash, nullptr);
    ASSERT_NE(hashBucket, nullptr);
    int32_t width = 7;
    jobOptions = testOptions;
    const int32_t nA = splitAndHash(fileBuffer, measureText(fileBuffer, uint32_t(fileBStart - fileBuffer)).bytes, 1, &width);
    ASSERT_EQ(nA, lineCount[0]);
    const uint32_t bytesOfB = uint32_t(fileBuffer + fileBufferBytes - fileBStart);
    ASSERT_EQ(splitAndHash(fileBStart, measureText(fileBStart, bytesOfB).bytes, nA + 1, &width), totalLines);
    maxLineWidth = std::min(width, 512);
    buildHashChains();
    pairUniqueLines();
    extendMatches();
    colourBlocks();
    releaseBlock(lineHash);
    releaseBlock(hashBucket);
    lineCount[2] = 0;
    buildComposite(1, nA, nA + 1, totalLines, 0, 0);
}

TEST_F(PropertyTest, SameTextInBothFilesMatchesAsTheHashesWould)
{
    Generator g;
    for (int text = 0; text < sameTextCount && !HasFailure(); text++) {
        // Each sort of text in turn: CR LF line ends, no final LF, a 0x1A
        // inside; repeated and blank lines come from the vocabulary.
        std::string bytes;
        for (const std::string& line : g.lines(1 + g.below(g.chance(10) ? 3 : 60)))
            bytes += line + (text & 1 ? "\r\n" : "\n");
        if (text & 2)
            bytes.pop_back();
        if (text & 4)
            bytes.insert(size_t(g.below(int(bytes.size()))), 1, '\x1A');
        for (unsigned options = 0; options < 32 && !HasFailure(); options++) {
            testOptions.ignoreLeadingBlanks = uint16_t(options & 1);
            testOptions.ignoreTrailingBlanks = uint16_t(options >> 1 & 1);
            testOptions.ignoreAllBlanks = uint16_t(options >> 2 & 1);
            testOptions.caseSensitive = uint16_t(options >> 3 & 1);
            testOptions.interleaveUnmatched = uint16_t(options >> 4 & 1);
            SCOPED_TRACE("text " + std::to_string(text) + " options " + std::to_string(options) + "\n" + bytes);
            ASSERT_EQ(compare(bytes, bytes), JOB_DONE) << messageBuffer;
            checkInvariants();
            const Result same = result(composite());
            matchByHashes();
            EXPECT_EQ(result(composite()), same);
        }
    }
}

} // namespace
