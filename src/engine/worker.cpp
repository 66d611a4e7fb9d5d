// The comparison job and the worker thread that runs one job at a time.
// A job runs the phases its level asks for (load, split and hash, match,
// composite), testing workEvent between phases: a post both requests new
// work and cancels the job that runs. Results travel to the UI thread only
// through postResult.
#include "engine/worker.h"

#include "engine/composite.h"
#include "engine/hashing.h"
#include "engine/jobhelper.h"
#include "engine/linetable.h"
#include "engine/loading.h"
#include "engine/matching.h"
#include "engine/options.h"
#include "engine/streams.h"
#include "engine/pairing.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>

std::atomic<WorkLevel> pendingWork{RELOAD};
std::atomic<uint32_t> requestNumber{0};
HEV workEvent;
ResultPoster postResult;
PairingPoster postPairing;
CancellationHook cancellationHook;
TakeHook takeHook;
std::atomic<bool> resultsIntact{false};

constexpr int32_t firstLineWidth = 7;  // width before any line is measured
constexpr int32_t widestLineWidth = 512; // the viewer's horizontal range ends here

namespace {

// Guards the requested options and, with them, the request number: the
// worker reads both under it, so the number it takes and the options it
// takes belong to the same request.
std::mutex requestLock;
JobOptions latestOptions = defaultJobOptions;

// Sets the requested options (unless null), raises pendingWork to level,
// numbers the request and posts workEvent.
uint32_t request(WorkLevel level, const JobOptions* options)
{
    uint32_t number = 0;
    {
        const std::lock_guard<std::mutex> hold(requestLock);
        if (options != nullptr)
            latestOptions = *options;
        WorkLevel current = pendingWork.load();
        while (current < level && !pendingWork.compare_exchange_weak(current, level)) {
        }
        // Numbered after the level is raised: whoever sees the number sees the level.
        number = requestNumber.fetch_add(1) + 1;
    }
    DosPostEventSem(workEvent);
    return number;
}

} // namespace

uint32_t requestWork(WorkLevel level, const JobOptions& options)
{
    return request(level, &options);
}

uint32_t requestQuit()
{
    return request(QUIT, nullptr);
}

void requestPairing()
{
    DosPostEventSem(workEvent);
}

void setRequestedOptions(const JobOptions& options)
{
    const std::lock_guard<std::mutex> hold(requestLock);
    latestOptions = options;
}

JobOptions requestedOptions()
{
    const std::lock_guard<std::mutex> hold(requestLock);
    return latestOptions;
}

bool jobCancelled(CancelPoint point)
{
    if (cancellationHook != nullptr)
        cancellationHook(point);
    return DosWaitEventSem(workEvent, SEM_IMMEDIATE_RETURN) == NO_ERROR;
}

bool quitRequested()
{
    return pendingWork.load() >= QUIT;
}

void releaseByLevel(WorkLevel level)
{
    resultsIntact = false;
    if (level >= RELOAD)
        releaseBlock(fileBuffer);
    if (level >= REMATCH) {
        releasePairing();
        releaseBlock(lineText);
        releaseBlock(prevLine);
        releaseBlock(nextLine);
        releaseBlock(lineLink);
        releaseBlock(lineColour);
        releaseBlock(lineBackground);
        releaseBlock(lineMark);
        releaseBlock(compositeWork);
    }
    // What was kept of a pipe goes only with the worker.
    if (level >= QUIT) {
        releaseStream(0, true);
        releaseStream(1, true);
    }
}

// Reserves the arrays that follow the lines, once they are counted: for the
// lines there are and some more, so that a small paste needs no move.
static bool allocateLineArrays(LineNumber nA, uint32_t slots)
{
    lineCapacity = capacityFor(uint64_t(nextFreeLine) + 1);
    const uint32_t words = uint32_t(lineCapacity) * sizeof(LineNumber);
    const uint32_t halves = uint32_t(lineCapacity) * 2;
    const uint32_t wordsUsed = uint32_t(nextFreeLine) * sizeof(LineNumber);
    const uint32_t halvesUsed = uint32_t(nextFreeLine) * 2;
    return (lineLink = static_cast<LineNumber*>(allocCommitted(wordsUsed))) != nullptr &&
           (hashBucket = static_cast<LineNumber*>(allocCommitted(slots * sizeof(LineNumber)))) != nullptr &&
           (prevLine = static_cast<LineNumber*>(allocReserved(words, wordsUsed))) != nullptr &&
           (nextLine = static_cast<LineNumber*>(allocReserved(words, wordsUsed))) != nullptr &&
           (lineColour = static_cast<uint16_t*>(allocReserved(halves, halvesUsed))) != nullptr &&
           (lineBackground = static_cast<uint16_t*>(allocReserved(halves, halvesUsed))) != nullptr &&
           (lineMark = static_cast<int16_t*>(allocReserved(halves, halvesUsed))) != nullptr &&
           (compositeWork = static_cast<LineNumber*>(allocCommitted(compositeWorkSize(nA)))) != nullptr;
}

namespace {

// The extents of file A's text and of file B's, on large files measured on
// the worker and the helper at once.
TextExtent textOf[2];

void measureFile(int file)
{
    const char* start = file == 0 ? fileBuffer : fileBStart;
    const char* end = file == 0 ? fileBStart : fileBuffer + fileBufferBytes;
    textOf[file] = measureText(start, uint32_t(end - start));
}

// File B's splitting on the helper thread: numbered from after file A's
// lines, which the measure of file A gives, rather than wait for file A's
// split.
struct SplitB {
    LineNumber last;
    int32_t width;
};
SplitB splitB;

void splitFileB()
{
    splitB.width = firstLineWidth;
    splitB.last = splitAndHash(fileBStart, textOf[1].bytes, countLines(fileBuffer, textOf[0]) + 1, &splitB.width);
}

// Whether file B's text is file A's, byte for byte, with file A measured:
// then file B holds file A's bytes and a 0x1A right after them.
bool fileBIsFileA()
{
    const uint32_t bytes = textOf[0].bytes;
    const uint32_t bytesOfB = uint32_t(fileBuffer + fileBufferBytes - fileBStart);
    return bytesOfB > bytes && fileBStart[bytes] == endMarker && std::memcmp(fileBuffer, fileBStart, bytes) == 0;
}

} // namespace

// Splitting, hashing and matching of both files already in fileBuffer.
static JobResult matchFiles()
{
    // Each text is measured once. Equal texts match line for line, so they
    // need no hash, and file B needs no measure of its own; comparing them
    // costs far less than hashing them. Large files are measured side by
    // side, as most are not equal.
    const bool halves = halvesFor(fileBufferBytes);
    if (halves)
        runHalves(true, &measureFile);
    else
        measureFile(0);
    const bool same = fileBIsFileA();
    if (same)
        textOf[1] = textOf[0];
    else if (!halves)
        measureFile(1);
    // Each text's lines but its last end in a LF, so the splitting writes
    // entries below this many (line 0 and nextFreeLine included), and only
    // those are brought in: pages past them would be cleared for nothing.
    const uint64_t entries = textOf[0].lineFeeds + textOf[1].lineFeeds + 4;
    lineTextCapacity = capacityFor(entries);
    const uint32_t entriesUsed = uint32_t(std::min<uint64_t>(entries, uint64_t(lineTextCapacity)));
    lineText = static_cast<const char**>(allocReserved(uint32_t(lineTextCapacity) * sizeof(const char*),
                                                       entriesUsed * sizeof(const char*)));
    if (lineText == nullptr)
        return noMemoryToCompare();
    lineHash = static_cast<uint32_t*>(allocCommitted(entriesUsed * sizeof(uint32_t)));
    if (lineHash == nullptr)
        return noMemoryToCompare();
    if (jobCancelled(AFTER_ALLOCATION))
        return JOB_CANCELLED;
    const PageRange splitArrays[] = {{lineText, entriesUsed * uint32_t(sizeof(const char*))},
                                     {lineHash, same ? 0 : entriesUsed * uint32_t(sizeof(uint32_t))}};
    populateHalves(halves, splitArrays, 2);
    // Large files are split at the same time, file B on the helper thread,
    // each into entries of its own.
    const bool helped = !same && twoThreadsFor(fileBufferBytes) && startHelper(&splitFileB);
    int32_t width = firstLineWidth;
    const uint32_t bytesOfA = textOf[0].bytes;
    const LineNumber nA =
        same ? splitOnly(fileBuffer, bytesOfA, 1, &width) : splitAndHash(fileBuffer, bytesOfA, 1, &width);
    lineCount[0] = nA;
    if (helped)
        joinHelper();
    if (jobCancelled(AFTER_SPLITTING_A))
        return JOB_CANCELLED;
    if (same) {
        totalLines = repeatLines(nA);
    } else if (helped) {
        totalLines = splitB.last;
        width = std::max(width, splitB.width);
    } else {
        totalLines = splitAndHash(fileBStart, textOf[1].bytes, nA + 1, &width);
    }
    if (jobCancelled(AFTER_SPLITTING_B))
        return JOB_CANCELLED;
    if (totalLines >= maxLines) {
        std::snprintf(messageBuffer, sizeof messageBuffer, "too many lines - must be less than %d in total", maxLines);
        return JOB_FAILED;
    }
    lineCount[1] = totalLines - nA;
    maxLineWidth = std::min(width, widestLineWidth);
    nextFreeLine = totalLines + 1;

    // Two files without a line still get one hash slot, as no block is empty.
    const uint32_t slots = uint32_t(std::max(totalLines, 1));
    if (!allocateLineArrays(nA, slots))
        return noMemoryToCompare();
    const uint32_t wordsUsed = uint32_t(nextFreeLine) * sizeof(LineNumber);
    const uint32_t halvesUsed = uint32_t(nextFreeLine) * 2;
    // The matching writes every entry of these (the composite's lists come
    // in just before it, once the hashing's arrays are gone, so that they
    // never take memory at the same time). lineMark is a block obtained just
    // now, so every entry already reads 0; writing or populating it would
    // only bring in pages nobody reads during the job. The hash table of two
    // equal texts stays unused.
    const PageRange matchArrays[] = {{lineLink, wordsUsed},
                                     {hashBucket, same ? 0 : slots * uint32_t(sizeof(LineNumber))},
                                     {lineColour, halvesUsed},
                                     {lineBackground, halvesUsed}};
    populateHalves(halves, matchArrays, 4);
    markedCount = 0;

    if (same)
        matchSameLines();
    else
        buildHashChains();
    if (jobCancelled(AFTER_HASH_CHAINS))
        return JOB_CANCELLED;
    if (!same)
        pairUniqueLines();
    releaseBlock(hashBucket);
    if (jobCancelled(AFTER_PAIRING))
        return JOB_CANCELLED;
    if (!same)
        extendMatches();
    releaseBlock(lineHash);
    if (jobCancelled(AFTER_EXTENSION))
        return JOB_CANCELLED;
    if (!same)
        colourBlocks();
    if (jobCancelled(AFTER_COLOURING))
        return JOB_CANCELLED;
    return JOB_DONE;
}

static JobResult runPhases(WorkLevel level)
{
    if (level >= RELOAD) {
        const JobResult loaded = loadFiles();
        if (loaded != JOB_DONE)
            return loaded;
    }
    if (level >= REMATCH) {
        const JobResult matched = matchFiles();
        if (matched != JOB_DONE)
            return matched;
    }
    // The window gives the index's pages back between jobs (releaseSparePages).
    if (!commitAgain(compositeWork, compositeWorkSize(lineCount[0])))
        return noMemoryToCompare();
    // Once started, the composite is always built to the end.
    const uint32_t listBytes = uint32_t(totalLines + 1) * sizeof(LineNumber);
    const PageRange lists[] = {{nextLine, listBytes}, {prevLine, listBytes}};
    populateHalves(halvesFor(fileBufferBytes), lists, 2);
    lineCount[2] = 0;
    buildComposite(1, lineCount[0], lineCount[0] + 1, totalLines, 0, 0);
    // The gaps hold the same lines however the unmatched lines are ordered,
    // so a rebuild keeps the pairs (and allocates nothing). They are paired
    // once the window has shown the answer (pairShownResults).
    if (level >= REMATCH && pairingWanted && !gatherGaps(jobOptions))
        return noMemoryToCompare();
    showPairing();
    return JOB_DONE;
}

// A job without the pairing of its changed lines.
static JobResult runJob(WorkLevel level, const JobOptions& options)
{
    jobOptions = options;
    const JobResult result = runPhases(level);
    // The matching temporaries never outlive a job, however it ended.
    releaseBlock(lineHash);
    releaseBlock(hashBucket);
    if (result == JOB_DONE)
        resultsIntact = true;
    return result;
}

JobResult runComparison(WorkLevel level, const JobOptions& options)
{
    const JobResult result = runJob(level, options);
    if (result == JOB_DONE) {
        pairGatheredGaps(nullptr);
        showPairing();
    }
    return result;
}

static bool pairingCancelled()
{
    return jobCancelled(PAIRING_A_GAP);
}

// Pairs the changed lines of the results on show, which the window already
// has, and tells it when they are done; any request stops it, and the
// answer to the next request goes on with it or drops it with the results.
static void pairShownResults(uint32_t request)
{
    if (!pairingPending() || !resultsIntact || !pairGatheredGaps(&pairingCancelled))
        return;
    if (postPairing != nullptr)
        postPairing(request);
}

void releaseSparePages()
{
    if (lineText != nullptr)
        decommitTail(lineText, nextFreeLine * sizeof(const char*), uint32_t(lineTextCapacity) * sizeof(const char*));
    if (compositeWork != nullptr)
        DosSetMem(compositeWork, compositeWorkSize(lineCount[0]), PAG_DECOMMIT);
}

void comparisonWorker(ULONG)
{
    WorkLevel carried = NO_WORK;   // level taken but not yet completed
    uint32_t answered = UINT32_MAX; // request the last answer covered; none yet
    for (;; DosWaitEventSem(workEvent, SEM_INDEFINITE_WAIT)) {
        ULONG posts = 0;
        DosResetEventSem(workEvent, &posts);
        if (takeHook != nullptr)
            takeHook();
        // The number first: a request counted here has already raised
        // pendingWork, so the job covers it. A post after the reset cancels
        // the job and its level is carried over to the next one.
        uint32_t request = 0;
        JobOptions options{};
        {
            const std::lock_guard<std::mutex> hold(requestLock);
            request = requestNumber.load();
            options = latestOptions;
        }
        carried = std::max(carried, pendingWork.exchange(NO_WORK));
        if (carried >= QUIT) {
            releaseByLevel(QUIT);
            return;
        }
        // The last answer already covers every request up to this number
        // (a post of a request that its job took, or requestPairing): no
        // job, only the pairing the answered results may wait for. A level
        // raised but not yet numbered waits for its number and post.
        if (request == answered) {
            pairShownResults(request);
            continue;
        }
        const WorkLevel level = std::max(carried, REBUILD_COMPOSITE);
        // A reload releases once both files are open (loadFiles).
        if (level < RELOAD)
            releaseByLevel(level);
        const JobResult result = runJob(level, options);
        if (result == JOB_CANCELLED) {
            carried = level;
            continue;
        }
        carried = result == JOB_DONE ? NO_WORK : level;
        if (result == JOB_DONE)
            releaseSparePages();
        answered = request;
        if (postResult != nullptr)
            postResult(result, request);
    }
}
