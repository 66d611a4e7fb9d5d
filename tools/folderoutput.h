// duv-compose --folders: compares two folder trees and writes one line per
// relative path (the rows that are the same only when asked), the list a
// script reads.
#pragma once

#include "arguments.h"

// Runs the comparison of arguments.fileA with arguments.fileB and writes
// the list to standard output. Returns the exit status: 0 the trees agree,
// 1 they differ, 2 trouble (a top folder that cannot be read, reported on
// standard error, or a path that could not be read). *writeError is the
// errno of a failed write of the list, 0 when it was written.
int compareFolderTrees(const Arguments& arguments, int* writeError);
