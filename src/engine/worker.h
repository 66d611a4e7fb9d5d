// The comparison job and the worker thread. The UI thread requests work with
// requestWork; the worker runs one job at a time and reports each job that
// was not cancelled through postResult, with the number of the request the
// job answered, so that the UI can tell a stale result from a current one.
#pragma once

#include "host/base/base.h"

#include <atomic>
#include <cstdint>

enum WorkLevel : uint16_t { NO_WORK = 0, REBUILD_COMPOSITE = 1, REMATCH = 2, RELOAD = 3, QUIT = 4 };
enum JobResult : uint16_t { JOB_FAILED = 0, JOB_DONE = 1, JOB_CANCELLED = 2 };

// Highest level requested and not yet taken by the worker; starts at RELOAD
// so the first job runs without a post. The worker takes it when it starts
// a job and keeps the level of a job that was cancelled or failed, so no
// job builds on a phase that was released or never finished.
extern std::atomic<uint16_t> pendingWork;
// Number of the latest request; the worker reports with each result the
// number of the latest request the job covered (0 for the first job), so a
// result whose number is below requestNumber is stale.
extern std::atomic<uint32_t> requestNumber;
extern HEV workEvent;

// How the worker reports a result (JOB_FAILED with its text in messageBuffer,
// or JOB_DONE); the window layer turns it into a posted message.
using ResultPoster = void (*)(uint16_t result, uint32_t request);
extern ResultPoster postResult;

// UI side: raises pendingWork to level, numbers the request and posts
// workEvent, which also cancels a running job. Returns the request number.
uint32_t requestWork(uint16_t level);
// Worker thread body; argument unused. Returns when QUIT is requested,
// after releasing everything a job holds.
void comparisonWorker(ULONG);
// Runs one job at the given level: JOB_FAILED, JOB_DONE or JOB_CANCELLED.
uint16_t runComparison(uint16_t level);
// Releases what a job of the given level redoes.
void releaseByLevel(uint16_t level);
// The points of a job at which it tests for cancellation, in job order.
enum CancelPoint : uint16_t {
    AFTER_READING_A,
    AFTER_READING_B,
    AFTER_ALLOCATION,
    AFTER_SPLITTING_A,
    AFTER_SPLITTING_B,
    AFTER_HASH_CHAINS,
    AFTER_PAIRING,
    AFTER_EXTENSION,
    AFTER_COLOURING
};
// The cancellation test between phases: true when workEvent is posted.
bool jobCancelled(CancelPoint point);
// Called by every cancellation test before it looks at workEvent, so tests
// can request work at a chosen point of a job; null in the program.
using CancellationHook = void (*)(CancelPoint point);
extern CancellationHook cancellationHook;
// Stack size for the worker thread. The composite is built without
// recursion, so the deepest frames are the host calls'.
constexpr ULONG workerStackSize = 256 * 1024;
