// Block-by-block comparison of two files. Files are opened without
// blocking, so that a FIFO put in a file's place after it was measured is
// read as empty rather than waited on. A read fills its block unless the
// file ends, so two equal files reach their ends in the same block.
#include "folders/filecontents.h"

#include "host/base/syscalls.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace {

constexpr int openFlags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

// Reads up to count bytes. A regular file gives fewer than asked only at
// its end, so a short count ends the file without another call to find
// the end (which would be one more system call per file, most files
// being shorter than a block). Returns the count, or -1 with errno set.
ssize_t readBlock(int fd, char* block, size_t count)
{
    for (;;) {
        const ssize_t got = sysRead(fd, block, count);
        if (got >= 0 || errno != EINTR)
            return got;
    }
}

ContentsVerdict compareOpen(const int fds[2], ContentsBuffers* buffers, const std::atomic<bool>& cancelled,
                            int32_t reasons[2], uint64_t* bytesRead)
{
    for (;;) {
        if (cancelled.load(std::memory_order_relaxed))
            return CONTENTS_CANCELLED;
        ssize_t got[2];
        for (int side = 0; side < 2; ++side) {
            got[side] = readBlock(fds[side], buffers->block[side], contentsBlockSize);
            if (got[side] < 0) {
                reasons[side] = errno;
                return CONTENTS_UNREADABLE;
            }
            *bytesRead += uint64_t(got[side]);
        }
        if (got[0] != got[1] || std::memcmp(buffers->block[0], buffers->block[1], size_t(got[0])) != 0)
            return CONTENTS_DIFFER;
        if (got[0] < ssize_t(contentsBlockSize))
            return CONTENTS_SAME;
    }
}

// Measures an open file into side; false (with the reason) when it cannot
// be measured or is not a regular file.
bool measureOpen(int fd, FolderSide* side, struct stat* status, int32_t* reason)
{
    if (sysFstat(fd, status) != 0) {
        *reason = errno;
        return false;
    }
    if (!S_ISREG(status->st_mode)) {
        *reason = REASON_NOT_REGULAR;
        return false;
    }
    side->size = status->st_size;
    side->modified = nanosecondsOf(status->st_mtim);
    return true;
}

ContentsVerdict compareMeasured(const int fds[2], ContentsBuffers* buffers, const std::atomic<bool>& cancelled,
                                FolderSide sides[2], int32_t reasons[2], uint64_t* bytesRead)
{
    struct stat status[2];
    bool measured = true;
    for (int side = 0; side < 2; ++side)
        measured &= measureOpen(fds[side], &sides[side], &status[side], &reasons[side]);
    if (!measured)
        return CONTENTS_UNREADABLE;
    if (sides[0].size != sides[1].size)
        return CONTENTS_DIFFER;
    if (sides[0].size == 0 || (status[0].st_dev == status[1].st_dev && status[0].st_ino == status[1].st_ino))
        return CONTENTS_SAME;
    return compareOpen(fds, buffers, cancelled, reasons, bytesRead);
}

} // namespace

APIRET allocContentsBuffers(ContentsBuffers* buffers)
{
    PVOID both = nullptr;
    const APIRET rc = DosAllocMem(&both, 2 * contentsBlockSize, PAG_COMMIT | PAG_READ | PAG_WRITE);
    if (rc != NO_ERROR)
        return rc;
    buffers->block[0] = static_cast<char*>(both);
    buffers->block[1] = buffers->block[0] + contentsBlockSize;
    return NO_ERROR;
}

void freeContentsBuffers(ContentsBuffers* buffers)
{
    if (buffers->block[0])
        DosFreeMem(buffers->block[0]);
    buffers->block[0] = buffers->block[1] = nullptr;
}

ContentsVerdict compareContents(const int folders[2], const char* name, ContentsBuffers* buffers,
                                const std::atomic<bool>& cancelled, FolderSide sides[2], int32_t reasons[2],
                                uint64_t* bytesRead)
{
    reasons[0] = reasons[1] = 0;
    int fds[2];
    for (int side = 0; side < 2; ++side) {
        fds[side] = sysOpenat(folders[side], name, openFlags, 0);
        if (fds[side] < 0)
            reasons[side] = errno;
    }
    ContentsVerdict verdict = CONTENTS_UNREADABLE;
    if (fds[0] >= 0 && fds[1] >= 0)
        verdict = compareMeasured(fds, buffers, cancelled, sides, reasons, bytesRead);
    for (int fd : fds)
        if (fd >= 0)
            sysClose(fd);
    return verdict;
}
