// Inputs read to their end: a pipe, a FIFO, standard input, a character
// device, or a file whose size reads 0 (as under /proc). Each is read in
// blocks into a buffer of its own that grows, so nothing depends on a size
// reported beforehand. A pipe's text cannot be read twice: it is kept for
// the name it came from, and later loads of that name (Refresh) use it.
#pragma once

#include "engine/worker.h"
#include "host/base/base.h"

#include <cstdint>

// Reads the open handle to its end into the buffer of file (0 for file A, 1
// for B) and closes it. With keep, the text stands for path from now on.
// JOB_DONE with *size; JOB_FAILED with the failure text in messageBuffer
// ("PATH: too many lines - ...", "not enough memory to read PATH", "error
// in reading PATH: reason"); JOB_CANCELLED when the program quits meanwhile.
JobResult readToEnd(int file, HFILE handle, const char* path, bool keep, uint32_t* size);
// Whether file's buffer holds the kept text of path.
bool keptText(int file, const char* path);
// The text in file's buffer and its size.
const char* streamText(int file);
uint32_t streamSize(int file);
// Gives back file's buffer unless it holds a kept text; with all, a kept
// text goes too.
void releaseStream(int file, bool all);
