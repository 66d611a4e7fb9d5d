// The comparison job and the worker thread. The UI thread requests work with
// requestWork, handing over the options the job is to work under; the
// worker runs one job at a time and reports each job that was not cancelled
// through postResult, with the number of the request the job answered, so
// that the UI can tell a stale result from a current one.
#pragma once

#include "engine/options.h"
#include "host/base/base.h"

#include <atomic>
#include <cstdint>

// Levels of work, ordered: a higher level redoes everything a lower one does.
enum WorkLevel : uint16_t { NO_WORK = 0, REBUILD_COMPOSITE = 1, REMATCH = 2, RELOAD = 3, QUIT = 4 };
enum JobResult : uint16_t { JOB_FAILED = 0, JOB_DONE = 1, JOB_CANCELLED = 2 };

// Highest level requested and not yet taken by the worker; starts at RELOAD
// so the first job runs without a post. The worker takes it when it starts
// a job and keeps the level of a job that was cancelled or failed, so no
// job builds on a phase that was released or never finished.
extern std::atomic<WorkLevel> pendingWork;
// Number of the latest request; the worker reports with each result the
// number of the latest request the job covered (0 for the first job), so a
// result whose number is below requestNumber is stale. Answers carry
// strictly increasing numbers: a wake-up with no newer request runs no job.
extern std::atomic<uint32_t> requestNumber;
extern HEV workEvent;

// How the worker reports a result (JOB_FAILED with its text in messageBuffer,
// or JOB_DONE); the window layer turns it into a posted message.
using ResultPoster = void (*)(JobResult result, uint32_t request);
extern ResultPoster postResult;
// The changed lines of the results last answered are paired: the worker
// pairs them (pairing.h) when requestPairing asks, unless a request comes
// first, and reports here, with the number of the request answered, once
// showPairing may take them.
using PairingPoster = void (*)(uint32_t request);
extern PairingPoster postPairing;

// UI side: sets the requested options, raises pendingWork to level, numbers
// the request and posts workEvent, which also cancels a running job. Returns
// the request number.
uint32_t requestWork(WorkLevel level, const JobOptions& options);
// UI side: requests QUIT, which ends the worker at its next take and a
// running job at its next cancellation test. Returns the request number.
uint32_t requestQuit();
// UI side, only while the answer to the latest request is taken: the window
// has shown it, so the worker may now pair its changed lines, which would
// have slowed the window's making and first paint; a post without a request.
void requestPairing();
// The options of the latest request: the worker takes them together with
// the request's number, so the job that answers a request works under the
// options handed over with it. The first job runs unasked, so its options
// are set here before the worker starts.
void setRequestedOptions(const JobOptions& options);
JobOptions requestedOptions();
// Worker thread body; argument unused. Returns when QUIT is requested,
// after releasing everything a job holds.
void comparisonWorker(ULONG);
// Runs one job at the given level under a copy of options (jobOptions),
// its pairing of changed lines included.
JobResult runComparison(WorkLevel level, const JobOptions& options);
// Gives back what a finished job's blocks hold beyond their use: lineText's
// entries past nextFreeLine, which the splitting committed for as many lines
// as the texts have line ends, and the composite's index, which the next job
// commits again. The window, which keeps its results, asks for this after
// every finished job; duv-compose exits instead.
void releaseSparePages();
// Releases what a job of the given level redoes.
void releaseByLevel(WorkLevel level);
// True while the LineTable and fileBuffer hold the last completed job's
// results untouched: a job that completes sets it, every release clears it.
// A RELOAD releases only once both files are open, so a name that cannot be
// opened leaves the results before it whole for the window to show again.
extern std::atomic<bool> resultsIntact;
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
    AFTER_COLOURING,
    PAIRING_A_GAP // before each gap the worker pairs after its answer
};
// The cancellation test between phases: true when workEvent is posted.
bool jobCancelled(CancelPoint point);
// Whether QUIT has been requested: what ends the read of an input that can
// be read only once (streams.h), which other requests do not cancel.
bool quitRequested();
// Called by every cancellation test before it looks at workEvent, so tests
// can request work at a chosen point of a job; null in the program.
using CancellationHook = void (*)(CancelPoint point);
extern CancellationHook cancellationHook;
// Called by the worker after it has reset workEvent and before it takes the
// request number and level, so tests can make a request arrive exactly
// there; null in the program.
using TakeHook = void (*)();
extern TakeHook takeHook;
// Stack size for the worker thread. The composite is built without
// recursion, so the deepest frames are the host calls'.
constexpr ULONG workerStackSize = 256 * 1024;
