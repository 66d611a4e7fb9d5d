// Where each view stands and how it moves: the current view, its live
// position and one saved position per view, stepping along a view's order of
// lines, vertical scrolling that keeps the cursor in the middle row,
// horizontal scrolling by whole columns, and the scroll bar and key messages
// of the client window. Nothing moves while resultsAvailable is 0.
#pragma once

#include "host/host.h"

#include <cstdint>

struct ViewPosition {
    int32_t topLine;     // line number shown in text row 0
    int32_t firstColumn; // first output column of the text part, 1 = not scrolled
    int32_t topRow;      // position of topLine in the view's order, from 1
    int32_t cursorRow;   // position of the line under the text cursor
};

// 0 File A, 1 File B, 2 Composite.
extern int32_t currentView;
extern ViewPosition livePosition;
extern ViewPosition savedPositions[3];

// The line count positions after line (before it when count < 0) in the
// current view's order; in the Composite 0 once the chain ends.
int32_t stepLines(int32_t line, int32_t count);
// The line under the text cursor, in the current view.
int32_t cursorLine();
// Moves the cursor row by d and lets the window follow it.
void scrollVertically(HWND client, int32_t d);
// Shifts the text part of every row by d columns.
void scrollHorizontally(HWND client, int32_t d);
MRESULT verticalScrollMessage(HWND client, MPARAM mp2);
MRESULT horizontalScrollMessage(HWND client, MPARAM mp2);
MRESULT charMessage(HWND client, MPARAM mp1, MPARAM mp2);
