// The folder table: the result of comparing two folder trees, one row per
// relative path found under either, in the order a list shows them (a
// folder's row, then what it holds; at each level folders first, then the
// rest, each group by name, byte for byte).
//
// The table grows while the comparison runs. One thread (the walker)
// appends rows and publishes them through rowCount; contents are compared
// on other threads, which settle a row's state later. Rows never move once
// appended (they live in fixed chunks), so a reader may keep using any row
// below the rowCount it loaded while the table goes on growing, and reads a
// row's state with an atomic load. A folder on both sides is PENDING until
// everything inside it is settled, CHANGED as soon as one row inside it is
// known to differ, and SAME once all of it agrees (a list shows such a
// folder as one row that opens to its contents).
#pragma once

#include "host/base/base.h"

#include <atomic>
#include <climits>
#include <condition_variable>
#include <cstdint>
#include <ctime>
#include <mutex>

enum FolderState : uint8_t {
    STATE_PENDING,      // not known yet: contents to compare, or a folder still being listed
    STATE_SAME,         // equal bytes; for a folder, everything in it agrees
    STATE_CHANGED,      // different bytes; for a folder, something in it differs
    STATE_ONLY_A,       // found under folder A only
    STATE_ONLY_B,       // found under folder B only
    STATE_KIND_DIFFERS, // a folder on one side, something else on the other
    STATE_UNREADABLE,   // could not be read on one side or both: see each side's reason
    STATE_COUNT
};

enum EntryKind : uint8_t {
    KIND_NONE,    // nothing of that name on this side
    KIND_FILE,    // a regular file, or a symbolic link that leads to one
    KIND_FOLDER,  // a folder, or a symbolic link that leads to one
    KIND_LINK,    // a symbolic link that leads nowhere (or back into a folder above it): its text counts
    KIND_OTHER,   // a FIFO, socket or device: never opened
    KIND_UNKNOWN, // listed but its status could not be had: see its reason
};

// Reasons of the comparison's own beside the errno values.
constexpr int32_t REASON_NOT_REGULAR = -1; // a FIFO, socket or device has no contents to compare
constexpr int32_t REASON_LOOP = -2;        // a folder inside itself (a bind mount), not entered

struct FolderSide {
    int64_t size;     // bytes of a file, or of a link's text; 0 for folders and the rest
    int64_t modified; // modification time, nanoseconds since 1970 (a followed link's target's)
    int32_t reason;   // why this side could not be read: errno or REASON_*; 0 when it could
    EntryKind kind;   // what this side holds under the path
    uint8_t viaLink;  // 1 when reached through a symbolic link
};

// A file system's time as FolderSide keeps it.
inline int64_t nanosecondsOf(const struct timespec& time)
{
    return int64_t(time.tv_sec) * 1000000000 + time.tv_nsec;
}

constexpr uint32_t noRow = UINT32_MAX;

struct FolderRow {
    const char* path;                // relative path, parts joined by '/', no '/' at either end
    uint32_t parent;                 // row of the folder that holds it; noRow at the top
    std::atomic<uint32_t> end;       // one past the last row inside it; 0 while a folder is being listed
    std::atomic<uint32_t> unsettled; // folder on both sides: rows inside not settled, +1 while listed
    std::atomic<uint8_t> state;      // a FolderState
    uint8_t toCompare;               // 1: two files of one size, whose bytes are still to be compared
    uint16_t depth;                  // 0 for rows at the top
    uint16_t nameOffset;             // where the last part of path starts
    FolderSide side[2];              // folder A's entry, folder B's; for two files, the sizes,
                                     // times and reasons are known once the state is not
                                     // PENDING (load the state first)
};

// Rows live in chunks of this many; chunks are never moved nor freed before
// the table is.
constexpr uint32_t rowChunkBits = 12;
constexpr uint32_t rowsPerChunk = 1u << rowChunkBits;
constexpr uint32_t maxRowChunks = 4096; // 16,777,216 rows
// Paths are packed into chunks of this size; a path is shorter than PATH_MAX.
constexpr uint32_t nameChunkSize = 1024 * 1024;
static_assert(nameChunkSize >= PATH_MAX);
constexpr uint32_t maxNameChunks = 16384;

// Option bits of a comparison.
constexpr ULONG FOLDERS_ALL = 0x0001; // also what .git, .hg and .svn folders hold

enum FolderResult : uint8_t { FOLDERS_RUNNING, FOLDERS_DONE, FOLDERS_CANCELLED, FOLDERS_FAILED };
enum FolderNotice : uint8_t {
    NOTICE_ROWS,    // rows were added or settled since folderNoticeSeen
    NOTICE_FINISHED // the comparison ended: see result
};
struct FolderComparison;
// Called on the comparison's threads. NOTICE_ROWS comes once until the
// receiver calls folderNoticeSeen, so posting one message per call keeps at
// most one in the queue; NOTICE_FINISHED comes once, last.
using FolderNotify = void (*)(FolderComparison* comparison, FolderNotice notice);

struct FolderComparison {
    char root[2][PATH_MAX];              // folder A and folder B as given
    ULONG options;                       // FOLDERS_* bits
    uint32_t comparers;                  // threads that compare contents beside the walker
    FolderNotify notify;                 // may be null
    void* context;                       // the receiver's own, untouched here
    std::atomic<uint32_t> rowCount;      // rows published so far
    uint32_t rowsAppended;               // rows the walker has appended, published or not
    std::atomic<bool> cancelled;         // stop at the next file or block
    std::atomic<bool> walkDone;          // every row is appended
    std::atomic<bool> noticePending;     // a NOTICE_ROWS not yet seen
    std::atomic<FolderResult> result;    // FOLDERS_RUNNING until it ends
    int32_t failure;                     // FOLDERS_FAILED: errno for the side that failed
    uint8_t failedSide;                  // FOLDERS_FAILED: 0 folder A, 1 folder B, 2 neither (memory)
    std::atomic<uint32_t> stateCount[STATE_COUNT]; // settled rows by state, folders on both sides left out
    std::atomic<uint32_t> filesToCompare;          // rows that were toCompare
    std::atomic<uint32_t> filesCompared;           // of those, settled
    std::atomic<uint64_t> bytesCompared;           // read on both sides together
    std::atomic<uint32_t> nextClaim;               // next row a comparing thread looks at
    std::mutex claimLock;                          // with claimWake: comparing threads wait for rows
    std::condition_variable claimWake;             // rows published, the walk done or cancelled
    FolderRow* rowChunk[maxRowChunks];
    char* nameChunk[maxNameChunks];
    uint32_t nameChunks;                 // chunks in use; the last one is filled
    uint32_t nameUsed;                   // bytes used of the last one
    uint32_t threadSlot;                 // its entry among running comparisons
    TID runner;                          // the thread of startFolderComparison, 0 for none
};

// Makes an empty comparison of folderA with folderB (ERROR_BUFFER_OVERFLOW
// when a name does not fit); comparers is how many threads compare contents
// beside the one that walks. Nothing runs yet; a comparison runs once.
APIRET createFolderComparison(FolderComparison** comparison, const char* folderA, const char* folderB,
                              ULONG options, uint32_t comparers);
// Frees a comparison that is not running (never started, or waited for).
void freeFolderComparison(FolderComparison* comparison);

inline FolderRow* folderRow(const FolderComparison* comparison, uint32_t row)
{
    return &comparison->rowChunk[row >> rowChunkBits][row & (rowsPerChunk - 1)];
}

// Re-arms NOTICE_ROWS; call it before reading what changed.
void folderNoticeSeen(FolderComparison* comparison);
// Rows settled with a difference, rows in total, by state, outside folders
// on both sides (what a summary counts).
uint32_t folderDifferences(const FolderComparison* comparison);
// The text of a side's reason: strerror's for an errno, a phrase of our own
// for REASON_*.
const char* folderReasonText(int32_t reason);

// What the walker uses to build the table (one thread only).
// Appends a row for path (relative, without a leading '/') under parent,
// taking state and sides as given; a row that is not final counts as
// unsettled in its parent until settleRow. entering: the walker lists what
// the row holds next, and ends it with finishFolderRow. Returns the new
// row, or noRow when the table or memory is full.
uint32_t appendRow(FolderComparison* comparison, const char* path, uint32_t length, uint32_t parent,
                   FolderState state, const FolderSide sides[2], bool toCompare, bool entering);
// Publishes the rows appended so far to readers and to comparing threads.
void publishRows(FolderComparison* comparison);
// A row's final state is known (any thread): it is counted, and the folders
// above it learn it; a folder whose last unsettled row this was is settled
// in turn.
void settleRow(FolderComparison* comparison, uint32_t row, FolderState state);
// The walker is done with a folder row: everything inside it is appended.
// listed: the row was appended PENDING as a folder on both sides, which
// now settles once the rows inside it have.
void finishFolderRow(FolderComparison* comparison, uint32_t row, bool listed);
// Calls the receiver's NOTICE_ROWS if it is armed.
void announceRows(FolderComparison* comparison);
