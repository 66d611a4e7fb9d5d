// File loading: the first phase of a RELOAD job. Both files are opened and
// measured before either is read, then read back to back into one block,
// each ended by a 0x1A marker so that splitting needs no lengths. Every
// failure leaves one text in messageBuffer and closes what was opened.
#include "engine/loading.h"

#include "engine/linetable.h"
#include "engine/worker.h"

#include <cstdio>
#include <cstring>

char* pathA;
char* pathB;
uint32_t maxPathLength;

constexpr char endMarker = 0x1A;

static void setMessage(const char* phrase, const char* path)
{
    std::snprintf(messageBuffer, sizeof messageBuffer, "%s%s", phrase, path);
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
        setMessage("failed to open ", pathB);
        return 0;
    }
    std::memcpy(pathB + lengthB, baseName, lengthBase + 1);
    return 1;
}

uint32_t openAndMeasure(const char* path, HFILE* handle)
{
    ULONG action = 0;
    if (DosOpen(path, handle, &action, 0, FILE_NORMAL, OPEN_ACTION_OPEN_IF_EXISTS,
                OPEN_SHARE_DENYWRITE | OPEN_ACCESS_READONLY, nullptr) != NO_ERROR) {
        setMessage("failed to open ", path);
        return 0;
    }
    FILESTATUS3 status;
    if (DosQueryFileInfo(*handle, FIL_STANDARD, &status, sizeof status) != NO_ERROR) {
        setMessage("failed to get information for ", path);
        DosClose(*handle);
        return 0;
    }
    if (status.cbFile == 0) {
        setMessage(path, " is zero length");
        DosClose(*handle);
        return 0;
    }
    return status.cbFile;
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
    if (destination[*size - 1] != endMarker) {
        destination[*size] = endMarker;
        *size += 1;
    }
    return 1;
}

int loadFiles()
{
    if (!completePathB())
        return JOB_FAILED;
    HFILE fileA = 0;
    HFILE fileB = 0;
    uint32_t sizeA = openAndMeasure(pathA, &fileA);
    if (sizeA == 0)
        return JOB_FAILED;
    uint32_t sizeB = openAndMeasure(pathB, &fileB);
    if (sizeB == 0) {
        DosClose(fileA);
        return JOB_FAILED;
    }
    compositeBytes = sizeA + sizeB;
    // Both texts and their two markers must fit one block of 32-bit size.
    uint64_t bufferSize = uint64_t(sizeA) + sizeB + 2;
    void* block = nullptr;
    if (bufferSize > UINT32_MAX || DosAllocMem(&block, ULONG(bufferSize), PAG_COMMIT | PAG_WRITE) != NO_ERROR) {
        setMessage("can't allocate memory for files", "");
        DosClose(fileA);
        DosClose(fileB);
        return JOB_FAILED;
    }
    fileBuffer = static_cast<char*>(block);
    if (!readWhole(fileA, fileBuffer, &sizeA)) {
        appendPath(pathA);
        DosClose(fileB);
        return JOB_FAILED;
    }
    if (jobCancelled(AFTER_READING_A)) {
        DosClose(fileB);
        return JOB_CANCELLED;
    }
    fileBStart = fileBuffer + sizeA;
    if (!readWhole(fileB, fileBuffer + sizeA, &sizeB)) {
        appendPath(pathB);
        return JOB_FAILED;
    }
    if (jobCancelled(AFTER_READING_B))
        return JOB_CANCELLED;
    return JOB_DONE;
}
