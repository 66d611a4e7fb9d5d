// Marking composite lines with mouse button 1 and the space bar. A press
// flips the mark of the line under the pointer; dragging with the button
// held gives every line the pointer passes the pressed line's new state and
// the lines it leaves behind on the way back the opposite state; dragging
// beyond the top or bottom of the text area scrolls the view a line per
// tick of AUTOSCROLL_TIMER. Nothing is marked while resultsAvailable is 0 or
// outside the Composite.
#pragma once

#include "engine/linenumber.h"
#include "host/host.h"

#include <cstdint>

constexpr ULONG AUTOSCROLL_TIMER = 0x7FFE;

// Gives line the mark state value (0 unmarked, any other marked), keeps
// markedCount in step and invalidates text row row when the state changed.
void setLineMark(HWND client, LineNumber line, LineNumber row, int16_t value);
// The space bar in the Composite: flips the mark of the cursor's line.
MRESULT toggleCursorMark(HWND client);
// Ends a drag as the release does. The drag walks the composite list from
// the line it reached, so an edit of the list or new results end it.
void endDrag(HWND client);
MRESULT buttonDownMessage(HWND client, MPARAM mp1, MPARAM mp2);
MRESULT mouseMoveMessage(HWND client, MPARAM mp1, MPARAM mp2);
MRESULT buttonUpMessage(HWND client, MPARAM mp1, MPARAM mp2);
MRESULT timerMessage(HWND client, MPARAM mp1, MPARAM mp2);
