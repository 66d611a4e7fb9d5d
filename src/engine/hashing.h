// Line splitting and hashing: numbers the lines of one file's text and gives
// each a hash under the blank and case options the job took.
#pragma once

#include "engine/linenumber.h"

#include <cstdint>

// Splits the text at start, numbering lines from first; returns the last
// number given, first - 1 for no line, maxLines when a line would need a
// number above maxLines - 1. Raises width to the widest line's bytes plus
// the room the viewer keeps beside it. Touches only the entries it numbers,
// so both files may be split at once.
LineNumber splitAndHash(const char* start, LineNumber first, int32_t* width);
// Whether lines x and y (of file A or B, already split) are equal: the
// sequences of bytes the hash rules take from them are the same, every byte
// of them, under the options the job took.
bool sameLines(LineNumber x, LineNumber y);
// The LF bytes among the count bytes at start.
uint64_t countLineFeeds(const char* start, uint64_t count);
// The same numbering and measuring, without hashing.
LineNumber splitOnly(const char* start, LineNumber first, int32_t* width);
// The lines of the text at start, ended by its first 0x1A, at most maxLines:
// what splitting it from line 1 returns, so that file B can be numbered
// while file A is split.
LineNumber countLines(const char* start);
// Whether two texts, each ended by its first 0x1A, are byte for byte equal.
bool sameTexts(const char* a, const char* b);
// Numbers file B's lines as copies of file A's lines 1..nA, for a file B
// text equal to file A's; returns what splitting file B would return.
LineNumber repeatLines(LineNumber nA);
