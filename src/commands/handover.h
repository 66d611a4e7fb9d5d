// The hand-over of the LineTable between the window and the worker. The
// window gives the table to the worker with each request for work
// (startComparison) and takes it back only with the answer to its latest
// request: compareDone shows the new results, compareFailed shows the ones
// before again where the failed job left them whole. While resultsAvailable
// is 0 nothing on the UI thread reads or changes the table.
#pragma once

#include "engine/worker.h"
#include "host/host.h"

#include <cstdint>

// The worker's answers, posted to the client window with the number of the
// request the job answered as the first parameter.
constexpr ULONG WM_COMPARE_FAILED = WM_USER;
constexpr ULONG WM_COMPARE_DONE = WM_USER + 1;
// The changed lines of the results answered are paired (after their answer).
constexpr ULONG WM_PAIRING_DONE = WM_USER + 3;

// 1 while a finished comparison may be shown and used; 0 while the worker owns
// the LineTable or a failed comparison left none.
extern int32_t resultsAvailable;
// 1 from a request for work until its answer (and at start-up, where the
// first job runs unasked): only then does the pointer say to wait.
extern int32_t awaitingResults;
// The number of the client's latest request for work; an answer carrying
// another number is stale.
extern uint32_t latestRequest;

// WM_CREATE: nothing shown yet, and the first comparison runs unasked.
void awaitFirstResults();
// Shows the wait pointer, gives the LineTable to the worker and requests a
// job of the given level under the options of the settings record.
void startComparison(WorkLevel level);
// The latest request's results arrived: every view starts at its first line,
// the LineTable is the window's again and the frame is titled with the paths.
MRESULT compareDone(HWND client);
// The latest request failed: the problem is shown with the results the job
// left (or none), and the Open Files dialog offers the names again.
MRESULT compareFailed(HWND client);
// The client has painted: once it has shown results just taken, the worker
// is let pair their changed lines (requestPairing).
void resultsPainted();
// The pairing of the changed lines of the results on show is done: their
// changed characters are shown and Alt+J goes between paired lines.
MRESULT pairingDone(HWND client);
// The user agreed to lose the edits: nothing asks about them again, unless
// the comparison fails and they come back with the results they belong to.
void giveUpEdits();

// What the worker reports through: posts WM_COMPARE_DONE or
// WM_COMPARE_FAILED with the request number to the client window, or holds
// the answer until the client window exists.
void postComparisonResult(JobResult result, uint32_t request);
// What the worker reports a finished pairing through, likewise.
void postComparisonPairing(uint32_t request);
// Called once the client window exists: delivers what the worker answered
// before it.
void clientWindowReady();
