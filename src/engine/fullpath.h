// How a file name the user gives becomes the full path a job loads: the
// one way duv's command line and duv-compose name their files.
#pragma once

#include "host/base/base.h"

enum FullPathResult {
    FULL_PATH_FILE,      // the full name of an existing file (or other non-directory)
    FULL_PATH_DIRECTORY, // the full name of an existing directory, ending in '/'
    FULL_PATH_MISSING,   // the full name of nothing that exists
    FULL_PATH_TOO_LONG,  // no full name fits maxPathLength bytes; path unchanged
    FULL_PATH_FAILED,    // the full name could not be had otherwise; path unchanged
};

// Writes the full name of name into path, a buffer of maxPathLength bytes
// that may be name itself. The name is resolved as the kernel resolves it:
// ".." after a link to a directory leads to the directory's real parent. A
// directory gets a trailing '/', so that as file B it is completed with file
// A's name. On FULL_PATH_FAILED, *failure holds the host's return code.
FullPathResult fullPath(const char* name, char* path, APIRET* failure);

// The name a command-line argument reads: "-" stands for standard input,
// which is read by the name /dev/stdin; any other argument is itself.
const char* inputName(const char* argument);
// Whether both arguments are "-": standard input can be only one file.
bool bothStandardInput(const char* a, const char* b);
