// View positions and movement. Vertical movement moves the cursor row and
// lets the window follow so that the cursor stays in the middle row, except
// near either end of the view, where the window stops with a full page; the
// pixels already on screen are moved with WinScrollWindow and only the
// uncovered rows are repainted. Horizontal movement shifts the text part of
// every row by whole columns and leaves the number, mark and separator alone.
#include "viewer/navigation.h"

#include "engine/linetable.h"
#include "viewer/layout.h"
#include "viewer/marking.h"

#include <algorithm>

int32_t currentView = 2;
ViewPosition livePosition;
ViewPosition savedPositions[3];

namespace {

constexpr int32_t compositeView = 2;

// WinScrollWindow takes 16-bit amounts. A jump of a whole area or more
// uncovers the whole area at any amount, so larger moves are clamped rather
// than let wrap into a short move that would leave stale rows on screen.
LONG scrollAmount(int64_t pixels, LONG extent)
{
    const LONG limit = std::max<LONG>(extent, 0);
    return LONG(std::clamp<int64_t>(pixels, -limit, limit));
}

} // namespace

int32_t stepLines(int32_t line, int32_t count)
{
    if (currentView != compositeView)
        return line + count;
    if (count == 0)
        return line;
    for (; count > 0 && line != 0; --count)
        line = nextLine[line];
    for (; count < 0 && line != 0; ++count)
        line = prevLine[line];
    return line;
}

int32_t cursorLine()
{
    return stepLines(livePosition.topLine, livePosition.cursorRow - livePosition.topRow);
}

void scrollVertically(HWND client, int32_t d)
{
    if (!resultsAvailable)
        return;
    const ViewerLayout& v = viewerLayout;
    ViewPosition& p = livePosition;
    const int32_t viewLines = lineCount[currentView];

    p.cursorRow = std::max(std::min(p.cursorRow + d, viewLines), 1);
    const int32_t newTop = std::max(std::min(p.cursorRow - v.visibleRows / 2, viewLines - v.visibleRows + 1), 1);
    const int32_t delta = newTop - p.topRow;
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
}

MRESULT verticalScrollMessage(HWND client, MPARAM mp2)
{
    if (!resultsAvailable)
        return 0;
    const int32_t rows = viewerLayout.visibleRows;
    int32_t d = 0;
    switch (SHORT2FROMMP(mp2)) {
    case SB_LINEUP: d = -1; break;
    case SB_LINEDOWN: d = 1; break;
    case SB_PAGEUP: d = 1 - rows; break;
    case SB_PAGEDOWN: d = rows - 1; break;
    case SB_SLIDERTRACK: d = int32_t(SHORT1FROMMP(mp2)) - livePosition.topRow; break;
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
    const int32_t rows = viewerLayout.visibleRows;
    switch (SHORT2FROMMP(mp2)) {
    case VK_PAGEUP: scrollVertically(client, 1 - rows); return TRUE;
    case VK_PAGEDOWN: scrollVertically(client, rows - 1); return TRUE;
    case VK_LEFT: scrollHorizontally(client, -1); return TRUE;
    case VK_UP: scrollVertically(client, -1); return TRUE;
    case VK_RIGHT: scrollHorizontally(client, 1); return TRUE;
    case VK_DOWN: scrollVertically(client, 1); return TRUE;
    case VK_SPACE:
        // Marking is the Composite's; elsewhere the key goes on like any other.
        if (currentView == compositeView)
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
