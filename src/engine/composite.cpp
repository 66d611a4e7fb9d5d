// Composite construction: the longest matched run that fits both current
// ranges is placed as common text, the parts before and after it are divided
// the same way, and what is left when no run fits is merged in file order.
//
// Done naively, every division rescans its whole file A range, which is
// quadratic when every other line differs. Here the runs are found through
// an index instead, built once per call of buildComposite:
//
// - Every placed run is a whole matched block, so no range boundary ever
//   cuts a block: the ranges of a division are bounded by placed blocks or
//   the files' ends, and blocks never overlap. A block therefore qualifies
//   in a division exactly when its first A line lies in the A range and its
//   first partner in the B range, and then the whole block is the run.
// - The blocks, in file A order, sit in a tree that gives the longest block
//   of an index interval (on equal lengths the lower one, as the scan would
//   find it first). Blocks whose A start lies in the A range form one index
//   interval.
// - The longest block of that interval either qualifies, and is the run, or
//   has its partners outside the B range. Then it can qualify in none of the
//   divisions below either, since their ranges lie inside this one's, and no
//   other division ever covers its A lines again: it is taken out of the
//   tree for good and the query repeated.
//
// Each block is taken out at most once, so the whole build costs
// O((lines + blocks) log blocks). Pending divisions wait on an explicit
// stack, so the depth of the division does not matter.
#include "engine/composite.h"

#include "engine/colourslots.h"
#include "engine/linetable.h"
#include "engine/options.h"

#include <algorithm>

LineNumber* compositeWork;

namespace {

// One pending division: its two ranges, the lines it goes between and the
// index interval of the blocks whose A start lies in its A range. A placed
// block splits its division's interval at its own index, so no division
// searches for its interval.
struct Division {
    LineNumber aLo, aHi;             // file A range
    LineNumber bLo, bHi;             // file B range
    LineNumber prev;                 // composite line before everything placed here
    LineNumber next;                 // composite line after it
    LineNumber firstBlock, lastBlock; // empty when firstBlock > lastBlock
};
static_assert(sizeof(Division) == 8 * sizeof(LineNumber));

constexpr LineNumber noBlock = -1;

// Views into compositeWork for the build in progress.
LineNumber blockCount;
LineNumber* blockStart;  // first A line of each block, ascending
LineNumber* blockLength; // lines in each block
LineNumber* longest;     // tree: leaves at blockCount.., each node its best block
Division* pending;

LineNumber better(LineNumber x, LineNumber y)
{
    if (x == noBlock)
        return y;
    if (y == noBlock)
        return x;
    if (blockLength[x] != blockLength[y])
        return blockLength[x] > blockLength[y] ? x : y;
    return std::min(x, y);
}

// Longest block among the indexes first..last.
LineNumber longestBlock(LineNumber first, LineNumber last)
{
    LineNumber best = noBlock;
    for (LineNumber lo = first + blockCount, hi = last + blockCount + 1; lo < hi; lo /= 2, hi /= 2) {
        if (lo & 1)
            best = better(best, longest[lo++]);
        if (hi & 1)
            best = better(best, longest[--hi]);
    }
    return best;
}

void removeBlock(LineNumber block)
{
    LineNumber node = block + blockCount;
    longest[node] = noBlock;
    for (node /= 2; node >= 1; node /= 2)
        longest[node] = better(longest[2 * node], longest[2 * node + 1]);
}

// Splits the A range into blocks: maximal stretches of consecutive lines
// whose partners are consecutive too.
void indexBlocks(LineNumber aLo, LineNumber aHi)
{
    blockCount = 0;
    for (LineNumber i = aLo; i <= aHi; i++) {
        if (lineLink[i] == 0)
            continue;
        if (i > aLo && lineLink[i - 1] != 0 && lineLink[i] == lineLink[i - 1] + 1) {
            blockLength[blockCount - 1]++;
            continue;
        }
        blockStart[blockCount] = i;
        blockLength[blockCount] = 1;
        blockCount++;
    }
    for (LineNumber b = 0; b < blockCount; b++)
        longest[blockCount + b] = b;
    for (LineNumber node = blockCount - 1; node >= 1; node--)
        longest[node] = better(longest[2 * node], longest[2 * node + 1]);
}

// The longest block that fits both ranges, or noBlock.
LineNumber findRun(const Division& d)
{
    if (d.aLo > d.aHi || d.bLo > d.bHi)
        return noBlock;
    while (d.firstBlock <= d.lastBlock) {
        LineNumber block = longestBlock(d.firstBlock, d.lastBlock);
        if (block == noBlock)
            return noBlock;
        LineNumber s = blockStart[block];
        if (lineLink[s] >= d.bLo && lineLink[s] + blockLength[block] - 1 <= d.bHi)
            return block;
        removeBlock(block);
    }
    return noBlock;
}

void appendToComposite(LineNumber line, LineNumber& last)
{
    prevLine[line] = last;
    nextLine[last] = line;
    last = line;
}

// Appends line and the lines after it up to hi that share its colour.
void appendColourGroup(LineNumber& line, LineNumber hi, LineNumber& last)
{
    const uint16_t colour = lineColour[line];
    do
        appendToComposite(line++, last);
    while (line <= hi && lineColour[line] == colour);
}

// No run fits: the lines go in file order, unmatched lines of A before those
// of B (or alternating), then one colour group of each file in turn.
void mergeRanges(const Division& d)
{
    const bool interleave = jobOptions.interleaveUnmatched != 0;
    LineNumber a = d.aLo;
    LineNumber b = d.bLo;
    LineNumber last = d.prev;
    while (a <= d.aHi || b <= d.bHi) {
        if (interleave)
            while (a <= d.aHi && b <= d.bHi && lineLink[a] == 0 && lineLink[b] == 0) {
                appendToComposite(a++, last);
                appendToComposite(b++, last);
            }
        while (a <= d.aHi && lineLink[a] == 0)
            appendToComposite(a++, last);
        while (b <= d.bHi && lineLink[b] == 0)
            appendToComposite(b++, last);
        if (a <= d.aHi)
            appendColourGroup(a, d.aHi, last);
        if (b <= d.bHi)
            appendColourGroup(b, d.bHi, last);
    }
    nextLine[last] = d.next;
    prevLine[d.next] = last;
    // Counted once here: a count kept in memory would be stored at each line.
    lineCount[2] += std::max(d.aHi - d.aLo + 1, 0) + std::max(d.bHi - d.bLo + 1, 0);
}

// Links the run s..e in file A order and marks it and its partners common.
// The arrays are taken into locals: written through one, the others could
// have changed as far as the compiler knows, and would be read again.
void placeRun(LineNumber s, LineNumber e)
{
    LineNumber* const prev = prevLine;
    LineNumber* const next = nextLine;
    uint16_t* const background = lineBackground;
    const LineNumber* const link = lineLink;
    for (LineNumber i = s; i <= e; i++) {
        if (i != s)
            prev[i] = i - 1;
        if (i != e)
            next[i] = i + 1;
        background[link[i]] = slotMatchedBackground;
        background[i] = slotMatchedBackground;
    }
    lineCount[2] += e - s + 1;
}

} // namespace

uint32_t compositeWorkSize(LineNumber lines)
{
    // Blocks never outnumber lines; each placed run adds at most one pending
    // division, so the stack holds at most one more than there are blocks.
    const uint32_t capacity = uint32_t(lines) + 1;
    return capacity * 4 * sizeof(LineNumber) + (capacity + 1) * sizeof(Division);
}

void buildComposite(LineNumber aLo, LineNumber aHi, LineNumber bLo, LineNumber bHi, LineNumber prev, LineNumber next)
{
    const uint32_t capacity = uint32_t(std::max(aHi - aLo + 1, 0)) + 1;
    blockStart = compositeWork;
    blockLength = blockStart + capacity;
    longest = blockLength + capacity;
    pending = reinterpret_cast<Division*>(longest + 2 * capacity);
    indexBlocks(aLo, aHi);

    LineNumber depth = 0;
    pending[depth++] = Division{aLo, aHi, bLo, bHi, prev, next, 0, blockCount - 1};
    while (depth > 0) {
        const Division d = pending[--depth];
        const LineNumber block = findRun(d);
        if (block == noBlock) {
            mergeRanges(d);
            continue;
        }
        const LineNumber s = blockStart[block];
        const LineNumber e = s + blockLength[block] - 1;
        placeRun(s, e);
        pending[depth++] = Division{e + 1, d.aHi, lineLink[e] + 1, d.bHi, e, d.next, block + 1, d.lastBlock};
        pending[depth++] = Division{d.aLo, s - 1, d.bLo, lineLink[s] - 1, d.prev, s, d.firstBlock, block - 1};
    }
}
