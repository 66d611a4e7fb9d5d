// Line matching after Heckel: lines that occur once in each file are
// paired first, the pairs then spread to equal neighbours (also from virtual
// pairs before and after both files), and every matched block gets one of
// four colours that none of the blocks it touches has. The order of each
// pass decides which extension takes a contested line and which colour each
// block gets, so the passes run exactly in the order written here.
#include "engine/matching.h"

#include "engine/colourslots.h"
#include "engine/hashing.h"
#include "engine/jobhelper.h"
#include "engine/linetable.h"

#include <algorithm>

// Every set of equal lines is numbered by its first line: hashBucket, keyed
// by hash, keeps the first line of each set, and each line notes its set's
// number in lineLink as it comes. Lines that share a hash but differ take
// slots of their own further on. Then each line's hash is replaced by its
// set's number, so that the extensions compare numbers, never bytes.
namespace {

// The first slot to probe for a hash: the hash scaled onto the table, which
// spreads as well as a remainder and costs a multiplication, not a division.
inline uint32_t firstSlot(uint32_t h, uint32_t slots)
{
    return uint32_t((uint64_t(h) * slots) >> 32);
}

// A slot holds a line's number in its low bits and a few more bits of its
// hash above them (its tag): the table has a slot a line, so most sets
// share their first slot with other sets and probing passes many of them,
// and the tag tells nearly all of those apart without reading the line's
// hash elsewhere in memory. 0 is an empty slot, as no line is numbered 0.
constexpr uint32_t lineBits = (1u << 26) - 1;
static_assert(uint32_t(maxLines) - 1 <= lineBits);

inline uint32_t tagOf(uint32_t h)
{
    return (h * 0x85EBCA6Bu) & ~lineBits;
}

// Lines ahead whose first slot is fetched early: the slots lie all over a
// table far larger than the caches once files have millions of lines. Half
// as far ahead, that slot has come in, and the line's text and those of
// the set it will be compared with are fetched.
constexpr LineNumber prefetchDistance = 16;
constexpr LineNumber textPrefetchDistance = 8;

// Large files split the lines into two halves by a bit of their hashes
// (mixed, so that it does not follow the first slot), each with a table of
// its own in hashBucket: equal lines fall in the same half, so the helper
// thread numbers one half while the worker numbers the other.
uint32_t halfOf(uint32_t h)
{
    return (h * 0x9E3779B1u) >> 31;
}

// Lines gathered at a time before they are chained: a half's lines are
// picked out of them without a branch, which would go either way at random.
constexpr LineNumber linesAtOnce = 2048;

// Numbers the sets of the lines (with halved, only those of half) through a
// table of slots entries, as many as the lines it takes, so that probing
// ends at the slot of a line's equals or an empty one.
template <bool halved> void numberLines(uint32_t* table, uint32_t slots, uint32_t half)
{
    const LineNumber nA = lineCount[0];
    for (uint32_t slot = 0; slot < slots; slot++)
        table[slot] = 0;
    if (slots == 0)
        return;
    LineNumber lines[linesAtOnce];
    for (LineNumber first = 1; first <= totalLines; first += linesAtOnce) {
        const LineNumber last = std::min(totalLines, first + linesAtOnce - 1);
        LineNumber count = last - first + 1;
        if (halved) {
            count = 0;
            for (LineNumber i = first; i <= last; i++) {
                lines[count] = i;
                count += LineNumber(halfOf(lineHash[i]) == half);
            }
        }
        // The k-th line taken: without halves, every line in turn.
        const auto line = [&](LineNumber k) { return halved ? lines[k] : first + k; };
        for (LineNumber k = 0; k < count; k++) {
            if (k + prefetchDistance < count)
                __builtin_prefetch(&table[firstSlot(lineHash[line(k + prefetchDistance)], slots)]);
            if (k + textPrefetchDistance < count) {
                const LineNumber near = line(k + textPrefetchDistance);
                const uint32_t ahead = lineHash[near];
                __builtin_prefetch(lineText[near]);
                const uint32_t entry = table[firstSlot(ahead, slots)];
                if (entry != 0 && (entry & ~lineBits) == tagOf(ahead)) {
                    __builtin_prefetch(&lineText[entry & lineBits]);
                    __builtin_prefetch(&lineHash[entry & lineBits]);
                }
            }
            const LineNumber i = line(k);
            const uint32_t h = lineHash[i];
            lineBackground[i] = i <= nA ? slotFileABackground : slotFileBBackground;
            lineColour[i] = slotUnmatched;
            // Bytes are compared only where the tags and then the hashes agree.
            const uint32_t tag = tagOf(h);
            uint32_t slot = firstSlot(h, slots);
            for (uint32_t entry = table[slot]; entry != 0; entry = table[slot]) {
                const auto e = LineNumber(entry & lineBits);
                if ((entry & ~lineBits) == tag && lineHash[e] == h && sameLines(e, i))
                    break;
                slot = slot + 1 == slots ? 0 : slot + 1;
            }
            const auto set = LineNumber(table[slot] & lineBits);
            if (set == 0)
                table[slot] = uint32_t(i) | tag;
            lineLink[i] = set == 0 ? i : set;
        }
    }
}

uint32_t slotsOfHalf0; // the first half's table; the second's follows it

// The table's slots, of lines and tags, in hashBucket's words.
uint32_t* slotTable()
{
    return reinterpret_cast<uint32_t*>(hashBucket);
}

void numberSecondHalf()
{
    numberLines<true>(slotTable() + slotsOfHalf0, uint32_t(totalLines) - slotsOfHalf0, 1);
}

// The set numbers noted in lineLink become the lines' hashes, by halves of
// the lines: no line's number depends on another's any more.
void takeSetNumbersOfHalf(int half)
{
    const LineNumber middle = totalLines / 2;
    const LineNumber first = half == 0 ? 1 : middle + 1, last = half == 0 ? middle : totalLines;
    for (LineNumber i = first; i <= last; i++)
        lineHash[i] = uint32_t(lineLink[i]);
}

} // namespace

void buildHashChains()
{
    bool helped = twoThreadsFor(fileBufferBytes);
    if (helped) {
        slotsOfHalf0 = 0;
        for (LineNumber i = 1; i <= totalLines; i++)
            slotsOfHalf0 += 1 - halfOf(lineHash[i]);
        helped = startHelper(&numberSecondHalf);
    }
    if (helped) {
        numberLines<true>(slotTable(), slotsOfHalf0, 0);
        joinHelper();
    } else {
        numberLines<false>(slotTable(), uint32_t(totalLines), 0);
    }
    runHalves(halvesFor(fileBufferBytes), &takeSetNumbersOfHalf);
}

namespace {

// Per set: lines of file A in bits 0-1 and of file B in bits 2-3, each
// counted up to 2; a set of one line in each file counts oneEach.
constexpr int bitsOfB = 2;
constexpr LineNumber inA = 1, inB = 1 << bitsOfB, oneEach = inA + inB;

// Counts the lines of the sets numbered first..last, all of which start in
// file A, and clears those lines' links. The sets are counted by their
// numbers, which follow the lines of the files, rather than line by line
// through each set, which jumps all over memory once files are large: the
// counts go into hashBucket, whose slots are no longer needed.
void countSets(LineNumber first, LineNumber last)
{
    const LineNumber nA = lineCount[0];
    for (LineNumber set = first; set <= last; set++) {
        hashBucket[set - 1] = 0;
        lineLink[set] = 0;
    }
    for (LineNumber i = 1; i <= totalLines; i++) {
        const LineNumber set = lineHash[i];
        if (set < first || set > last)
            continue;
        // A file's count is its two bits, which stop at 2; shifted, not
        // divided, as this runs for every line.
        LineNumber& count = hashBucket[set - 1];
        const int shift = i <= nA ? 0 : bitsOfB;
        count += LineNumber(((count >> shift) & 3) < 2) << shift;
    }
}

void countSetsOfHalf(int half)
{
    const LineNumber middle = lineCount[0] / 2;
    if (half == 0)
        countSets(1, middle);
    else
        countSets(middle + 1, lineCount[0]);
}

// Links the file B lines first..last to their partners. The set's number is
// its first line, which is the file A line of a set of one line in each
// file; a set whose first line is in file B has none in file A.
void pairLines(LineNumber first, LineNumber last)
{
    const LineNumber nA = lineCount[0];
    for (LineNumber i = first; i <= last; i++) {
        const LineNumber set = lineHash[i];
        lineLink[i] = 0;
        if (set <= nA && hashBucket[set - 1] == oneEach) {
            lineLink[i] = set;
            lineLink[set] = i;
        }
    }
}

void pairLinesOfHalf(int half)
{
    const LineNumber nA = lineCount[0];
    const LineNumber middle = nA + (totalLines - nA) / 2;
    if (half == 0)
        pairLines(nA + 1, middle);
    else
        pairLines(middle + 1, totalLines);
}

} // namespace

// Keeps a link only between the two lines of a set of equal lines that has
// one line in file A and one in file B. On large files the sets are counted
// in two ranges of their numbers, and the lines of file B paired in two
// ranges, one of each on the helper: every set is counted, and every line
// of file A linked, by one thread only.
void pairUniqueLines()
{
    if (halvesFor(fileBufferBytes)) {
        runHalves(true, &countSetsOfHalf);
        runHalves(true, &pairLinesOfHalf);
    } else {
        countSets(1, lineCount[0]);
        pairLines(lineCount[0] + 1, totalLines);
    }
}

static bool pairable(LineNumber a, LineNumber b)
{
    return lineHash[a] == lineHash[b] && lineLink[a] == 0 && lineLink[b] == 0;
}

// One ascending pass over the anchors, forward before backward at each, so
// the lower anchor in file A wins a contested line. Lines paired forward are
// visited as anchors later; the virtual pairs (0, nA) and (nA+1, totalLines+1)
// let equal lines at both files' ends match without a unique line.
void extendMatches()
{
    const LineNumber nA = lineCount[0];
    for (LineNumber i = 0; i <= nA + 1; i++) {
        LineNumber j;
        if (i == 0)
            j = nA;
        else if (i == nA + 1)
            j = totalLines + 1;
        else
            j = lineLink[i];
        if (j == 0)
            continue;
        for (LineNumber d = 1; i + d <= nA && j + d <= totalLines && pairable(i + d, j + d); d++) {
            lineLink[i + d] = j + d;
            lineLink[j + d] = i + d;
        }
        for (LineNumber d = 1; i - d >= 1 && j - d >= nA + 1 && pairable(i - d, j - d); d++) {
            lineLink[i - d] = j - d;
            lineLink[j - d] = i - d;
        }
    }
}

// The smallest colour that none of the block's neighbours that are already
// coloured has: the A line before it and the B lines around it. The A line
// after it is not asked; the block starting there is coloured later.
static void colourBlock(LineNumber startA, LineNumber endA, LineNumber startB, LineNumber lastB)
{
    const LineNumber nA = lineCount[0];
    uint16_t colour = slotMatched1;
    for (;;) {
        if (startA > 1 && lineColour[startA - 1] == colour)
            colour++;
        else if (startB - 1 > nA && lineColour[startB - 1] == colour)
            colour++;
        else if (lastB < totalLines && lineColour[lastB + 1] == colour)
            colour++;
        else
            break;
    }
    for (LineNumber a = startA; a <= endA; a++)
        lineColour[a] = colour;
    for (LineNumber b = startB; b <= lastB; b++)
        lineColour[b] = colour;
}

void colourBlocks()
{
    const LineNumber nA = lineCount[0];
    LineNumber startA = 0;
    LineNumber startB = 0;
    LineNumber lastB = 0; // 0: no block open
    for (LineNumber i = 1; i <= nA; i++) {
        const LineNumber b = lineLink[i];
        if (lastB != 0 && b == lastB + 1) {
            lastB = b;
            continue;
        }
        if (lastB != 0) {
            colourBlock(startA, i - 1, startB, lastB);
            lastB = 0;
        }
        if (b != 0) {
            startA = i;
            startB = b;
            lastB = b;
        }
    }
    if (lastB != 0)
        colourBlock(startA, nA, startB, lastB);
}

// Two files with the same text match line for line: every line is unique in
// both files at the same place or is reached by the extensions from such a
// line or from the virtual pair before both files, and the one block that
// results touches nothing coloured. So the phases above would give exactly
// this, without a hash.
void matchSameLines()
{
    const LineNumber nA = lineCount[0];
    for (LineNumber a = 1; a <= nA; a++) {
        lineLink[a] = a + nA;
        lineColour[a] = slotMatched1;
        lineBackground[a] = slotFileABackground;
    }
    for (LineNumber b = nA + 1; b <= totalLines; b++) {
        lineLink[b] = b - nA;
        lineColour[b] = slotMatched1;
        lineBackground[b] = slotFileBBackground;
    }
}
