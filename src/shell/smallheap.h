// The small heap: path-sized buffers (the two paths, temporary ones, the
// Open Files dialog's) sub-allocated from one reserved block.
#pragma once

#include "host/host.h"

extern PVOID smallHeap;

// Reserves the small heap and hands it to the sub-allocator; FALSE on failure.
BOOL createSmallHeap();
// A block from smallHeap, or nullptr after the problem box.
void* smallAlloc(ULONG size);
void smallFree(void* block, ULONG size);
