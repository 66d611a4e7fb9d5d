// Line splitting and hashing: numbers the lines of one file's text and gives
// each a hash under the blank and case options the job took.
#pragma once

#include "engine/linenumber.h"

#include <cstdint>

// A text's bytes before its end (its first 0x1A, or the end of the bytes
// looked at) and the LFs among them.
struct TextExtent {
    uint32_t bytes;
    uint64_t lineFeeds;
};
// The extent of the text in the count bytes at start, in one pass: each
// file's text is measured once, and what it gives serves the splitting, the
// sizing of the line arrays, the numbering of file B and the test for equal
// texts.
TextExtent measureText(const char* start, uint32_t count);

// Splits the text of the given bytes at start, numbering lines from first;
// returns the last number given, first - 1 for no line, maxLines when a line
// would need a number above maxLines - 1. Raises width to the widest line's
// bytes plus the room the viewer keeps beside it. Touches only the entries
// it numbers, so both files may be split at once.
LineNumber splitAndHash(const char* start, uint32_t bytes, LineNumber first, int32_t* width);
// Whether lines x and y (of file A or B, already split) are equal: the
// sequences of bytes the hash rules take from them are the same, every byte
// of them, under the options the job took.
bool sameLines(LineNumber x, LineNumber y);
// The same numbering and measuring, without hashing.
LineNumber splitOnly(const char* start, uint32_t bytes, LineNumber first, int32_t* width);
// The lines of the measured text at start, at most maxLines: what splitting
// it from line 1 returns, so that file B can be numbered while file A is
// split.
LineNumber countLines(const char* start, const TextExtent& text);
// Numbers file B's lines as copies of file A's lines 1..nA, for a file B
// text equal to file A's; returns what splitting file B would return.
LineNumber repeatLines(LineNumber nA);
