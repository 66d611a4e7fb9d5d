// Marking lines of the Composite. A drag keeps its anchor (the pressed row)
// and the row it last reached; each row the pointer passes is stepped over
// one at a time, so a line is set once per pass and markedCount counts only
// real changes. Moving away from the anchor gives the rows the drag's state,
// moving back gives the rows left behind the opposite, also when one pointer
// jump carries the drag across the anchor. A pointer beyond the last line or
// beyond the text area reaches as far as the composite goes; beyond the top
// or bottom of the window the view scrolls one line per move, and the timer
// posts a move every scrollRate milliseconds while the pointer stays there.
#include "viewer/marking.h"

#include "commands/handover.h"
#include "engine/linetable.h"
#include "shell/handles.h"
#include "viewer/layout.h"
#include "viewer/navigation.h"

#include <algorithm>

namespace {

constexpr int16_t marked = -1;

struct DragState {
    int16_t dragging;      // 1 from a handled press until the release
    int16_t autoScrolling; // 1 from a scrolling move until the next timer tick
    LineNumber anchorRow;     // position of the pressed line in the composite
    LineNumber lastRow;       // position the drag last reached
    LineNumber line;          // the line at lastRow
    int16_t markValue;     // what the drag gives: -1 or 0
};

DragState drag;

bool markingAllowed()
{
    return resultsAvailable && currentView == VIEW_COMPOSITE;
}

int16_t opposite(int16_t value)
{
    return value == 0 ? marked : 0;
}

void invalidateRow(HWND client, LineNumber row)
{
    const ViewerLayout& v = viewerLayout;
    // Rows outside the window are drawn when they come into it.
    if (row < 0 || row > v.visibleRows)
        return;
    const RECTL rowArea{0, v.textAreaTop - (row + 1) * v.lineHeight, v.textAreaWidth,
                        v.textAreaTop - row * v.lineHeight};
    WinInvalidateRect(client, &rowArea, TRUE);
}

// The text row under a pointer at y, -1 above the text area and visibleRows
// on or below the horizontal scroll bar.
LineNumber rowAt(LONG y)
{
    const ViewerLayout& v = viewerLayout;
    if (y > v.textTopY)
        return -1;
    if (y <= v.scrollBarHeight)
        return v.visibleRows;
    return (v.textTopY - y) / v.lineHeight;
}

// Moves the window one line toward a row outside it.
void scrollOneLine(HWND client, LineNumber step)
{
    const ViewerLayout& v = viewerLayout;
    ViewPosition& p = livePosition;
    p.topRow += step;
    p.cursorRow += step;
    p.topLine = stepLines(p.topLine, step);
    // Before any row is invalidated, so that no pending update moves with the pixels.
    const RECTL textArea{0, v.scrollBarHeight, v.textAreaWidth, v.textAreaTop};
    WinScrollWindow(client, 0, step * v.lineHeight, &textArea, &textArea, NULLHANDLE, nullptr,
                    SW_INVALIDATERGN);
}

// Walks the drag row by row from lastRow to newRow.
void dragTo(HWND client, LineNumber newRow)
{
    const int32_t dir = newRow > drag.lastRow ? 1 : -1;
    while (drag.lastRow != newRow) {
        const LineNumber next = drag.lastRow + dir;
        const bool away = dir > 0 ? next > drag.anchorRow : next < drag.anchorRow;
        if (away) {
            drag.line = stepLines(drag.line, dir);
            drag.lastRow = next;
            setLineMark(client, drag.line, drag.lastRow - livePosition.topRow, drag.markValue);
        } else {
            setLineMark(client, drag.line, drag.lastRow - livePosition.topRow, opposite(drag.markValue));
            drag.line = stepLines(drag.line, dir);
            drag.lastRow = next;
        }
    }
}

} // namespace

void setLineMark(HWND client, LineNumber line, LineNumber row, int16_t value)
{
    const int16_t state = value == 0 ? 0 : marked;
    if (lineMark[line] == state)
        return;
    lineMark[line] = state;
    markedCount += state == 0 ? -1 : 1;
    invalidateRow(client, row);
}

MRESULT toggleCursorMark(HWND client)
{
    if (!markingAllowed())
        return TRUE;
    const LineNumber row = livePosition.cursorRow - livePosition.topRow;
    const LineNumber line = stepLines(livePosition.topLine, row);
    if (line != 0)
        setLineMark(client, line, row, opposite(lineMark[line]));
    return TRUE;
}

MRESULT buttonDownMessage(HWND client, MPARAM mp1, MPARAM mp2)
{
    const ViewerLayout& v = viewerLayout;
    const LONG x = SHORT1FROMMP(mp1);
    const LONG y = SHORT2FROMMP(mp1);
    const LineNumber row = (v.textTopY - y) / v.lineHeight;
    const LineNumber position = livePosition.topRow + row;
    if (WinQueryFocus(HWND_DESKTOP) != client || !markingAllowed() || x >= v.textAreaWidth ||
        y > v.textTopY || position < 1 || position > lineCount[VIEW_COMPOSITE])
        return WinDefWindowProc(client, WM_BUTTON1DOWN, mp1, mp2);
    drag.anchorRow = drag.lastRow = position;
    drag.line = stepLines(livePosition.topLine, row);
    drag.markValue = opposite(lineMark[drag.line]);
    setLineMark(client, drag.line, row, drag.markValue);
    drag.dragging = 1;
    drag.autoScrolling = 0;
    WinSetCapture(HWND_DESKTOP, client);
    return TRUE;
}

MRESULT mouseMoveMessage(HWND client, MPARAM mp1, MPARAM mp2)
{
    setPointerByResults();
    if (!drag.dragging || drag.autoScrolling || !markingAllowed())
        return FALSE;
    const ViewerLayout& v = viewerLayout;
    const ViewPosition& p = livePosition;
    const LineNumber lines = lineCount[VIEW_COMPOSITE];
    const LineNumber newRow = std::clamp(p.topRow + rowAt(SHORT(SHORT2FROMMP(mp1))), 1, std::max(lines, 1));
    if (lines == 0 || newRow == drag.lastRow)
        return FALSE;
    drag.autoScrolling = newRow < p.topRow || newRow >= p.topRow + v.visibleRows;
    if (drag.autoScrolling)
        scrollOneLine(client, newRow < p.topRow ? -1 : 1);
    dragTo(client, newRow);
    if (drag.autoScrolling) {
        WinStartTimer(anchorBlock, client, AUTOSCROLL_TIMER, ULONG(v.scrollRate));
        WinUpdateWindow(client);
    } else {
        WinStopTimer(anchorBlock, client, AUTOSCROLL_TIMER);
    }
    return TRUE;
}

void endDrag(HWND client)
{
    if (!drag.dragging)
        return;
    drag.dragging = 0;
    WinSetCapture(HWND_DESKTOP, NULLHANDLE);
    WinStopTimer(anchorBlock, client, AUTOSCROLL_TIMER);
    drag.autoScrolling = 0;
}

MRESULT buttonUpMessage(HWND client, MPARAM mp1, MPARAM mp2)
{
    if (!drag.dragging)
        return WinDefWindowProc(client, WM_BUTTON1UP, mp1, mp2);
    endDrag(client);
    return TRUE;
}

MRESULT timerMessage(HWND client, MPARAM mp1, MPARAM mp2)
{
    if (LONGFROMMP(mp1) != AUTOSCROLL_TIMER)
        return WinDefWindowProc(client, WM_TIMER, mp1, mp2);
    drag.autoScrolling = 0;
    POINTL pointer;
    SWP clientPlace, framePlace;
    WinQueryPointerPos(HWND_DESKTOP, &pointer);
    WinQueryWindowPos(client, &clientPlace);
    WinQueryWindowPos(WinQueryWindow(client, QW_PARENT), &framePlace);
    const LONG x = pointer.x - clientPlace.x - framePlace.x;
    const LONG y = pointer.y - clientPlace.y - framePlace.y;
    WinPostMsg(client, WM_MOUSEMOVE, MPFROM2SHORT(USHORT(x), USHORT(y)), 0);
    return 0;
}
