// Comparing again when a file changes on disk. A change the layer reports
// starts a reload as Refresh does; before it, the line under the cursor of
// each view is remembered (as a line of its file, for the Composite) and the
// view returns to it when the results come, as long as it still exists. An
// edited composite is never given up unasked: the change is noted in the
// title strip instead. A file that is gone is noted too, and the comparison
// stays, since there is nothing to read.
#include "commands/watching.h"

#include "commands/commands.h"
#include "commands/handover.h"
#include "engine/linetable.h"
#include "engine/loading.h"
#include "engine/streams.h"
#include "viewer/layout.h"
#include "viewer/navigation.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>

namespace {

constexpr ULONG bothFiles = 3;
constexpr const char* fileLetters[2] = {"A", "B"};

ULONG changedFiles; // changed since the comparison shown; noted while edited
ULONG goneFiles;    // no longer on disk
char watchedA[PATH_MAX];
char watchedB[PATH_MAX];
char titleBuffer[PATH_MAX + 96];

// Where a view stood before a reload that a change started. The Composite's
// cursor line is named by its file and its number there.
struct Place {
    LineNumber cursorRow;
    LineNumber rowsAbove; // between the top row and the cursor's
    int32_t firstColumn;
    int32_t file;         // 0 A, 1 B, -1 a pasted line
    LineNumber number;    // in that file, from 1
};
Place places[viewCount];
bool restorePlaces; // the comparison awaited was started by a change

void rememberPlaces()
{
    savedPositions[currentView] = livePosition;
    for (int32_t view = 0; view < viewCount; ++view) {
        const ViewPosition& position = savedPositions[view];
        Place& place = places[view];
        place = {position.cursorRow, position.cursorRow - position.topRow, position.firstColumn, -1, 0};
        if (view != VIEW_COMPOSITE)
            continue;
        LineNumber line = position.topLine;
        for (LineNumber row = position.topRow; row < position.cursorRow && line != 0; ++row)
            line = nextLine[line];
        if (line >= 1 && line <= lineCount[0]) {
            place.file = 0;
            place.number = line;
        } else if (line > lineCount[0] && line <= totalLines) {
            place.file = 1;
            place.number = line - lineCount[0];
        }
    }
}

// The composite's row of a line of a file, or 0. A line of file B that is
// matched is listed as its partner of file A.
LineNumber compositeRow(const Place& place)
{
    if (place.file < 0 || place.number > lineCount[place.file])
        return 0;
    const LineNumber wanted = place.file == 0 ? place.number : lineCount[0] + place.number;
    const LineNumber partner = lineLink[wanted];
    LineNumber row = 1;
    for (LineNumber line = nextLine[0]; line != 0; line = nextLine[line], ++row)
        if (line == wanted || (partner != 0 && line == partner))
            return row;
    return 0;
}

LineNumber compositeLineAt(LineNumber row)
{
    LineNumber line = nextLine[0];
    for (LineNumber k = 1; k < row && line != 0; ++k)
        line = nextLine[line];
    return line;
}

void returnToPlaces()
{
    const LineNumber rows[viewCount] = {lineCount[0], lineCount[1], lineCount[2]};
    for (int32_t view = 0; view < viewCount; ++view) {
        const Place& place = places[view];
        if (rows[view] == 0)
            continue;
        LineNumber cursor = view == VIEW_COMPOSITE ? compositeRow(place) : 0;
        if (cursor == 0)
            cursor = std::clamp(place.cursorRow, LineNumber(1), rows[view]);
        const LineNumber top = std::max(LineNumber(1), cursor - place.rowsAbove);
        const LineNumber topLine = view == VIEW_FILE_A   ? top
                                   : view == VIEW_FILE_B ? lineCount[0] + top
                                                         : compositeLineAt(top);
        savedPositions[view] = {topLine, place.firstColumn, top, cursor};
    }
    livePosition = savedPositions[currentView];
    fitViewToWindow();
}

// "file B changed on disk", "files A and B are gone from disk", ...
void appendNote(char* text, size_t size, ULONG files, const char* what)
{
    if (files == 0)
        return;
    const size_t used = std::strlen(text);
    if (files == bothFiles)
        std::snprintf(text + used, size - used, "%sfiles A and B %s", used > 0 ? ", " : "", what);
    else
        std::snprintf(text + used, size - used, "%sfile %s %s", used > 0 ? ", " : "",
                      fileLetters[files == 1 ? 0 : 1], what);
}

} // namespace

void watchComparedFiles(HWND client)
{
    const bool sameFiles = std::strcmp(watchedA, pathA) == 0 && std::strcmp(watchedB, pathB) == 0;
    if (restorePlaces && sameFiles)
        returnToPlaces();
    restorePlaces = false;
    std::snprintf(watchedA, sizeof watchedA, "%s", pathA);
    std::snprintf(watchedB, sizeof watchedB, "%s", pathB);
    // The UI owns the engine's state now: whether a text was kept from a
    // pipe is the job's own answer.
    const PCSZ names[2] = {keptText(0, pathA) ? nullptr : watchedA, keptText(1, pathB) ? nullptr : watchedB};
    // From when the job read them: a change made since then is one to see.
    hostWatchFiles(client, WM_FILES_CHANGED, names, readIdentity, 2);
    // A change noted while the composite was edited, whose edits a request
    // of a lower level than a reload then gave up: the files are read now.
    const ULONG pending = changedFiles & ~goneFiles;
    if (pending != 0 && goneFiles == 0 && !compositeEdited)
        WinPostMsg(client, WM_FILES_CHANGED, MPFROMLONG(pending), 0);
}

void comparisonRequested(WorkLevel level)
{
    // A reload reads the files as they are now: nothing noted is left over.
    if (level >= RELOAD)
        changedFiles = goneFiles = 0;
}

MRESULT filesChangedMessage(MPARAM mp1, MPARAM mp2)
{
    const ULONG changed = LONGFROMMP(mp1) & bothFiles;
    const ULONG gone = LONGFROMMP(mp2) & changed;
    changedFiles |= changed;
    goneFiles = (goneFiles & ~changed) | gone;
    // A comparison under way read the files too early: it starts again.
    if (awaitingResults) {
        startComparison(RELOAD);
        return 0;
    }
    // Without results (a failed comparison) the next Refresh or Open reads them.
    if (!resultsAvailable)
        return 0;
    if (goneFiles == 0 && !compositeEdited) {
        rememberPlaces();
        restorePlaces = true;
        startComparison(RELOAD);
        return 0;
    }
    showViewTitle(currentView);
    return 0;
}

const char* titleWithNote(const char* title)
{
    if (changedFiles == 0)
        return title;
    char note[64] = "";
    appendNote(note, sizeof note, changedFiles & ~goneFiles, "changed on disk");
    appendNote(note, sizeof note, goneFiles, goneFiles == bothFiles ? "are gone from disk" : "is gone from disk");
    std::snprintf(titleBuffer, sizeof titleBuffer, "%s - %s", title, note);
    return titleBuffer;
}
