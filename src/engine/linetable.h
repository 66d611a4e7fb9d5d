// The LineTable: one comparison's data model as parallel arrays indexed by
// line number. File A holds lines 1..nA, file B nA+1..totalLines, pasted
// lines follow; 0 is "no line" and the head of the composite list.
//
// Growable arrays are reserved once per job in proportion to the files and
// committed page by page, so appending within the reservation never moves
// an array; a paste that needs more moves them to larger blocks.
#pragma once

#include "engine/linenumber.h"

#include <cstdint>

// Bytes with a meaning of their own in a file's text.
constexpr char endMarker = 0x1A;      // ends a file's text; belongs to no line
constexpr char lineFeed = 0x0A;       // ends a line and belongs to it
constexpr char carriageReturn = 0x0D; // never compared
// A failure text joins a short phrase and a path of up to PATH_MAX bytes, so
// the buffer holds both whole.
constexpr uint32_t messageBufferSize = 512 + 4096;

extern const char** lineText;    // first byte of each line, in place
// Hash of each line; after buildHashChains, the number of the
// first line equal to it instead (its equality class). Inside a job only.
extern uint32_t* lineHash;
extern LineNumber* lineLink;        // partner in the other file, 0 = unmatched
extern LineNumber* hashBucket;      // open-addressing table; matching only
extern LineNumber* nextLine;       // composite successor, 0 = none
extern LineNumber* prevLine;       // composite predecessor, 0 = none
extern uint16_t* lineColour;     // foreground slot: 0..3 matched, 4 unmatched
extern uint16_t* lineBackground; // background slot: 5 A, 6 B, 7 placed in common
extern int16_t* lineMark;        // 0 unmarked, -1 marked

extern LineNumber lineCount[3]; // file A, file B, composite
extern LineNumber totalLines;
extern LineNumber nextFreeLine;
extern int32_t maxLineWidth;
extern uint32_t compositeBytes;
extern LineNumber markedCount;
extern char* fileBuffer;       // file A, marker, file B, marker
extern const char* fileBStart; // file B's first byte in fileBuffer
extern uint32_t fileBufferBytes; // both texts with their markers
// Entries every growable array has room for: lineText, nextLine, prevLine,
// lineColour, lineBackground and lineMark. lineText is reserved before the
// lines are counted, for as many as the texts could hold (lineTextCapacity,
// never less than lineCapacity), the others for the lines there are.
extern LineNumber lineCapacity;
extern LineNumber lineTextCapacity;

// The failure text of a job, which the window shows with the job's answer.
extern char messageBuffer[messageBufferSize];

// Block sizes of the arrays at their largest, maxLines entries.
constexpr uint32_t pointerBlockSize = maxLines * sizeof(const char*);
constexpr uint32_t wordBlockSize = maxLines * sizeof(LineNumber);
constexpr uint32_t halfBlockSize = maxLines * 2;
static_assert(uint64_t(maxLines) * sizeof(const char*) <= UINT32_MAX);

// Bytes of the file line at text: up to and including its LF, or up to but
// not including the 0x1A that ends its file's text.
uint32_t scannedLineLength(const char* text);
// Bytes of the pasted line at text: up to and including its LF, or up to the
// NUL that ends its paste's text. A pasted text comes from a C string, so it
// holds no NUL, while any other byte, 0x1A too, is kept as it was pasted.
uint32_t pastedLineLength(const char* text);
// The bytes of line n, of a file or pasted; every reader of line text goes
// by it. Inline: matching asks it for every line that shares a hash.
inline uint32_t lineLength(LineNumber n)
{
    // The lines of each file lie back to back, so all but a file's last end
    // where the next begins.
    if (n < totalLines && n != lineCount[0])
        return uint32_t(lineText[n + 1] - lineText[n]);
    return n > totalLines ? pastedLineLength(lineText[n]) : scannedLineLength(lineText[n]);
}

// Entries a growable array is reserved for when it must hold at least
// entries: whole pages of every array, at most maxLines.
LineNumber capacityFor(uint64_t entries);

// The allocations return nullptr or false when the host refuses; the caller
// tells the user what could not be done.
// Obtains size committed bytes.
void* allocCommitted(uint32_t size);
// Reserves capacity bytes and commits the pages up to and including the one
// holding offset used.
void* allocReserved(uint32_t capacity, uint32_t used);
// Decommits from the page after the one holding offset used to capacity.
void decommitTail(void* block, uint32_t used, uint32_t capacity);
// Commits the bytes from offset from to offset to.
bool commitRange(void* block, uint32_t from, uint32_t to);
// Commits the first size bytes of a block obtained with allocCommitted again
// after a decommit.
bool commitAgain(void* block, uint32_t size);
// Makes the entries below entries (at most maxLines) writable in every
// growable array, moving the arrays to larger blocks when they are reserved
// for fewer; entries below nextFreeLine keep their values. False when the
// memory cannot be had, with the arrays as they were.
bool roomForLines(LineNumber entries);
// Brings in the committed pages under the first bytes of a block in one go,
// for an array the job is about to write whole: page by page, first writes
// would cost far more.
void populatePages(void* block, uint32_t bytes);
// Gives a whole block back and clears the pointer; a null block is skipped.
template <typename T> void releaseBlock(T*& block);
void releaseMemory(void* block);
template <typename T> void releaseBlock(T*& block)
{
    releaseMemory(const_cast<void*>(static_cast<const void*>(block)));
    block = nullptr;
}
