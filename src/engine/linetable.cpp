// The LineTable's storage and its memory scheme. Each array is a block of its
// own from the host's memory service; growable arrays are reserved in
// proportion to the files compared and only the pages in use stay
// committed, so memory in use, and address space too, follows the number
// of lines. A paste beyond the reservation moves them to larger blocks.
#include "engine/linetable.h"

#include "host/base/base.h"

#include <algorithm>
#include <cstring>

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

LineNumber lineCapacity;
LineNumber lineTextCapacity;

uint32_t scannedLineLength(const char* text)
{
    const char* end = text;
    while (*end != lineFeed && *end != endMarker)
        ++end;
    return uint32_t(end - text) + (*end == lineFeed);
}

uint32_t pastedLineLength(const char* text)
{
    const char* end = text;
    while (*end != lineFeed && *end != '\0')
        ++end;
    return uint32_t(end - text) + (*end == lineFeed);
}

LineNumber capacityFor(uint64_t entries)
{
    // A page of the narrowest array holds this many entries; the wider
    // arrays then fill whole pages too.
    constexpr uint64_t step = pageSize / sizeof(uint16_t);
    const uint64_t whole = (std::max<uint64_t>(entries, 1) + step - 1) / step * step;
    return LineNumber(std::min<uint64_t>(whole, maxLines));
}

void* allocCommitted(uint32_t size)
{
    void* block = nullptr;
    return DosAllocMem(&block, size, PAG_COMMIT | PAG_WRITE) == NO_ERROR ? block : nullptr;
}

void* allocReserved(uint32_t capacity, uint32_t used)
{
    // Only address space for the rest, which costs nothing until committed.
    void* block = nullptr;
    if (DosAllocMem(&block, capacity, PAG_WRITE) != NO_ERROR)
        return nullptr;
    if (DosSetMem(block, std::min(used / pageSize * pageSize + pageSize, capacity), PAG_COMMIT | PAG_WRITE) !=
        NO_ERROR) {
        DosFreeMem(block);
        return nullptr;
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

bool commitRange(void* block, uint32_t from, uint32_t to)
{
    // Commitment goes by whole pages; the page holding from may be partly in use.
    uint32_t first = from / pageSize * pageSize;
    return first >= to || DosSetMem(static_cast<char*>(block) + first, to - first, PAG_COMMIT | PAG_WRITE) == NO_ERROR;
}

bool commitAgain(void* block, uint32_t size) { return DosSetMem(block, size, PAG_COMMIT | PAG_WRITE) == NO_ERROR; }

bool roomForLines(LineNumber entries)
{
    entries = std::min(entries, maxLines);
    // In the order in which they are committed and moved, with the bytes of
    // one entry of each.
    const struct {
        void* block;
        uint32_t width;
    } arrays[] = {{lineText, sizeof *lineText},
                  {nextLine, sizeof *nextLine},
                  {prevLine, sizeof *prevLine},
                  {lineColour, sizeof *lineColour},
                  {lineBackground, sizeof *lineBackground},
                  {lineMark, sizeof *lineMark}};
    constexpr size_t growableCount = sizeof arrays / sizeof arrays[0];
    const uint32_t from = uint32_t(nextFreeLine);
    if (entries <= lineCapacity) {
        for (const auto& a : arrays)
            if (!commitRange(a.block, from * a.width, uint32_t(entries) * a.width))
                return false;
        return true;
    }
    // Twice the room at least, so that a run of pastes copies the arrays a
    // few times only, in all about as many entries as it adds.
    const LineNumber capacity = capacityFor(std::max<uint64_t>(uint64_t(entries), uint64_t(lineCapacity) * 2));
    void* moved[growableCount] = {};
    for (size_t i = 0; i < growableCount; ++i) {
        moved[i] = allocReserved(uint32_t(capacity) * arrays[i].width, uint32_t(entries) * arrays[i].width);
        if (moved[i] == nullptr) {
            for (void* block : moved)
                releaseMemory(block);
            return false;
        }
    }
    for (size_t i = 0; i < growableCount; ++i) {
        std::memcpy(moved[i], arrays[i].block, from * arrays[i].width);
        releaseMemory(arrays[i].block);
    }
    lineText = static_cast<const char**>(moved[0]);
    nextLine = static_cast<LineNumber*>(moved[1]);
    prevLine = static_cast<LineNumber*>(moved[2]);
    lineColour = static_cast<uint16_t*>(moved[3]);
    lineBackground = static_cast<uint16_t*>(moved[4]);
    lineMark = static_cast<int16_t*>(moved[5]);
    lineCapacity = lineTextCapacity = capacity;
    return true;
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
