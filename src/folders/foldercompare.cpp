// The threads of a folder comparison. Comparing threads claim rows one at
// a time through a shared counter (the table itself is the queue: rows
// without toCompare are passed over), and wait while the walker has not
// published the row they claimed. Base-service threads take one number as
// their argument, so a running comparison is found through a small table
// of slots.
#include "folders/foldercompare.h"

#include "folders/filecontents.h"
#include "folders/folderwalk.h"
#include "host/base/syscalls.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

constexpr uint32_t maxSlots = 16;
constexpr uint32_t maxComparers = 8;
// The walk goes down as deep as paths go, one frame a level.
constexpr ULONG walkerStackSize = 4 * 1024 * 1024;
constexpr ULONG comparerStackSize = 64 * 1024;

std::mutex slotsLock;
FolderComparison* slots[maxSlots];

uint32_t takeSlot(FolderComparison* comparison)
{
    std::lock_guard<std::mutex> hold(slotsLock);
    for (uint32_t slot = 0; slot < maxSlots; ++slot) {
        if (!slots[slot]) {
            slots[slot] = comparison;
            return slot;
        }
    }
    return maxSlots;
}

void releaseSlot(uint32_t slot)
{
    std::lock_guard<std::mutex> hold(slotsLock);
    slots[slot] = nullptr;
}

FolderComparison* slotComparison(ULONG slot)
{
    std::lock_guard<std::mutex> hold(slotsLock);
    return slots[slot];
}

// Wakes every comparing thread that waits for rows.
void wakeComparers(FolderComparison* comparison)
{
    { std::lock_guard<std::mutex> hold(comparison->claimLock); }
    comparison->claimWake.notify_all();
}

// Waits until row is published; false when it never will be.
bool waitForRow(FolderComparison* comparison, uint32_t row)
{
    if (row < comparison->rowCount.load(std::memory_order_acquire))
        return !comparison->cancelled.load(std::memory_order_relaxed);
    std::unique_lock<std::mutex> hold(comparison->claimLock);
    comparison->claimWake.wait(hold, [&] {
        return row < comparison->rowCount.load(std::memory_order_acquire) || comparison->walkDone.load() ||
               comparison->cancelled.load();
    });
    return row < comparison->rowCount.load(std::memory_order_acquire) && !comparison->cancelled.load();
}

// What one comparing thread keeps: its blocks, and the two folders whose
// files it opens. Rows are claimed in table order, so most rows it takes
// lie in the folder of the one before.
struct Comparer {
    ContentsBuffers buffers;
    uint32_t folder; // the row of the folder open, noRow for the top folders
    int fd[2];       // that folder on each side, -1 when it could not be opened
    int32_t reason[2];
    bool open;       // folder and fd hold a folder
};

void closeFolders(Comparer* comparer)
{
    for (int& fd : comparer->fd) {
        if (fd >= 0)
            sysClose(fd);
        fd = -1;
    }
    comparer->open = false;
}

// Opens the folder row (noRow: the top folders) on both sides, unless it is
// open already.
void openFolders(FolderComparison* comparison, Comparer* comparer, uint32_t folder)
{
    if (comparer->open && comparer->folder == folder)
        return;
    closeFolders(comparer);
    comparer->folder = folder;
    comparer->open = true;
    const char* relative = folder == noRow ? "" : folderRow(comparison, folder)->path;
    for (int side = 0; side < 2; ++side) {
        const char* root = comparison->root[side];
        const size_t rootLength = std::strlen(root);
        char path[PATH_MAX];
        comparer->reason[side] = 0;
        if (rootLength + 1 + std::strlen(relative) >= PATH_MAX) {
            comparer->reason[side] = ENAMETOOLONG;
            continue;
        }
        std::snprintf(path, sizeof path, "%s/%s", root, relative);
        comparer->fd[side] = sysOpen(path, O_PATH | O_DIRECTORY | O_CLOEXEC, 0);
        if (comparer->fd[side] < 0)
            comparer->reason[side] = errno;
    }
}

void compareRow(FolderComparison* comparison, uint32_t index, Comparer* comparer)
{
    FolderRow* row = folderRow(comparison, index);
    openFolders(comparison, comparer, row->parent);
    int32_t reasons[2] = {comparer->reason[0], comparer->reason[1]};
    uint64_t bytes = 0;
    ContentsVerdict verdict = CONTENTS_UNREADABLE;
    if (reasons[0] == 0 && reasons[1] == 0)
        verdict = compareContents(comparer->fd, row->path + row->nameOffset, &comparer->buffers,
                                  comparison->cancelled, row->side, reasons, &bytes);
    comparison->bytesCompared.fetch_add(bytes, std::memory_order_relaxed);
    if (verdict == CONTENTS_CANCELLED)
        return; // the row stays PENDING
    FolderState state = STATE_SAME;
    if (verdict == CONTENTS_DIFFER) {
        state = STATE_CHANGED;
    } else if (verdict == CONTENTS_UNREADABLE) {
        state = STATE_UNREADABLE;
        // Written before the state is, which readers load first (so are
        // the sizes and times compareContents measured).
        row->side[0].reason = reasons[0];
        row->side[1].reason = reasons[1];
    }
    settleRow(comparison, index, state);
    comparison->filesCompared.fetch_add(1, std::memory_order_relaxed);
    announceRows(comparison);
}

// Compares rows as they are claimed until there are none left or the
// comparison is cancelled.
void compareClaimedRows(FolderComparison* comparison)
{
    Comparer comparer{{}, noRow, {-1, -1}, {0, 0}, false};
    if (allocContentsBuffers(&comparer.buffers) != NO_ERROR)
        return; // the other threads take the rows
    for (;;) {
        const uint32_t index = comparison->nextClaim.fetch_add(1);
        if (!waitForRow(comparison, index))
            break;
        if (folderRow(comparison, index)->toCompare)
            compareRow(comparison, index, &comparer);
    }
    closeFolders(&comparer);
    freeContentsBuffers(&comparer.buffers);
}

void comparerThread(ULONG slot)
{
    compareClaimedRows(slotComparison(slot));
}

void runnerThread(ULONG slot)
{
    runFolderComparison(slotComparison(slot));
}

} // namespace

uint32_t defaultComparers()
{
    const long processors = sysconf(_SC_NPROCESSORS_ONLN);
    return processors <= 1 ? 0 : processors > long(maxComparers) ? maxComparers : uint32_t(processors - 1);
}

FolderResult runFolderComparison(FolderComparison* comparison)
{
    comparison->result.store(FOLDERS_RUNNING);
    const uint32_t slot = takeSlot(comparison);
    TID threads[maxComparers];
    uint32_t started = 0;
    // Without a slot the walker compares alone once it has walked.
    const uint32_t wanted = slot == maxSlots ? 0 : std::min(comparison->comparers, maxComparers);
    while (started < wanted &&
           DosCreateThread(&threads[started], comparerThread, slot, 0, comparerStackSize) == NO_ERROR)
        ++started;

    FolderResult result = walkFolders(comparison);
    comparison->walkDone.store(true);
    publishRows(comparison);
    if (result == FOLDERS_DONE)
        compareClaimedRows(comparison);
    else
        cancelFolderComparison(comparison);
    for (uint32_t i = 0; i < started; ++i)
        DosWaitThread(&threads[i], DCWW_WAIT);
    if (slot != maxSlots)
        releaseSlot(slot);

    if (result == FOLDERS_DONE && comparison->cancelled.load())
        result = FOLDERS_CANCELLED;
    comparison->result.store(result);
    if (comparison->notify)
        comparison->notify(comparison, NOTICE_FINISHED);
    return result;
}

APIRET startFolderComparison(FolderComparison* comparison)
{
    const uint32_t slot = takeSlot(comparison);
    if (slot == maxSlots)
        return EAGAIN;
    comparison->threadSlot = slot;
    comparison->result.store(FOLDERS_RUNNING);
    const APIRET rc = DosCreateThread(&comparison->runner, runnerThread, slot, 0, walkerStackSize);
    if (rc != NO_ERROR) {
        releaseSlot(slot);
        comparison->runner = 0;
    }
    return rc;
}

void cancelFolderComparison(FolderComparison* comparison)
{
    comparison->cancelled.store(true);
    wakeComparers(comparison);
}

FolderResult waitFolderComparison(FolderComparison* comparison)
{
    if (comparison->runner != 0) {
        DosWaitThread(&comparison->runner, DCWW_WAIT);
        comparison->runner = 0;
        releaseSlot(comparison->threadSlot);
    }
    return comparison->result.load();
}
