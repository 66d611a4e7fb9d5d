// Where each view stands and how it moves: the current view, its live
// position and one saved position per view, stepping along a view's order of
// lines, vertical scrolling that keeps the cursor in the middle row,
// horizontal scrolling by whole columns, and the scroll bar and key messages
// of the client window. Nothing moves while resultsAvailable is 0.
#pragma once

#include "engine/linenumber.h"
#include "host/host.h"

#include <cstdint>

struct ViewPosition {
    LineNumber topLine;     // line number shown in text row 0
    int32_t firstColumn; // first output column of the text part, 1 = not scrolled
    LineNumber topRow;      // position of topLine in the view's order, from 1
    LineNumber cursorRow;   // position of the line under the text cursor
};

// The three views, numbered as lineCount, viewTitles and the saved positions
// are indexed.
enum View : int32_t { VIEW_FILE_A, VIEW_FILE_B, VIEW_COMPOSITE };
constexpr int32_t viewCount = 3;

extern View currentView;
extern ViewPosition livePosition;
extern ViewPosition savedPositions[viewCount];

// The line count positions after line (before it when count < 0) in the
// current view's order; in the Composite 0 once the chain ends.
LineNumber stepLines(LineNumber line, LineNumber count);
// The line under the text cursor, in the current view.
LineNumber cursorLine();
// Moves the cursor row by d and lets the window follow it.
void scrollVertically(HWND client, LineNumber d);
// Moves the top up as far as the window needs to be full where the view
// allows, after the window grew or the view was entered; paints nothing.
void fitViewToWindow();
// Shifts the text part of every row by d columns.
void scrollHorizontally(HWND client, int32_t d);
MRESULT verticalScrollMessage(HWND client, MPARAM mp2);
MRESULT horizontalScrollMessage(HWND client, MPARAM mp2);
MRESULT charMessage(HWND client, MPARAM mp1, MPARAM mp2);
// The wheel moves the window and the cursor together by its rows, so that
// the cursor keeps its row on the screen (at either end of the view the
// window stops and the cursor moves on), and shifts the text by its columns.
MRESULT wheelMessage(HWND client, MPARAM mp2);
