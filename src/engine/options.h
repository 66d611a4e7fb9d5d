// The comparison options a job works under. The window hands them over with
// each request for work (requestWork), so a job never reads the window's
// settings; each job keeps its own copy for its whole run.
#pragma once

#include <cstdint>

struct JobOptions {
    uint16_t ignoreLeadingBlanks;  // blanks before a line's first non-blank not hashed
    uint16_t ignoreTrailingBlanks; // a line's bytes end at its last byte above 0x20
    uint16_t ignoreAllBlanks;      // no byte up to 0x20 is hashed
    uint16_t caseSensitive;        // 0: A..Z are hashed as a..z
    uint16_t interleaveUnmatched;  // unmatched lines alternate in the composite
};

// All blanks ignored and case sensitive, the rest off.
constexpr JobOptions defaultJobOptions = {0, 0, 1, 1, 0};

// The copy the running job (or the last one) works under, set by
// runComparison from the options it is handed; read by the hashing and the
// composite.
extern JobOptions jobOptions;
