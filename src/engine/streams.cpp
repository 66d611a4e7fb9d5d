// Inputs read to their end. A read waits for the input in short slices, so
// that a pipe whose writer is slow, or a FIFO nobody writes yet, never
// stops the program from quitting; other requests wait until the input has
// ended, since what was taken from a pipe cannot be taken again. Lines are
// counted as they come, so an endless input of lines stops at the limit.
#include "engine/streams.h"

#include "engine/linenumber.h"
#include "engine/linetable.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>

namespace {

constexpr uint32_t firstCapacity = 64 * 1024;
// The largest buffer: whole pages below 4 GiB, as the sizes are 32-bit.
constexpr uint32_t largestCapacity = UINT32_MAX / pageSize * pageSize;
constexpr ULONG waitSlice = 100; // milliseconds between looks for a quit

struct Stream {
    char* text;        // the buffer, null when there is none
    uint32_t size;     // bytes read
    uint32_t capacity; // bytes committed
    uint32_t lines;    // line ends before the first end marker
    bool markerSeen;   // a 0x1A byte was read: later lines do not count
    bool kept;         // the text stands for path
    char path[PATH_MAX];
};

Stream streams[2];

void freeText(Stream& stream)
{
    if (stream.text != nullptr)
        DosFreeMem(stream.text);
    stream.text = nullptr;
    stream.size = stream.capacity = stream.lines = 0;
    stream.markerSeen = stream.kept = false;
    stream.path[0] = '\0';
}

// Doubles the buffer (the first time, makes it); false when it is at its
// largest or no memory is left.
bool grow(Stream& stream)
{
    if (stream.capacity == largestCapacity)
        return false;
    const uint32_t capacity =
        stream.capacity == 0 ? firstCapacity : uint32_t(std::min<uint64_t>(uint64_t(stream.capacity) * 2, largestCapacity));
    void* block = nullptr;
    if (DosAllocMem(&block, capacity, PAG_COMMIT | PAG_WRITE) != NO_ERROR)
        return false;
    if (stream.size > 0)
        std::memcpy(block, stream.text, stream.size);
    if (stream.text != nullptr)
        DosFreeMem(stream.text);
    stream.text = static_cast<char*>(block);
    stream.capacity = capacity;
    return true;
}

// Counts the line ends of bytes just read, up to an end marker.
void countLines(Stream& stream, const char* from, uint32_t count)
{
    if (stream.markerSeen)
        return;
    const char* marker = static_cast<const char*>(std::memchr(from, endMarker, count));
    const char* end = marker != nullptr ? marker : from + count;
    stream.lines += uint32_t(std::count(from, end, '\n'));
    stream.markerSeen = marker != nullptr;
}

JobResult failReading(Stream& stream, HFILE handle)
{
    DosClose(handle);
    freeText(stream);
    return JOB_FAILED;
}

} // namespace

JobResult readToEnd(int file, HFILE handle, const char* path, bool keep, uint32_t* size)
{
    Stream& stream = streams[file];
    freeText(stream);
    for (;;) {
        // Waiting before each read: a FIFO nobody has opened for writing yet
        // reads as ended, but waits here until its writer comes.
        APIRET rc;
        while ((rc = hostWaitForInput(handle, waitSlice)) == ERROR_TIMEOUT)
            if (quitRequested()) {
                DosClose(handle);
                freeText(stream);
                return JOB_CANCELLED;
            }
        if (stream.size == stream.capacity && !grow(stream)) {
            std::snprintf(messageBuffer, sizeof messageBuffer, "not enough memory to read %s", path);
            return failReading(stream, handle);
        }
        ULONG got = 0;
        if (rc == NO_ERROR)
            rc = DosRead(handle, stream.text + stream.size, stream.capacity - stream.size, &got);
        if (rc == ERROR_NO_DATA)
            continue;
        if (rc != NO_ERROR) {
            std::snprintf(messageBuffer, sizeof messageBuffer, "error in reading %s: %s", path,
                          std::strerror(int(rc)));
            return failReading(stream, handle);
        }
        if (got == 0)
            break;
        countLines(stream, stream.text + stream.size, got);
        stream.size += got;
        if (stream.lines >= uint32_t(maxLines)) {
            std::snprintf(messageBuffer, sizeof messageBuffer, "%s: too many lines - must be less than %d in total",
                          path, maxLines);
            return failReading(stream, handle);
        }
    }
    DosClose(handle);
    stream.kept = keep;
    if (keep)
        std::snprintf(stream.path, sizeof stream.path, "%s", path);
    *size = stream.size;
    return JOB_DONE;
}

bool keptText(int file, const char* path)
{
    const Stream& stream = streams[file];
    return stream.kept && std::strcmp(stream.path, path) == 0;
}

const char* streamText(int file)
{
    return streams[file].text;
}

uint32_t streamSize(int file)
{
    return streams[file].size;
}

void releaseStream(int file, bool all)
{
    if (all || !streams[file].kept)
        freeText(streams[file]);
}
