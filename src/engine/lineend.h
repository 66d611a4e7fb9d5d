// The line end a line gets when it is written out (a saved composite, copied
// lines, duv-compose's output) and another line follows it. Only the last
// line of a file or of a paste can lack one; written as it is, it would run
// into the next line, which the screen shows as a line of its own.
#pragma once

#include "engine/linenumber.h"

#include <cstdint>

// The bytes to write after line n when another line follows it: none when
// it ends in LF; otherwise its own text's line end, CR LF when the line
// before it in that text ends in CR LF, LF when not. Returns their count
// (0, 1 or 2) and points bytes at them.
uint32_t lineEndToAdd(LineNumber n, const char** bytes);
