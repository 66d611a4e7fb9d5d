// The hand-over of the LineTable between the two threads: startComparison
// gives it to the worker (resultsAvailable = 0) and only a current
// WM_COMPARE_DONE gives it back, or a current WM_COMPARE_FAILED where the
// failed job left the results before whole. The worker's answers reach the
// client window through postComparisonResult.
#include "commands/handover.h"

#include "commands/commands.h"
#include "commands/editing.h"
#include "commands/watching.h"
#include "dialogs/opendlg.h"
#include "engine/linetable.h"
#include "engine/loading.h"
#include "engine/pairing.h"
#include "resources/resources.h"
#include "shell/handles.h"
#include "shell/labels.h"
#include "shell/problem.h"
#include "shell/settings.h"
#include "shell/smallheap.h"
#include "viewer/layout.h"
#include "viewer/linewidth.h"
#include "viewer/marking.h"
#include "viewer/navigation.h"
#include "viewer/overview.h"

#include <atomic>
#include <climits>
#include <cstdio>
#include <cstring>
#include <mutex>

int32_t resultsAvailable;
int32_t awaitingResults = 1;
uint32_t latestRequest;

namespace {

// A comparison that fails before it touched the results on show gives the
// window back what it showed: their paths (empty before the first results),
// the edits the user gave up for the work requested since, and whether the
// pasted lines are still there (a request that reuses the LineTable drops them).
char shownPathA[PATH_MAX];
char shownPathB[PATH_MAX];
int32_t editsGivenUp;
bool pastedLinesKept;
// Results taken whose changed lines the worker may pair once they are painted.
bool pairingAwaited;
// The names a failed comparison could not use, offered again for correction.
char failedPathA[PATH_MAX];
char failedPathB[PATH_MAX];

// The first comparison runs while the main window is being made, so its
// answer may come before there is a client window to post it to; it waits
// here (request number above the result + 1, 0 for none) until the window
// exists, and so may the report of its pairing (request number + 1).
// Whichever thread comes second delivers them, exactly once each, and the
// answer before the pairing: the lock keeps a delivery that finds both from
// being overtaken by one that found the answer alone.
std::atomic<uint64_t> heldAnswer;
std::atomic<uint64_t> heldPairing;
std::atomic<bool> clientReady;
std::mutex deliveryLock;

void deliverHeldAnswers()
{
    const std::lock_guard<std::mutex> hold(deliveryLock);
    const uint64_t answer = heldAnswer.exchange(0);
    if (answer != 0) {
        const uint16_t result = uint16_t((answer & 0xFFFF) - 1);
        WinPostMsg(clientWindow, result == JOB_DONE ? WM_COMPARE_DONE : WM_COMPARE_FAILED,
                   MPFROMLONG(uint32_t(answer >> 16)), 0);
    }
    const uint64_t pairing = heldPairing.exchange(0);
    if (pairing != 0)
        WinPostMsg(clientWindow, WM_PAIRING_DONE, MPFROMLONG(uint32_t(pairing - 1)), 0);
}

void copyPaths(const char* fromA, const char* fromB, char* toA, char* toB)
{
    lockPaths();
    std::strcpy(toA, fromA);
    std::strcpy(toB, fromB);
    unlockPaths();
}

void setFrameTitle(HWND client)
{
    // smallAlloc may show a problem box, whose message loop must not run
    // while the paths are locked.
    lockPaths();
    viewTitles[VIEW_FILE_A] = fileTitle(0, pathA);
    viewTitles[VIEW_FILE_B] = fileTitle(1, pathB);
    const ULONG size = ULONG(std::strlen(viewTitles[VIEW_FILE_A]) + std::strlen(viewTitles[VIEW_FILE_B]) + 11);
    unlockPaths();
    char* title = static_cast<char*>(smallAlloc(size));
    if (title == nullptr)
        return;
    lockPaths();
    std::snprintf(title, size, "DUV %s %s", viewTitles[VIEW_FILE_A], viewTitles[VIEW_FILE_B]);
    unlockPaths();
    WinSetWindowText(WinQueryWindow(client, QW_PARENT), title);
    smallFree(title, size);
}

// The failed job left the results before whole: the window shows them as
// they were, edits, pasted lines, paths and titles included.
void showResultsAgain()
{
    copyPaths(shownPathA, shownPathB, pathA, pathB);
    compositeEdited = editsGivenUp;
    viewTitles[VIEW_COMPOSITE] = compositeEdited ? compositeEditedTitle : compositeTitle;
    resultsAvailable = 1;
    pairingAwaited = true;
}

// The failed job released the results: the window shows none, and the files
// compared before (if any) are the ones Refresh reads again.
void showNoResults()
{
    if (shownPathA[0] != '\0')
        copyPaths(shownPathA, shownPathB, pathA, pathB);
    compositeEdited = 0;
    releasePastedText();
}

} // namespace

void awaitFirstResults()
{
    shownPathA[0] = shownPathB[0] = '\0';
    editsGivenUp = 0;
    awaitingResults = 1;
}

void giveUpEdits()
{
    editsGivenUp = editsGivenUp || compositeEdited;
    compositeEdited = 0;
}

MRESULT compareFailed(HWND client)
{
    copyPaths(pathA, pathB, failedPathA, failedPathB);
    const bool shown = shownPathA[0] != '\0';
    if (shown && resultsIntact && pastedLinesKept)
        showResultsAgain();
    else
        showNoResults();
    editsGivenUp = 0;
    awaitingResults = 0;
    showViewTitle(currentView);
    setPointerByResults();
    WinInvalidateRect(client, nullptr, TRUE);
    showProblem(messageBuffer);
    const char* const offered[2] = {failedPathA, failedPathB};
    if (WinDlgBox(HWND_DESKTOP, frameWindow, OPENDLGPROC, 0, DLG_OPEN, const_cast<char**>(offered)) == 1) {
        giveUpEdits();
        startComparison(RELOAD);
        return 0;
    }
    // Cancel keeps what the window has; only a start whose files could
    // never be compared ends, as there is nothing to keep.
    if (shown)
        return 0;
    latestRequest = requestQuit();
    WinSendMsg(clientWindow, WM_CLOSE, 0, 0);
    return 0;
}

MRESULT compareDone(HWND client)
{
    endDrag(client);
    const LineNumber firstLines[viewCount] = {1, lineCount[VIEW_FILE_A] + 1, nextLine[0]};
    for (int32_t view = 0; view < viewCount; ++view)
        savedPositions[view] = {firstLines[view], 1, 1, 1};
    livePosition = savedPositions[currentView];
    resultsAvailable = 1;
    awaitingResults = 0;
    pairingAwaited = true;
    measureLineWidth();
    compositeEdited = 0;
    editsGivenUp = 0;
    pastedLinesKept = true;
    // What a reload replaced: the text of lines pasted into the old results.
    releasePastedText();
    copyPaths(pathA, pathB, shownPathA, shownPathB);
    noteComparedFiles(pathA, pathB);
    overviewScale = lineCount[0] > lineCount[1] ? lineCount[0] : lineCount[1];
    forgetOverviewBars();
    setFrameTitle(client);
    showViewTitle(currentView);
    WinInvalidateRect(client, nullptr, TRUE);
    // After the paint is asked for: the watch starts after it.
    watchComparedFiles(client);
    return 0;
}

void resultsPainted()
{
    // Taken results mean the worker runs no job: the post asks it for the
    // pairing alone, after the window's first paint, which it would slow.
    if (pairingAwaited && resultsAvailable && !awaitingResults) {
        pairingAwaited = false;
        requestPairing();
    }
}

MRESULT pairingDone(HWND client)
{
    // Results the window no longer shows have no pairing to take.
    if (resultsAvailable == 0)
        return 0;
    showPairing();
    WinInvalidateRect(client, nullptr, TRUE);
    return 0;
}

void startComparison(WorkLevel level)
{
    WinSetPointer(HWND_DESKTOP, waitPointer);
    // A reload keeps them until it has opened both files: if it cannot, the
    // results they belong to are shown again.
    if (level < RELOAD) {
        dropPastedLines();
        pastedLinesKept = false;
    }
    viewTitles[VIEW_COMPOSITE] = compositeTitle;
    comparisonRequested(level);
    showViewTitle(currentView);
    resultsAvailable = 0;
    awaitingResults = 1;
    latestRequest = requestWork(level, comparisonOptions());
}

void postComparisonResult(JobResult result, uint32_t request)
{
    heldAnswer.store((uint64_t(request) << 16) | (uint64_t(result) + 1));
    if (clientReady.load())
        deliverHeldAnswers();
}

void postComparisonPairing(uint32_t request)
{
    heldPairing.store(uint64_t(request) + 1);
    if (clientReady.load())
        deliverHeldAnswers();
}

void clientWindowReady()
{
    clientReady.store(true);
    deliverHeldAnswers();
}
