// The LineTable: one comparison's data model as parallel arrays indexed by
// line number. File A holds lines 1..nA, file B nA+1..totalLines, pasted
// lines follow; 0 is "no line" and the head of the composite list.
//
// Growable arrays are reserved for maxLines entries once per job and
// committed page by page, so appending never moves an array.
#pragma once

#include <cstdint>

constexpr int32_t maxLines = 65536; // line numbers 0..65535
// A failure text joins a short phrase and a path of up to PATH_MAX bytes, so
// the buffer holds both whole; the viewer's scratch line uses its first 512.
constexpr uint32_t messageBufferSize = 512 + 4096;

extern const char** lineText;    // first byte of each line, in place
extern uint32_t* lineHash;       // hash of each line; lives inside a job only
extern int32_t* lineLink;        // partner in the other file, 0 = unmatched
extern int32_t* hashBucket;      // open-addressing table; matching only
extern int32_t* nextLine;        // composite successor, 0 = none
extern int32_t* prevLine;        // composite predecessor, 0 = none
extern uint16_t* lineColour;     // foreground slot: 0..3 matched, 4 unmatched
extern uint16_t* lineBackground; // background slot: 5 A, 6 B, 7 placed in common
extern int16_t* lineMark;        // 0 unmarked, -1 marked

extern int32_t lineCount[3]; // file A, file B, composite
extern int32_t totalLines;
extern int32_t nextFreeLine;
extern int32_t maxLineWidth;
extern uint32_t compositeBytes;
extern int32_t markedCount;
extern char* fileBuffer;       // file A, marker, file B, marker
extern const char* fileBStart; // file B's first byte in fileBuffer

// Failure texts of a job, path messages and the viewer's scratch line.
extern char messageBuffer[messageBufferSize];

// Bytes of a line's text: up to and including its LF, or up to but not
// including the 0x1A that ends the last line of a text without a final LF.
uint32_t lineLength(int32_t line);

// Block sizes of the reserved arrays.
constexpr uint32_t pointerBlockSize = maxLines * sizeof(const char*);
constexpr uint32_t wordBlockSize = maxLines * 4;
constexpr uint32_t halfBlockSize = maxLines * 2;

// Obtains size committed bytes; on failure writes "can't allocate %u bytes:
// rc=%u" into messageBuffer and returns nullptr.
void* allocCommitted(uint32_t size);
// allocCommitted(capacity), then decommitTail(block, used, capacity).
void* allocReserved(uint32_t capacity, uint32_t used);
// Decommits from the page after the one holding offset used to capacity.
void decommitTail(void* block, uint32_t used, uint32_t capacity);
// Commits the bytes from offset from to offset to.
void commitRange(void* block, uint32_t from, uint32_t to);
// Gives a whole block back and clears the pointer; a null block is skipped.
template <typename T> void releaseBlock(T*& block);
void releaseMemory(void* block);
template <typename T> void releaseBlock(T*& block)
{
    releaseMemory(const_cast<void*>(static_cast<const void*>(block)));
    block = nullptr;
}
