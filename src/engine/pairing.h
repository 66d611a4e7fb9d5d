// Pairing of changed lines. Between two blocks placed in common the
// composite holds the unmatched lines of file A and of file B (and perhaps
// copies of moved blocks): a gap. Each unmatched A line of a gap is paired with the unmatched B line of the same gap it most
// resembles, in the order of both files, so that the viewer can show which
// characters of a changed line changed (linechanges).
#pragma once

#include "engine/linenumber.h"
#include "engine/options.h"

#include <cstdint>

// The partner of each line of file A or B, 0 for none; entries
// 0..totalLines, held from a job's pairing to the next release. Null when
// the job paired nothing (pairingWanted off).
extern LineNumber* linePartner;
// Whether jobs pair changed lines (on by default); duv-compose turns it off
// unless its output shows them.
extern bool pairingWanted;
// Bumped by every pairing, so that what was worked out from an earlier
// one is known to be stale.
extern uint32_t pairingGeneration;

// Similar lines share at least this share of their character pairs, in
// 1/scoreScale: about half, below which a line counts as rewritten.
constexpr uint32_t scoreScale = 1024;
constexpr uint32_t similarScore = scoreScale / 2;
// A gap whose line pairs would take more character-pair comparisons than
// this, or whose table of line pairs would have more entries than
// pairTableCap, is paired by order: its k-th A line with its k-th B line
// when they are similar. So a gap of 10,000 against 10,000 lines costs
// about as much as reading it.
constexpr uint64_t gapComparisonCap = uint64_t(1) << 24;
constexpr uint64_t pairTableCap = uint64_t(1) << 20;

// How alike two lines are under options: 0 to scoreScale, the share of
// their character pairs (a line's start and end count as characters) that
// they have in common.
uint32_t lineSimilarity(LineNumber a, LineNumber b, const JobOptions& options);
// Pairs every gap of the composite just built; false when linePartner
// cannot be had.
bool pairChangedLines(const JobOptions& options);
void releasePairing();
