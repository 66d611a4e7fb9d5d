// Composite construction: one merged listing of both files as the list
// nextLine/prevLine, closed through entry 0.
#pragma once

#include <cstdint>

// Bytes of extra working memory the composite phase needs for totalLines
// lines; the job allocates it with its other arrays, so that the composite
// phase itself never allocates, and releaseByLevel releases it with them.
uint32_t compositeWorkSize(int32_t lines);
extern int32_t* compositeWork;
// Places the file A range aLo..aHi and the file B range bLo..bHi between
// prev and next; the job calls it with (1, nA, nA+1, totalLines, 0, 0) after
// setting lineCount[2] to 0. Never allocates and never fails.
void buildComposite(int32_t aLo, int32_t aHi, int32_t bLo, int32_t bHi, int32_t prev, int32_t next);
