// Pairing of changed lines. Between two blocks placed in common the
// composite holds the unmatched lines of file A and of file B (and perhaps
// copies of moved blocks): a gap. Each unmatched A line of a gap is paired
// with the unmatched B line of the same gap it most resembles, in the
// order of both files, so that the viewer can show which characters of a
// changed line changed (linechanges).
#pragma once

#include "engine/linenumber.h"
#include "engine/options.h"

#include <cstdint>

// The partner of each line of file A or B, 0 for none; entries
// 0..totalLines. What the viewer reads: set by showPairing once the pairing
// of the results is complete, null until then and when the job paired
// nothing (pairingWanted off).
extern LineNumber* linePartner;
// Whether jobs pair changed lines (on by default); duv-compose turns it off
// unless its output shows them.
extern bool pairingWanted;
// Bumped by every new pairing, so that what was worked out from an earlier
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

// The pairing runs in two steps, so that the window can show a comparison
// before its changed lines are paired. gatherGaps notes the unmatched lines
// of each gap of the composite just built, with where their texts lie, and
// drops any pairing before; pairGatheredGaps then pairs them reading only
// what was noted and the files' texts, never the LineTable, so it may run
// on the worker while the window shows, scrolls and edits the results.
// False when the memory for the pairing cannot be had.
bool gatherGaps(const JobOptions& options);
// Pairs the gathered gaps not yet paired, asking cancelled (unless null)
// before each gap and stopping when it says so; a later call goes on from
// there. True once every gap is paired, at once when none is waiting.
bool pairGatheredGaps(bool (*cancelled)());
// Whether gathered gaps wait to be paired.
bool pairingPending();
// linePartner becomes the pairing gathered last when it is complete, else
// null. Called by whoever owns the LineTable at the time.
void showPairing();
// Both steps and showPairing, with nothing to cancel them (duv-compose and
// tests); false when the memory for the pairing cannot be had.
bool pairChangedLines(const JobOptions& options);
void releasePairing();
