// Line splitting and hashing: numbers the lines of one file's text and gives
// each a hash under the blank and case options of the settings record.
#pragma once

#include <cstdint>

// Splits the text at start, numbering lines from first; returns the last
// number given, first - 1 for no line, 65536 when a line would need a
// number above 65535. Raises maxLineWidth.
int32_t splitAndHash(const char* start, int32_t first);
