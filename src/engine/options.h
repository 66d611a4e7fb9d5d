// The comparison options a job works under. The option commands change the
// settings record while a job may be running, so each job copies the options
// it reads once, when it starts, and reads only its copy.
#pragma once

#include <cstdint>

struct JobOptions {
    uint16_t ignoreLeadingBlanks;  // blanks before a line's first non-blank not hashed
    uint16_t ignoreTrailingBlanks; // a line's bytes end at its last byte above 0x20
    uint16_t ignoreAllBlanks;      // no byte up to 0x20 is hashed
    uint16_t caseSensitive;        // 0: A..Z are hashed as a..z
    uint16_t interleaveUnmatched;  // unmatched lines alternate in the composite
};

// The copy the running job (or the last one) took.
extern JobOptions jobOptions;

// Copies the options from the settings record into jobOptions, under the
// lock that the UI holds while it writes them (the paths lock).
void takeJobOptions();
