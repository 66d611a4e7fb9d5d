// Pairing of changed lines, gap by gap. How alike two lines are is told by
// the character pairs (bigrams) they share, counted with repeats: unlike
// single characters, which any two lines of a language share by half,
// unrelated lines share few pairs, and a changed word costs only the pairs
// it touches. Each line's pairs are gathered and sorted once per gap, so a
// comparison of two lines is one merge of their sorted pairs.
//
// The pairs of a gap are chosen by a table over its A and B lines (as for a
// longest common subsequence) that keeps the order of both files and
// maximises the summed similarity of the pairs; only similar lines pair.
// A gap too large for that within the caps is paired by order instead.
//
// The window shows a comparison before its pairing is done: the worker
// notes the gaps while it owns the LineTable and pairs them after its
// answer, from the noted texts, into an array the window takes only once
// it is complete.
#include "engine/pairing.h"

#include "engine/characters.h"
#include "engine/linetable.h"
#include "engine/colourslots.h"

#include <algorithm>
#include <cstddef>
#include <span>
#include <vector>

LineNumber* linePartner;
bool pairingWanted = true;
uint32_t pairingGeneration;

namespace {

// Keys of 21 bits above every character's: a pair is two keys.
constexpr uint64_t keyBits = 21;
constexpr uint64_t lineStart = 0x1FFFFE; // stands before a line's first character
constexpr uint64_t lineEnd = 0x1FFFFF;   // and after its last
// What all the gaps of one job may cost together before the rest are paired
// by order: many gaps each just within the cap are still bounded.
constexpr uint64_t jobComparisonCap = uint64_t(1) << 26;
uint64_t jobComparisonsLeft;

// An unmatched line of a gap and where its text lies in the file buffer,
// which stays put while the window may move the LineTable's arrays.
struct GapLine {
    const char* text;
    uint32_t length;
    LineNumber line;
};
// The A lines of gap k are gapLinesA[gapEnds[k-1].a .. gapEnds[k].a), its
// B lines likewise; only gaps with lines of both files are noted.
struct GapEnd {
    uint32_t a;
    uint32_t b;
};
std::vector<GapLine> gapLinesA, gapLinesB;
std::vector<GapEnd> gapEnds;
size_t nextGap;          // the first gap not yet paired
LineNumber* partners;    // the pairing being made, shown once complete
JobOptions gapOptions;   // the options the gaps are paired under

// The sorted character pairs of each line of a gap, back to back.
struct GapPairs {
    std::vector<uint64_t> keys;
    std::vector<uint32_t> start; // where each line's pairs start; one more entry at the end
};

void gatherPairs(const GapLine& line, const JobOptions& options, std::vector<ComparedCharacter>& characters,
                 std::vector<uint64_t>& keys)
{
    textCharacters(line.text, line.length, options, characters);
    const size_t first = keys.size();
    uint64_t previous = lineStart;
    for (const ComparedCharacter& c : characters) {
        keys.push_back(previous << keyBits | c.key);
        previous = c.key;
    }
    keys.push_back(previous << keyBits | lineEnd);
    std::sort(keys.begin() + std::ptrdiff_t(first), keys.end());
}

GapPairs pairsOf(std::span<const GapLine> lines, const JobOptions& options)
{
    GapPairs pairs;
    std::vector<ComparedCharacter> characters;
    for (const GapLine& line : lines) {
        pairs.start.push_back(uint32_t(pairs.keys.size()));
        gatherPairs(line, options, characters, pairs.keys);
    }
    pairs.start.push_back(uint32_t(pairs.keys.size()));
    return pairs;
}

uint32_t shared(const uint64_t* a, const uint64_t* aEnd, const uint64_t* b, const uint64_t* bEnd)
{
    uint32_t common = 0;
    while (a < aEnd && b < bEnd) {
        if (*a < *b)
            ++a;
        else if (*b < *a)
            ++b;
        else {
            ++common;
            ++a;
            ++b;
        }
    }
    return common;
}

uint32_t similarity(const GapPairs& as, size_t i, const GapPairs& bs, size_t j)
{
    const uint64_t* a = as.keys.data() + as.start[i];
    const uint64_t* aEnd = as.keys.data() + as.start[i + 1];
    const uint64_t* b = bs.keys.data() + bs.start[j];
    const uint64_t* bEnd = bs.keys.data() + bs.start[j + 1];
    const uint64_t total = uint64_t(aEnd - a) + uint64_t(bEnd - b);
    return uint32_t(2 * uint64_t(shared(a, aEnd, b, bEnd)) * scoreScale / total);
}

void pairLines(const GapLine& a, const GapLine& b)
{
    partners[a.line] = b.line;
    partners[b.line] = a.line;
}

// Pairs the lines of one gap, aLines in file A order with bLines in file B order.
void pairGap(std::span<const GapLine> aLines, std::span<const GapLine> bLines, const JobOptions& options)
{
    const size_t n = aLines.size(), m = bLines.size();
    const GapPairs as = pairsOf(aLines, options);
    const GapPairs bs = pairsOf(bLines, options);
    // Every line is merged with every line of the other file.
    const uint64_t comparisons = uint64_t(as.keys.size()) * m + uint64_t(bs.keys.size()) * n;
    if (comparisons > gapComparisonCap || comparisons > jobComparisonsLeft || uint64_t(n) * m > pairTableCap) {
        for (size_t k = 0; k < std::min(n, m); ++k)
            if (similarity(as, k, bs, k) >= similarScore)
                pairLines(aLines[k], bLines[k]);
        return;
    }
    jobComparisonsLeft -= comparisons;
    // best[i][j]: the largest summed similarity of the first i A lines with
    // the first j B lines; way says which choice gave it.
    enum Way : uint8_t { SKIP_A, SKIP_B, PAIR };
    std::vector<uint32_t> best((n + 1) * (m + 1), 0);
    std::vector<uint8_t> way((n + 1) * (m + 1), SKIP_A);
    const auto at = [m](size_t i, size_t j) { return i * (m + 1) + j; };
    for (size_t j = 1; j <= m; ++j)
        way[at(0, j)] = SKIP_B;
    for (size_t i = 1; i <= n; ++i)
        for (size_t j = 1; j <= m; ++j) {
            uint32_t value = best[at(i - 1, j)];
            Way chosen = SKIP_A;
            if (best[at(i, j - 1)] > value) {
                value = best[at(i, j - 1)];
                chosen = SKIP_B;
            }
            const uint32_t score = similarity(as, i - 1, bs, j - 1);
            if (score >= similarScore && best[at(i - 1, j - 1)] + score > value) {
                value = best[at(i - 1, j - 1)] + score;
                chosen = PAIR;
            }
            best[at(i, j)] = value;
            way[at(i, j)] = chosen;
        }
    for (size_t i = n, j = m; i > 0 && j > 0;) {
        switch (way[at(i, j)]) {
        case PAIR:
            pairLines(aLines[i - 1], bLines[j - 1]);
            --i;
            --j;
            break;
        case SKIP_A:
            --i;
            break;
        case SKIP_B:
            --j;
            break;
        }
    }
}

// Drops the noted gaps and their memory.
void forgetGaps()
{
    std::vector<GapLine>().swap(gapLinesA);
    std::vector<GapLine>().swap(gapLinesB);
    std::vector<GapEnd>().swap(gapEnds);
    nextGap = 0;
}

} // namespace

bool gatherGaps(const JobOptions& options)
{
    releasePairing();
    ++pairingGeneration;
    partners = static_cast<LineNumber*>(allocCommitted(uint32_t(totalLines + 1) * sizeof(LineNumber)));
    if (partners == nullptr)
        return false;
    gapOptions = options;
    jobComparisonsLeft = jobComparisonCap;
    // A gap holds the unmatched lines between two lines placed in common;
    // moved lines among them belong to no gap and split none.
    const LineNumber nA = lineCount[0];
    size_t gapA = 0, gapB = 0; // where the gap being noted starts
    for (LineNumber line = nextLine[0];; line = nextLine[line]) {
        if (line != 0 && lineBackground[line] != slotMatchedBackground) {
            if (lineLink[line] == 0)
                (line <= nA ? gapLinesA : gapLinesB).push_back({lineText[line], lineLength(line), line});
            continue;
        }
        // A gap of one file's lines only pairs nothing.
        if (gapLinesA.size() == gapA || gapLinesB.size() == gapB) {
            gapLinesA.resize(gapA);
            gapLinesB.resize(gapB);
        } else {
            gapA = gapLinesA.size();
            gapB = gapLinesB.size();
            gapEnds.push_back({uint32_t(gapA), uint32_t(gapB)});
        }
        if (line == 0)
            break;
    }
    return true;
}

bool pairGatheredGaps(bool (*cancelled)())
{
    for (; nextGap < gapEnds.size(); ++nextGap) {
        if (cancelled != nullptr && cancelled())
            return false;
        const GapEnd start = nextGap == 0 ? GapEnd{0, 0} : gapEnds[nextGap - 1];
        const GapEnd end = gapEnds[nextGap];
        pairGap(std::span(gapLinesA).subspan(start.a, end.a - start.a),
                std::span(gapLinesB).subspan(start.b, end.b - start.b), gapOptions);
    }
    forgetGaps();
    return true;
}

bool pairingPending()
{
    return nextGap < gapEnds.size();
}

void showPairing()
{
    linePartner = pairingPending() ? nullptr : partners;
}

bool pairChangedLines(const JobOptions& options)
{
    if (!gatherGaps(options))
        return false;
    pairGatheredGaps(nullptr);
    showPairing();
    return true;
}

void releasePairing()
{
    linePartner = nullptr;
    releaseBlock(partners);
    forgetGaps();
}
