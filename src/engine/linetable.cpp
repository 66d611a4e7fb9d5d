// The LineTable's storage and its memory scheme. Each array is a block of its
// own from the host's memory service; growable arrays are reserved at full
// capacity and only the pages in use stay committed, so a block never moves
// and memory in use follows the number of lines.
#include "engine/linetable.h"

#include "host/base/base.h"

#include <algorithm>
#include <cstdio>

const char** lineText;
uint32_t* lineHash;
LineNumber* lineLink;
LineNumber* hashBucket;
LineNumber* nextLine;
LineNumber* prevLine;
uint16_t* lineColour;
uint16_t* lineBackground;
int16_t* lineMark;

LineNumber lineCount[3];
LineNumber totalLines;
LineNumber nextFreeLine;
int32_t maxLineWidth;
uint32_t compositeBytes;
LineNumber markedCount;
char* fileBuffer;
const char* fileBStart;
uint32_t fileBufferBytes;

char messageBuffer[messageBufferSize];

uint32_t scannedLineLength(const char* text)
{
    const char* end = text;
    while (*end != lineFeed && *end != endMarker)
        ++end;
    return uint32_t(end - text) + (*end == lineFeed);
}

namespace {

void* allocationFailed(uint32_t size, APIRET rc)
{
    std::snprintf(messageBuffer, sizeof messageBuffer, "can't allocate %u bytes: rc=%u", size, rc);
    return nullptr;
}

} // namespace

void* allocCommitted(uint32_t size)
{
    void* block = nullptr;
    APIRET rc = DosAllocMem(&block, size, PAG_COMMIT | PAG_WRITE);
    return rc == NO_ERROR ? block : allocationFailed(size, rc);
}

void* allocReserved(uint32_t capacity, uint32_t used)
{
    // Only address space for the rest: a reservation of maxLines entries
    // costs a small comparison nothing.
    void* block = nullptr;
    APIRET rc = DosAllocMem(&block, capacity, PAG_WRITE);
    if (rc != NO_ERROR)
        return allocationFailed(capacity, rc);
    rc = DosSetMem(block, std::min(used / pageSize * pageSize + pageSize, capacity), PAG_COMMIT | PAG_WRITE);
    if (rc != NO_ERROR) {
        DosFreeMem(block);
        return allocationFailed(capacity, rc);
    }
    return block;
}

void decommitTail(void* block, uint32_t used, uint32_t capacity)
{
    // The page holding offset used stays, so entry nextFreeLine is writable.
    uint32_t from = (used / pageSize + 1) * pageSize;
    if (from < capacity)
        DosSetMem(static_cast<char*>(block) + from, capacity - from, PAG_DECOMMIT);
}

void commitRange(void* block, uint32_t from, uint32_t to)
{
    // Commitment goes by whole pages; the page holding from may be partly in use.
    uint32_t first = from / pageSize * pageSize;
    if (first < to)
        DosSetMem(static_cast<char*>(block) + first, to - first, PAG_COMMIT | PAG_WRITE);
}

bool commitAgain(void* block, uint32_t size)
{
    const APIRET rc = DosSetMem(block, size, PAG_COMMIT | PAG_WRITE);
    if (rc == NO_ERROR)
        return true;
    allocationFailed(size, rc);
    return false;
}

void populatePages(void* block, uint32_t bytes)
{
    if (bytes > 0)
        DosSetMem(block, bytes, PAG_COMMIT | PAG_WRITE | PAG_POPULATE);
}

void releaseMemory(void* block)
{
    if (block != nullptr)
        DosFreeMem(block);
}
