// What the memory service tells the sub-heap about the blocks it handed out,
// so that a heap is only ever laid over memory the layer itself reserved.
#pragma once

#include <cstddef>

// True when the bytes from p up to p + length lie inside one block obtained
// with DosAllocMem or DosAllocSharedMem and not yet released.
bool hostBlockHolds(const void* p, size_t length);
