// Command-line arguments of duv-compose: the comparison options, the output
// form and the two file names come back in an Arguments record.
#pragma once

#include "engine/options.h"

#include <cstddef>

enum ArgumentsVerdict { RUN_JOB, SHOW_HELP, SHOW_VERSION, BAD_USAGE };

struct Arguments {
    JobOptions options; // the job's options, from the defaults and the on/off options
    bool annotate;     // one descriptive line per composite line
    bool changes;      // the annotated listing with each changed line's partner and changed columns
    bool brief;        // no output: the exit status says whether the lines are equal
    bool folders;      // compare two folder trees instead of two files
    bool allRows;      // --folders: list the rows that agree too
    bool allEntries;   // --folders: version-control folders too
    const char* fileA; // first file name as given
    const char* fileB; // second file name as given (may name a directory)
};

// Parses argv[1..argc-1]. On BAD_USAGE, problem holds what is wrong as one
// line without its newline.
ArgumentsVerdict parseArguments(int argc, char** argv, Arguments* arguments, char* problem,
                                size_t problemSize);

// The text --help prints.
extern const char usageText[];
// The one-line hint that follows a usage problem.
extern const char usageHint[];
