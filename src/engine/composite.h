// Composite construction: one merged listing of both files as the list
// nextLine/prevLine, closed through entry 0.
#pragma once

#include "engine/linenumber.h"

#include <cstdint>

// Bytes of extra working memory the composite phase needs for totalLines
// lines; the job allocates it with its other arrays, so that the composite
// phase itself never allocates (it commits again what the window gave back
// after the last job), and releaseByLevel releases it with them.
uint32_t compositeWorkSize(LineNumber lines);
extern LineNumber* compositeWork;
// Places the file A range aLo..aHi and the file B range bLo..bHi between
// prev and next; the job calls it with (1, nA, nA+1, totalLines, 0, 0) after
// setting lineCount[2] to 0. Never allocates and never fails.
void buildComposite(LineNumber aLo, LineNumber aHi, LineNumber bLo, LineNumber bHi, LineNumber prev, LineNumber next);
