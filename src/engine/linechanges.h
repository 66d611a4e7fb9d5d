// The changed characters of a paired line: its characters are compared with
// its partner's (characters.h tells what a character is under the options),
// and those the two lines do not have in common, in order, are changed.
// Worked out when first asked for and kept for the pair, so the viewer pays
// only for the lines it paints.
#pragma once

#include "engine/linenumber.h"

#include <cstdint>

// Bytes first..end - 1 of a line are changed.
struct ChangedBytes {
    uint32_t first;
    uint32_t end;
};

// The changed byte ranges of line, in order, none touching the next;
// *count of them (0 for a line without a partner). Valid until the next
// call. Reads the last job's pairing and options.
const ChangedBytes* changedBytes(LineNumber line, uint32_t* count);
// Differences beyond this many characters in one pair are not worked out:
// everything between the two lines' common start and common end is changed.
constexpr uint32_t changeSearchCap = 512;
