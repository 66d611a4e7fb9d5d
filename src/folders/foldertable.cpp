// The folder table's storage and the settling of states. Rows and paths are
// kept in chunks that are committed when first needed and stay where they
// are, so rows handed to readers never move. States travel upwards: a row
// that differs marks every folder above it CHANGED at once, and a folder on
// both sides counts its unsettled rows (plus one while the walker lists it),
// settling as SAME or CHANGED when the count reaches zero, whichever thread
// brings it there.
#include "folders/foldertable.h"

#include <cstring>
#include <new>

namespace {

constexpr ULONG chunkFlags = PAG_COMMIT | PAG_READ | PAG_WRITE;

// Marks folder and every folder above it CHANGED. Stops at one already
// marked: whoever marked it goes on upwards, and no folder above settles
// before the row that started the marking has dropped out of it.
void markChanged(FolderComparison* comparison, uint32_t folder)
{
    while (folder != noRow) {
        FolderRow* row = folderRow(comparison, folder);
        uint8_t expected = STATE_PENDING;
        if (!row->state.compare_exchange_strong(expected, STATE_CHANGED, std::memory_order_acq_rel) &&
            expected == STATE_CHANGED)
            return;
        folder = row->parent;
    }
}

// One settled row less in folder; a folder whose count reaches zero is
// settled, and is one settled row less in the folder above it.
void dropUnsettled(FolderComparison* comparison, uint32_t folder)
{
    while (folder != noRow) {
        FolderRow* row = folderRow(comparison, folder);
        if (row->unsettled.fetch_sub(1, std::memory_order_acq_rel) != 1)
            return;
        uint8_t expected = STATE_PENDING;
        row->state.compare_exchange_strong(expected, STATE_SAME, std::memory_order_acq_rel);
        folder = row->parent;
    }
}

// Room for length + 1 bytes of path, or null when the table is full.
char* takeNameRoom(FolderComparison* comparison, uint32_t length)
{
    if (comparison->nameChunks == 0 || nameChunkSize - comparison->nameUsed < length + 1) {
        if (comparison->nameChunks == maxNameChunks)
            return nullptr;
        PVOID chunk = nullptr;
        if (DosAllocMem(&chunk, nameChunkSize, chunkFlags) != NO_ERROR)
            return nullptr;
        comparison->nameChunk[comparison->nameChunks++] = static_cast<char*>(chunk);
        comparison->nameUsed = 0;
    }
    char* room = comparison->nameChunk[comparison->nameChunks - 1] + comparison->nameUsed;
    comparison->nameUsed += length + 1;
    return room;
}

} // namespace

APIRET createFolderComparison(FolderComparison** comparison, const char* folderA, const char* folderB,
                              ULONG options, uint32_t comparers)
{
    *comparison = nullptr;
    if (std::strlen(folderA) >= PATH_MAX || std::strlen(folderB) >= PATH_MAX)
        return ERROR_BUFFER_OVERFLOW;
    auto* made = new (std::nothrow) FolderComparison();
    if (!made)
        return ERROR_NOT_ENOUGH_MEMORY;
    std::strcpy(made->root[0], folderA);
    std::strcpy(made->root[1], folderB);
    made->options = options;
    made->comparers = comparers;
    *comparison = made;
    return NO_ERROR;
}

void freeFolderComparison(FolderComparison* comparison)
{
    if (!comparison)
        return;
    for (FolderRow* chunk : comparison->rowChunk)
        if (chunk)
            DosFreeMem(chunk);
    for (uint32_t i = 0; i < comparison->nameChunks; ++i)
        DosFreeMem(comparison->nameChunk[i]);
    delete comparison;
}

void folderNoticeSeen(FolderComparison* comparison)
{
    comparison->noticePending.store(false);
}

uint32_t folderDifferences(const FolderComparison* comparison)
{
    uint32_t differences = 0;
    for (int state = STATE_CHANGED; state < STATE_COUNT; ++state)
        differences += comparison->stateCount[state].load();
    return differences;
}

const char* folderReasonText(int32_t reason)
{
    switch (reason) {
    case REASON_NOT_REGULAR:
        return "not a regular file";
    case REASON_LOOP:
        return "a folder inside itself";
    default:
        return std::strerror(reason);
    }
}

uint32_t appendRow(FolderComparison* comparison, const char* path, uint32_t length, uint32_t parent,
                   FolderState state, const FolderSide sides[2], bool toCompare, bool entering)
{
    const uint32_t index = comparison->rowsAppended;
    const uint32_t chunk = index >> rowChunkBits;
    if (chunk == maxRowChunks)
        return noRow;
    if (!comparison->rowChunk[chunk]) {
        PVOID block = nullptr;
        if (DosAllocMem(&block, rowsPerChunk * sizeof(FolderRow), chunkFlags) != NO_ERROR)
            return noRow;
        comparison->rowChunk[chunk] = static_cast<FolderRow*>(block);
    }
    char* name = takeNameRoom(comparison, length);
    if (!name)
        return noRow;
    std::memcpy(name, path, length);
    name[length] = '\0';

    FolderRow* row = new (folderRow(comparison, index)) FolderRow;
    const char* slash = static_cast<const char*>(memrchr(path, '/', length));
    row->path = name;
    row->parent = parent;
    row->nameOffset = uint16_t(slash ? slash + 1 - path : 0);
    row->depth = parent == noRow ? 0 : uint16_t(folderRow(comparison, parent)->depth + 1);
    row->side[0] = sides[0];
    row->side[1] = sides[1];
    row->toCompare = toCompare;
    row->state.store(state, std::memory_order_relaxed);
    // A folder being listed waits for the walker's finishFolderRow.
    const bool listed = state == STATE_PENDING && !toCompare;
    row->unsettled.store(listed ? 1 : 0, std::memory_order_relaxed);
    row->end.store(entering ? 0 : index + 1, std::memory_order_relaxed);
    comparison->rowsAppended = index + 1;

    if (state == STATE_PENDING) {
        if (parent != noRow)
            folderRow(comparison, parent)->unsettled.fetch_add(1, std::memory_order_relaxed);
        if (toCompare)
            comparison->filesToCompare.fetch_add(1, std::memory_order_relaxed);
    } else {
        comparison->stateCount[state].fetch_add(1, std::memory_order_relaxed);
        if (state != STATE_SAME)
            markChanged(comparison, parent);
    }
    return index;
}

void publishRows(FolderComparison* comparison)
{
    {
        // Under the lock, so that a comparing thread that found no row and
        // is about to wait cannot miss the news.
        std::lock_guard<std::mutex> hold(comparison->claimLock);
        comparison->rowCount.store(comparison->rowsAppended, std::memory_order_release);
    }
    comparison->claimWake.notify_all();
}

void settleRow(FolderComparison* comparison, uint32_t row, FolderState state)
{
    FolderRow* settled = folderRow(comparison, row);
    settled->state.store(state, std::memory_order_release);
    comparison->stateCount[state].fetch_add(1, std::memory_order_relaxed);
    if (state != STATE_SAME)
        markChanged(comparison, settled->parent);
    dropUnsettled(comparison, settled->parent);
}

void finishFolderRow(FolderComparison* comparison, uint32_t row, bool listed)
{
    FolderRow* folder = folderRow(comparison, row);
    folder->end.store(comparison->rowsAppended, std::memory_order_release);
    if (listed)
        dropUnsettled(comparison, row);
}

void announceRows(FolderComparison* comparison)
{
    if (comparison->notify && !comparison->noticePending.exchange(true))
        comparison->notify(comparison, NOTICE_ROWS);
}
