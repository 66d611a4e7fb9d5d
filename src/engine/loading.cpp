// File loading: the first phase of a RELOAD job. Both files are opened and
// measured before either is read, then read back to back into one block,
// each ended by a 0x1A marker so that splitting needs no lengths. An input
// whose size is not known beforehand (a pipe, a device, a file whose size
// reads 0) is read to its end while it is measured, and copied into the
// block. Every failure leaves one text in messageBuffer and closes what was
// opened.
// The paths belong to the UI too: the job takes them under a lock and then
// opens and names the files by copies of its own.
#include "engine/loading.h"

#include "engine/jobhelper.h"
#include "engine/linetable.h"
#include "engine/streams.h"
#include "engine/worker.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <mutex>

char* pathA;
char* pathB;
uint32_t maxPathLength;

HOSTFILEID readIdentity[2];

// Guards pathA and pathB between the UI, which sets and shows them, and a
// job, which completes pathB and then works on copies of its own.
static std::mutex pathLock;
static char jobPathA[PATH_MAX];
static char jobPathB[PATH_MAX];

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

int readWhole(HFILE handle, char* destination, uint32_t* size, const char* path, char* message)
{
    ULONG actual = 0;
    APIRET rc = DosRead(handle, destination, *size, &actual);
    DosClose(handle);
    // A file that shrank since it was measured must not leave unread bytes
    // in the text, so a short count is a failed read.
    if (rc != NO_ERROR || actual != *size) {
        std::snprintf(message, messageBufferSize, "error in reading %s: %s", path,
                      rc != NO_ERROR ? std::strerror(int(rc)) : "it shrank while it was read");
        return 0;
    }
    addEndMarker(destination, size);
    return 1;
}

void addEndMarker(char* text, uint32_t* size)
{
    if (*size == 0 || text[*size - 1] != endMarker) {
        text[*size] = endMarker;
        *size += 1;
    }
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

namespace {

// One input, opened and measured: a regular file still to be read in one
// request, or a text already in the input's stream buffer.
struct Input {
    HFILE handle;   // open while the file waits for its read
    uint32_t size;  // its bytes
    bool inStream;  // the text is in streamText(file)
    HOSTFILEID identity; // of a file read by name, taken before its read
};

// Opens and measures file's input at path; an input of unknown size is
// read here. A text kept from a pipe is used again instead of the name.
JobResult openInput(int file, const char* path, Input* input)
{
    input->inStream = true;
    input->identity = HOSTFILEID{};
    if (keptText(file, path)) {
        input->size = streamSize(file);
        return JOB_DONE;
    }
    releaseStream(file, true);
    if (!openAndMeasure(path, &input->handle, &input->size))
        return JOB_FAILED;
    ULONG type = HANDTYPE_FILE;
    ULONG attributes = 0;
    if (DosQueryHType(input->handle, &type, &attributes) != NO_ERROR) {
        setMessage("failed to get information for ", path);
        DosClose(input->handle);
        return JOB_FAILED;
    }
    // Taken before the read, so that a change made while the file is read
    // shows as a change afterwards.
    if (type == HANDTYPE_FILE && hostQueryFileId(input->handle, &input->identity) != NO_ERROR)
        input->identity = HOSTFILEID{};
    if (type == HANDTYPE_FILE && input->size > 0) {
        input->inStream = false;
        return JOB_DONE;
    }
    // Only what cannot be read again is kept: a file is read anew each time.
    return readToEnd(file, input->handle, path, type != HANDTYPE_FILE, &input->size);
}

void closeInput(const Input& input)
{
    if (!input.inStream)
        DosClose(input.handle);
}

// Puts file's text at destination with its end marker; size grows by it.
// A failure text goes to message.
int fillInput(int file, const Input& input, char* destination, uint32_t* size, const char* path, char* message)
{
    if (!input.inStream)
        return readWhole(input.handle, destination, size, path, message);
    if (*size > 0)
        std::memcpy(destination, streamText(file), *size);
    releaseStream(file, false);
    addEndMarker(destination, size);
    return 1;
}

// File B's read, which runs on the helper thread while the worker reads
// file A once the files are large; its failure text waits in a buffer of
// its own, as file A's comes first.
struct ReadB {
    Input input;
    char* destination;
    uint32_t size; // measured, then with its marker
    int done;
    char message[messageBufferSize];
};
ReadB readB;

void readFileB()
{
    readB.done = fillInput(1, readB.input, readB.destination, &readB.size, jobPathB, readB.message);
}

} // namespace

JobResult loadFiles()
{
    if (!takePaths())
        return JOB_FAILED;
    Input inputA{};
    Input inputB{};
    const JobResult openedA = openInput(0, jobPathA, &inputA);
    if (openedA != JOB_DONE)
        return openedA;
    const JobResult openedB = openInput(1, jobPathB, &inputB);
    if (openedB != JOB_DONE) {
        closeInput(inputA);
        return openedB;
    }
    uint32_t sizeA = inputA.size;
    uint32_t sizeB = inputB.size;
    // The results before stay whole until both files are open: a name that
    // cannot be opened leaves the window what it showed.
    releaseByLevel(RELOAD);
    readIdentity[0] = inputA.identity;
    readIdentity[1] = inputB.identity;
    compositeBytes = sizeA + sizeB;
    // Both texts and their two markers must fit one block of 32-bit size.
    uint64_t bufferSize = uint64_t(sizeA) + sizeB + 2;
    void* block = nullptr;
    if (bufferSize > UINT32_MAX || DosAllocMem(&block, ULONG(bufferSize), PAG_COMMIT | PAG_WRITE) != NO_ERROR) {
        closeInput(inputA);
        closeInput(inputB);
        return noMemoryToCompare();
    }
    fileBuffer = static_cast<char*>(block);
    // The reads write it whole.
    const PageRange buffer[] = {{fileBuffer, uint32_t(bufferSize)}};
    populateHalves(halvesFor(bufferSize), buffer, 1);
    // File B follows file A and its marker. Read beside file A, it goes one
    // byte past file A's size, as A's text may end with a marker of its own
    // (then it moves back by that byte).
    readB.input = inputB;
    readB.size = sizeB;
    readB.destination = fileBuffer + sizeA + 1;
    const bool helped = twoReadsFor(bufferSize) && startHelper(&readFileB);
    const int readA = fillInput(0, inputA, fileBuffer, &sizeA, jobPathA, messageBuffer);
    if (helped)
        joinHelper();
    // The same outcome as one after the other: file A's failure first.
    if (!readA || jobCancelled(AFTER_READING_A)) {
        if (!helped)
            closeInput(inputB);
        return readA ? JOB_CANCELLED : JOB_FAILED;
    }
    fileBStart = fileBuffer + sizeA;
    if (!helped) {
        readB.destination = fileBuffer + sizeA;
        readFileB();
    } else if (readB.done && readB.destination != fileBStart) {
        std::memmove(fileBuffer + sizeA, readB.destination, readB.size);
    }
    if (!readB.done) {
        std::memcpy(messageBuffer, readB.message, sizeof messageBuffer);
        return JOB_FAILED;
    }
    fileBufferBytes = sizeA + readB.size;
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
