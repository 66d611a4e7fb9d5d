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

// Every set of equal lines becomes a chain from its last line back to its
// first, through lineLink; hashBucket, keyed by hash, keeps the last line of
// each set. Lines that share a hash but differ take slots of their own
// further on. Then each line's hash is replaced by its set's number (its
// first line), so that the extensions compare numbers, never bytes.
namespace {

// The first slot to probe for a hash: the hash scaled onto the table, which
// spreads as well as a remainder and costs a multiplication, not a division.
inline uint32_t firstSlot(uint32_t h, uint32_t slots)
{
    return uint32_t((uint64_t(h) * slots) >> 32);
}

// Lines ahead whose first slot is fetched early: the slots lie all over a
// table far larger than the caches once files have millions of lines.
constexpr LineNumber prefetchDistance = 16;

// Large files split the lines into two halves by a bit of their hashes
// (mixed, so that it does not follow the first slot), each with a table of
// its own in hashBucket: equal lines fall in the same half, so the helper
// thread chains one half while the worker chains the other. A line's chain
// link is the last equal line before it whichever table holds the set.
uint32_t halfOf(uint32_t h)
{
    return (h * 0x9E3779B1u) >> 31;
}

// Chains the lines (with halved, only those of half) through a table of
// slots entries, as many as the lines it takes, so that probing ends at the
// slot of a line's equals or an empty one.
template <bool halved> void chainLines(LineNumber* table, uint32_t slots, uint32_t half)
{
    const LineNumber nA = lineCount[0];
    for (uint32_t slot = 0; slot < slots; slot++)
        table[slot] = 0;
    if (slots == 0)
        return;
    for (LineNumber i = 1; i <= totalLines; i++) {
        if (i + prefetchDistance <= totalLines)
            __builtin_prefetch(&table[firstSlot(lineHash[i + prefetchDistance], slots)]);
        const uint32_t h = lineHash[i];
        if (halved && halfOf(h) != half)
            continue;
        lineBackground[i] = i <= nA ? slotFileABackground : slotFileBBackground;
        lineColour[i] = slotUnmatched;
        // Bytes are compared only where the hashes agree.
        uint32_t slot = firstSlot(h, slots);
        for (LineNumber e = table[slot]; e != 0 && !(lineHash[e] == h && sameLines(e, i)); e = table[slot])
            slot = slot + 1 == slots ? 0 : slot + 1;
        lineLink[i] = table[slot];
        table[slot] = i;
    }
}

uint32_t slotsOfHalf0; // the first half's table; the second's follows it

void chainSecondHalf()
{
    chainLines<true>(hashBucket + slotsOfHalf0, uint32_t(totalLines) - slotsOfHalf0, 1);
}

} // namespace

void buildHashChains()
{
    bool helped = twoThreadsFor(fileBufferBytes);
    if (helped) {
        slotsOfHalf0 = 0;
        for (LineNumber i = 1; i <= totalLines; i++)
            slotsOfHalf0 += 1 - halfOf(lineHash[i]);
        helped = startHelper(&chainSecondHalf);
    }
    if (helped) {
        chainLines<true>(hashBucket, slotsOfHalf0, 0);
        joinHelper();
    } else {
        chainLines<false>(hashBucket, uint32_t(totalLines), 0);
    }
    for (LineNumber i = 1; i <= totalLines; i++)
        lineHash[i] = lineLink[i] == 0 ? uint32_t(i) : lineHash[lineLink[i]];
}

// Keeps a link only between the two lines of a set of equal lines that has
// one line in file A and one in file B. The sets are counted by their
// numbers, which follow the lines of the files, rather than walked through
// their chains, which jump all over memory once files are large: the
// counts go into hashBucket, whose slots are no longer needed.
void pairUniqueLines()
{
    const LineNumber nA = lineCount[0];
    // Per set: lines of file A in bits 0-1 and of file B in bits 2-3, each
    // counted up to 2; a set of one line in each file counts oneEach.
    constexpr LineNumber inA = 1, inB = 4, oneEach = inA + inB;
    for (LineNumber slot = 0; slot < totalLines; slot++)
        hashBucket[slot] = 0;
    for (LineNumber i = 1; i <= totalLines; i++) {
        LineNumber& count = hashBucket[lineHash[i] - 1];
        const LineNumber unit = i <= nA ? inA : inB;
        if ((count / unit) % inB < 2)
            count += unit;
    }
    // The set's number is its first line, which is the file A line of a
    // set of one line in each file.
    for (LineNumber i = 1; i <= totalLines; i++) {
        const LineNumber set = lineHash[i];
        lineLink[i] = 0;
        if (i > nA && hashBucket[set - 1] == oneEach) {
            lineLink[i] = set;
            lineLink[set] = i;
        }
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
