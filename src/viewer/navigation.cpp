// View positions and movement. Vertical movement moves the cursor row and
// lets the window follow so that the cursor stays in the middle row, except
// near either end of the view, where the window stops with a full page; the
// pixels already on screen are moved with WinScrollWindow and only the
// uncovered rows are repainted. Horizontal movement shifts the text part of
// every row by whole columns and leaves the number, mark and separator alone.
#include "viewer/navigation.h"

#include "commands/handover.h"
#include "engine/linetable.h"
#include "viewer/barscale.h"
#include "viewer/layout.h"
#include "viewer/marking.h"

#include <algorithm>

View currentView = VIEW_COMPOSITE;
ViewPosition livePosition;
ViewPosition savedPositions[viewCount];

namespace {

// WinScrollWindow takes 16-bit amounts. A jump of a whole area or more
// uncovers the whole area at any amount, so larger moves are clamped rather
// than let wrap into a short move that would leave stale rows on screen.
LONG scrollAmount(int64_t pixels, LONG extent)
{
    const LONG limit = std::max<LONG>(extent, 0);
    return LONG(std::clamp<int64_t>(pixels, -limit, limit));
}

} // namespace

LineNumber stepLines(LineNumber line, LineNumber count)
{
    if (currentView != VIEW_COMPOSITE)
        return line + count;
    if (count == 0)
        return line;
    for (; count > 0 && line != 0; --count)
        line = nextLine[line];
    for (; count < 0 && line != 0; ++count)
        line = prevLine[line];
    return line;
}

LineNumber cursorLine()
{
    return stepLines(livePosition.topLine, livePosition.cursorRow - livePosition.topRow);
}

namespace {

// Puts the top at newTop, moving the pixels on screen, places the cursor and
// repaints what the move uncovered.
void moveTopTo(HWND client, LineNumber newTop)
{
    const ViewerLayout& v = viewerLayout;
    ViewPosition& p = livePosition;
    const LineNumber delta = newTop - p.topRow;
    if (delta != 0) {
        p.topRow = newTop;
        p.topLine = stepLines(p.topLine, delta);
        const RECTL textArea{0, v.scrollBarHeight, v.textAreaWidth, v.textAreaTop};
        WinScrollWindow(client, 0, scrollAmount(int64_t(delta) * v.lineHeight, v.textAreaTop - v.scrollBarHeight),
                        &textArea, &textArea, NULLHANDLE, nullptr, SW_INVALIDATERGN);
    }
    placeCursor(client, CURSOR_SETPOS);
    if (delta != 0)
        WinUpdateWindow(client);
}

// A client a few pixels high has no whole row, or fewer than none; the
// window's arithmetic counts it as one, so that the top stays in the view at
// every size.
LineNumber wholeRows()
{
    return std::max<LineNumber>(viewerLayout.visibleRows, 1);
}

// The top that shows the view's last line in the last whole row.
LineNumber lastTop()
{
    return std::max(lineCount[currentView] - wholeRows() + 1, 1);
}

// The window and the cursor move by the same rows; the top stops at the
// view's ends, the cursor only at its first and last lines.
void scrollWindow(HWND client, LineNumber d)
{
    if (!resultsAvailable)
        return;
    ViewPosition& p = livePosition;
    p.cursorRow = std::max(std::min(p.cursorRow + d, lineCount[currentView]), 1);
    moveTopTo(client, std::max(std::min(p.topRow + d, lastTop()), 1));
}

} // namespace

void scrollVertically(HWND client, LineNumber d)
{
    if (!resultsAvailable)
        return;
    ViewPosition& p = livePosition;
    p.cursorRow = std::max(std::min(p.cursorRow + d, lineCount[currentView]), 1);
    moveTopTo(client, std::max(std::min(p.cursorRow - wholeRows() / 2, lastTop()), 1));
}

void fitViewToWindow()
{
    const LineNumber viewLines = resultsAvailable ? lineCount[currentView] : 0;
    if (viewLines == 0)
        return;
    ViewPosition& p = livePosition;
    const LineNumber newTop = std::min(p.topRow, lastTop());
    p.topLine = stepLines(p.topLine, newTop - p.topRow);
    p.topRow = newTop;
}

void scrollHorizontally(HWND client, int32_t d)
{
    if (!resultsAvailable)
        return;
    const ViewerLayout& v = viewerLayout;
    ViewPosition& p = livePosition;

    const int32_t newFirst = std::max(std::min(p.firstColumn + d, maxLineWidth + 1 - v.visibleColumns), 1);
    const int32_t e = newFirst - p.firstColumn;
    if (e == 0)
        return;
    p.firstColumn = newFirst;
    // The prefix columns (number, mark, separator) stay where they are.
    const LONG textLeft = (markColumn() + 2) * v.charWidth;
    const RECTL textPart{textLeft, v.scrollBarHeight, v.textAreaWidth, v.textAreaTop};
    WinScrollWindow(client, scrollAmount(-int64_t(e) * v.charWidth, v.textAreaWidth - textLeft), 0, &textPart,
                    &textPart, NULLHANDLE, nullptr, SW_INVALIDATERGN);
    WinUpdateWindow(client);
    // Where the old first text column meets the new one, a wide character
    // cut by the left edge showed a blank that is now its whole glyph, or the
    // reverse: that column is drawn anew rather than taken from the moved
    // pixels, in a paint of its own so that the update stays two narrow strips.
    const int64_t seam = textLeft + std::max(-int64_t(e), int64_t(0)) * v.charWidth;
    if (seam < v.textAreaWidth) {
        const RECTL seamColumn{LONG(seam), v.scrollBarHeight, LONG(seam) + v.charWidth, v.textAreaTop};
        WinInvalidateRect(client, &seamColumn, FALSE);
        WinUpdateWindow(client);
    }
}

MRESULT verticalScrollMessage(HWND client, MPARAM mp2)
{
    if (!resultsAvailable)
        return 0;
    const LineNumber rows = viewerLayout.visibleRows;
    LineNumber d = 0;
    switch (SHORT2FROMMP(mp2)) {
    case SB_LINEUP: d = -1; break;
    case SB_LINEDOWN: d = 1; break;
    case SB_PAGEUP: d = 1 - rows; break;
    case SB_PAGEDOWN: d = rows - 1; break;
    case SB_SLIDERTRACK:
        d = viewPosition(SHORT1FROMMP(mp2), lineCount[currentView] + 1 - rows) - livePosition.topRow;
        break;
    default: break; // clamps and centres again after a change of size or length
    }
    scrollVertically(client, d);
    return 0;
}

MRESULT horizontalScrollMessage(HWND client, MPARAM mp2)
{
    if (!resultsAvailable)
        return 0;
    const int32_t columns = viewerLayout.visibleColumns;
    int32_t d = 0;
    switch (SHORT2FROMMP(mp2)) {
    case SB_LINELEFT: d = -1; break;
    case SB_LINERIGHT: d = 1; break;
    case SB_PAGELEFT: d = -columns / 2; break;
    case SB_PAGERIGHT: d = columns / 2; break;
    case SB_SLIDERTRACK: d = int32_t(SHORT1FROMMP(mp2)) - livePosition.firstColumn; break;
    default: break;
    }
    scrollHorizontally(client, d);
    return 0;
}

MRESULT charMessage(HWND client, MPARAM mp1, MPARAM mp2)
{
    if ((SHORT1FROMMP(mp1) & KC_KEYUP) || !resultsAvailable)
        return WinDefWindowProc(client, WM_CHAR, mp1, mp2);
    const LineNumber rows = viewerLayout.visibleRows;
    switch (SHORT2FROMMP(mp2)) {
    case VK_PAGEUP: scrollVertically(client, 1 - rows); return TRUE;
    case VK_PAGEDOWN: scrollVertically(client, rows - 1); return TRUE;
    case VK_LEFT: scrollHorizontally(client, -1); return TRUE;
    case VK_UP: scrollVertically(client, -1); return TRUE;
    case VK_RIGHT: scrollHorizontally(client, 1); return TRUE;
    case VK_DOWN: scrollVertically(client, 1); return TRUE;
    case VK_SPACE:
        // Marking is the Composite's; elsewhere the key goes on like any other.
        if (currentView == VIEW_COMPOSITE)
            return toggleCursorMark(client);
        return WinDefWindowProc(client, WM_CHAR, mp1, mp2);
    case VK_HOME:
    case VK_END:
        // With Ctrl: the first or the last line. Alone they are passed on.
        if (!(SHORT1FROMMP(mp1) & KC_CTRL))
            return WinDefWindowProc(client, WM_CHAR, mp1, mp2);
        scrollVertically(client, SHORT2FROMMP(mp2) == VK_HOME ? -livePosition.cursorRow : lineCount[currentView]);
        return TRUE;
    default: return WinDefWindowProc(client, WM_CHAR, mp1, mp2);
    }
}

MRESULT wheelMessage(HWND client, MPARAM mp2)
{
    if (!resultsAvailable)
        return 0;
    const auto rows = SHORT(SHORT1FROMMP(mp2));
    const auto columns = SHORT(SHORT2FROMMP(mp2));
    if (rows != 0)
        scrollWindow(client, rows);
    if (columns != 0)
        scrollHorizontally(client, columns);
    return 0;
}
