// The width of a line number, stated once: every array index, count and
// position that names a line of the LineTable has this type.
#pragma once

#include <cstdint>

using LineNumber = int32_t;

// Line numbers run from 0 to maxLines - 1. At an average of 64 bytes a line,
// this many lines fill the 4 GiB that the two files may take together, and
// the LineTable's arrays for them take about as much again; the largest
// array stays a block of 32-bit size.
constexpr LineNumber maxLines = LineNumber(1) << 26;
