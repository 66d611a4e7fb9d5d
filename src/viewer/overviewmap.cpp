// Clicks and drags in the overview bars. The pixel row under the pointer is
// turned back into a line of the bar's file by inverting the band rule of the
// bars (a row that several bands share goes to the uppermost), and the view moves
// its cursor there, which centres it as any vertical move does. A drag keeps
// to the bar it began in, wherever the pointer wanders, so that it can run
// past either end of the bar.
#include "viewer/overviewmap.h"

#include "commands/handover.h"
#include "engine/linetable.h"
#include "viewer/layout.h"
#include "viewer/navigation.h"
#include "viewer/overview.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int32_t noBar = -1;
int32_t draggedBar = noBar; // the bar a drag began in

int32_t barAt(LONG x)
{
    const ViewerLayout& v = viewerLayout;
    if (x >= v.barALeft && x < v.barARight)
        return 0;
    if (x >= v.barBLeft && x < v.barBRight)
        return 1;
    return noBar;
}

// How far line is from the wanted line of the same file, in half lines; -1
// when line shows no line of that file. A line of the other file counts
// through its partner, half a line further than the line itself would, so
// that a moved line's own copy wins over its partner's.
LineNumber distance(LineNumber line, LineNumber wanted)
{
    if (line < 1 || line > totalLines)
        return -1; // pasted lines belong to neither file
    const LineNumber nA = lineCount[0];
    if ((line <= nA) == (wanted <= nA))
        return 2 * std::abs(line - wanted);
    const LineNumber partner = lineLink[line];
    return partner == 0 ? -1 : 2 * std::abs(partner - wanted) + 1;
}

void scrollToLineAt(HWND client, int32_t bar, LONG y)
{
    const LineNumber position = viewPositionNear(overviewLineAt(bar, y));
    if (position != 0)
        scrollVertically(client, position - livePosition.cursorRow);
}

} // namespace

LineNumber overviewLineAt(int32_t bar, LONG y)
{
    const LONG height = viewerLayout.clientHeight;
    const LineNumber lines = lineCount[bar];
    if (height <= 0 || overviewScale <= 0 || lines <= 0)
        return 0;
    // Rows counted from the top; line n covers rows (n-1)*H/scale to n*H/scale.
    // Where lines outnumber rows, the bottom row stands for the last line,
    // so that the end of the file can be reached.
    const LONG fromTop = std::clamp<LONG>(height - 1 - y, 0, height - 1);
    const LineNumber n = fromTop == height - 1 ? lines
                                            : std::min(LineNumber(int64_t(fromTop) * overviewScale / height) + 1, lines);
    return bar == 0 ? n : lineCount[0] + n;
}

LineNumber viewPositionNear(LineNumber wanted)
{
    if (wanted == 0)
        return 0;
    const LineNumber nA = lineCount[0];
    const LineNumber viewLines = lineCount[currentView];
    const int32_t wantedView = wanted <= nA ? 0 : 1;
    if (currentView == wantedView)
        return wantedView == 0 ? wanted : wanted - nA;
    // One walk through the view, keeping the nearest line; the first of
    // equally near ones wins.
    LineNumber best = 0, bestDistance = -1;
    LineNumber line = currentView == VIEW_COMPOSITE ? nextLine[0] : (currentView == VIEW_FILE_A ? 1 : nA + 1);
    for (LineNumber position = 1; position <= viewLines && line != 0; ++position) {
        const LineNumber d = distance(line, wanted);
        if (d >= 0 && (bestDistance < 0 || d < bestDistance)) {
            best = position;
            bestDistance = d;
            if (d == 0)
                break;
        }
        line = currentView == VIEW_COMPOSITE ? nextLine[line] : line + 1;
    }
    return best;
}

BOOL overviewButtonDown(HWND client, MPARAM mp1)
{
    const int32_t bar = barAt(SHORT(SHORT1FROMMP(mp1)));
    if (bar == noBar)
        return FALSE;
    if (!resultsAvailable)
        return TRUE;
    draggedBar = bar;
    WinSetCapture(HWND_DESKTOP, client);
    scrollToLineAt(client, bar, SHORT(SHORT2FROMMP(mp1)));
    return TRUE;
}

BOOL overviewMouseMove(HWND client, MPARAM mp1)
{
    if (draggedBar == noBar)
        return FALSE;
    if (resultsAvailable)
        scrollToLineAt(client, draggedBar, SHORT(SHORT2FROMMP(mp1)));
    return TRUE;
}

BOOL overviewButtonUp(HWND client, MPARAM mp1)
{
    if (draggedBar == noBar)
        return FALSE;
    draggedBar = noBar;
    WinSetCapture(HWND_DESKTOP, NULLHANDLE);
    return TRUE;
}
