// File loading: the first phase of a RELOAD job. Both files are opened and
// measured before either is read, then read back to back into one block,
// each ended by a 0x1A marker so that splitting needs no lengths. Every
// failure leaves one text in messageBuffer and closes what was opened.
// The paths belong to the UI too: the job takes them under a lock and then
// opens and names the files by copies of its own.
#include "engine/loading.h"

#include "engine/linetable.h"
#include "engine/worker.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <mutex>

char* pathA;
char* pathB;
uint32_t maxPathLength;

// Guards pathA and pathB between the UI, which sets and shows them, and a
// job, which completes pathB and then works on copies of its own.
static std::mutex pathLock;
static char jobPathA[PATH_MAX];
static char jobPathB[PATH_MAX];

// The memory service backs a block of whole huge pages with huge pages where
// it can, and the first touch of a small page costs about a tenth of what
// clearing a huge one does. The reads write every byte of the buffer, so
// from this size on it is requested in whole huge pages. What the texts
// leave of the last one is given back only on request (releaseSpareBufferPages).
constexpr uint64_t hugeBufferFrom = 256 * 1024;

static uint64_t bufferBlockSize; // bytes requested for fileBuffer

static uint64_t bufferRequest(uint64_t size)
{
    if (size < hugeBufferFrom)
        return size;
    const uint64_t whole = (size + hugePageSize - 1) / hugePageSize * hugePageSize;
    return whole <= UINT32_MAX ? whole : size;
}

static void setMessage(const char* phrase, const char* path)
{
    std::snprintf(messageBuffer, sizeof messageBuffer, "%s%s", phrase, path);
}

// "failed to open PATH: reason", the reason in the system's words.
static void setOpenFailure(const char* path, APIRET rc)
{
    std::snprintf(messageBuffer, sizeof messageBuffer, "failed to open %s: %s", path, std::strerror(int(rc)));
}

static void appendPath(const char* path)
{
    size_t used = std::strlen(messageBuffer);
    std::snprintf(messageBuffer + used, sizeof messageBuffer - used, "%s", path);
}

int completePathB()
{
    size_t lengthB = std::strlen(pathB);
    if (lengthB == 0 || pathB[lengthB - 1] != '/')
        return 1;
    const char* slash = std::strrchr(pathA, '/');
    const char* baseName = slash != nullptr ? slash + 1 : pathA;
    size_t lengthBase = std::strlen(baseName);
    if (lengthB + lengthBase + 1 > maxPathLength) {
        // The completed name would not fit; report the path as it stands.
        setOpenFailure(pathB, ENAMETOOLONG);
        return 0;
    }
    std::memcpy(pathB + lengthB, baseName, lengthBase + 1);
    return 1;
}

int openAndMeasure(const char* path, HFILE* handle, uint32_t* size)
{
    ULONG action = 0;
    const APIRET opened = DosOpen(path, handle, &action, 0, FILE_NORMAL, OPEN_ACTION_OPEN_IF_EXISTS,
                                  OPEN_SHARE_DENYWRITE | OPEN_ACCESS_READONLY, nullptr);
    if (opened != NO_ERROR) {
        setOpenFailure(path, opened);
        return 0;
    }
    FILESTATUS3 status;
    const APIRET queried = DosQueryFileInfo(*handle, FIL_STANDARD, &status, sizeof status);
    if (queried != NO_ERROR) {
        // The size is a 32-bit number: a larger file is named as such.
        if (queried == EOVERFLOW)
            std::snprintf(messageBuffer, sizeof messageBuffer, "%s is larger than 4 GiB", path);
        else
            setMessage("failed to get information for ", path);
        DosClose(*handle);
        return 0;
    }
    // An empty file is a file without lines: a new file compared with
    // nothing, say, which is what a version-control tool passes.
    *size = status.cbFile;
    return 1;
}

int readWhole(HFILE handle, char* destination, uint32_t* size)
{
    ULONG actual = 0;
    APIRET rc = DosRead(handle, destination, *size, &actual);
    DosClose(handle);
    // A file that shrank since it was measured must not leave unread bytes
    // in the text, so a short count is a failed read.
    if (rc != NO_ERROR || actual != *size) {
        setMessage("error in reading ", "");
        return 0;
    }
    if (*size == 0 || destination[*size - 1] != endMarker) {
        destination[*size] = endMarker;
        *size += 1;
    }
    return 1;
}

void lockPaths()
{
    pathLock.lock();
}

void unlockPaths()
{
    pathLock.unlock();
}

// Completes pathB and copies both paths for the job, all under the lock, so
// that the UI may change the paths while the job runs. Returns 0 with the
// failure text in messageBuffer.
static int takePaths()
{
    lockPaths();
    int taken = completePathB();
    if (taken) {
        // A path holds at most maxPathLength (PATH_MAX) bytes with its zero,
        // so it fits its copy; one that does not is refused, never cut short.
        const size_t lengthA = std::strlen(pathA);
        const size_t lengthB = std::strlen(pathB);
        taken = lengthA < sizeof jobPathA && lengthB < sizeof jobPathB;
        if (taken) {
            std::memcpy(jobPathA, pathA, lengthA + 1);
            std::memcpy(jobPathB, pathB, lengthB + 1);
        } else {
            setOpenFailure(lengthA < sizeof jobPathA ? pathB : pathA, ENAMETOOLONG);
        }
    }
    unlockPaths();
    return taken;
}

JobResult loadFiles()
{
    if (!takePaths())
        return JOB_FAILED;
    HFILE fileA = 0;
    HFILE fileB = 0;
    uint32_t sizeA = 0;
    uint32_t sizeB = 0;
    if (!openAndMeasure(jobPathA, &fileA, &sizeA))
        return JOB_FAILED;
    if (!openAndMeasure(jobPathB, &fileB, &sizeB)) {
        DosClose(fileA);
        return JOB_FAILED;
    }
    // The results before stay whole until both files are open: a name that
    // cannot be opened leaves the window what it showed.
    releaseByLevel(RELOAD);
    compositeBytes = sizeA + sizeB;
    // Both texts and their two markers must fit one block of 32-bit size.
    uint64_t bufferSize = uint64_t(sizeA) + sizeB + 2;
    bufferBlockSize = bufferRequest(bufferSize);
    void* block = nullptr;
    if (bufferSize > UINT32_MAX || DosAllocMem(&block, ULONG(bufferBlockSize), PAG_COMMIT | PAG_WRITE) != NO_ERROR) {
        DosClose(fileA);
        DosClose(fileB);
        return noMemoryToCompare();
    }
    fileBuffer = static_cast<char*>(block);
    if (!readWhole(fileA, fileBuffer, &sizeA)) {
        appendPath(jobPathA);
        DosClose(fileB);
        return JOB_FAILED;
    }
    if (jobCancelled(AFTER_READING_A)) {
        DosClose(fileB);
        return JOB_CANCELLED;
    }
    fileBStart = fileBuffer + sizeA;
    if (!readWhole(fileB, fileBuffer + sizeA, &sizeB)) {
        appendPath(jobPathB);
        return JOB_FAILED;
    }
    fileBufferBytes = sizeA + sizeB;
    if (jobCancelled(AFTER_READING_B))
        return JOB_CANCELLED;
    return JOB_DONE;
}

JobResult noMemoryToCompare()
{
    setMessage("not enough memory to compare ", jobPathA);
    appendPath(" and ");
    appendPath(jobPathB);
    return JOB_FAILED;
}

void releaseSpareBufferPages()
{
    if (fileBuffer == nullptr)
        return;
    const uint64_t used = (uint64_t(fileBufferBytes) + pageSize - 1) / pageSize * pageSize;
    if (used < bufferBlockSize)
        DosSetMem(fileBuffer + used, ULONG(bufferBlockSize - used), PAG_DECOMMIT);
}
