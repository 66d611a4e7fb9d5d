// The overview at the right of the client: both files scaled onto the client
// height as two bars of bands (matched runs in their block colour joined by
// connector lines, unmatched runs in their file's background colour), the
// position strips that show which lines are on screen, and the scroll bars
// kept in step with the current view.
#pragma once

#include "host/host.h"

#include <cstdint>

// The larger line count of the two files; set when a comparison finishes.
extern int32_t overviewScale;

// Paints every band and connector into the paint presentation space.
void paintOverviewBars(HPS ps, LONG height, LONG barWidth);
// Fills the band of lines first..last of one file; returns its middle y.
// The fill waits until the next band of the same bar: one on exactly the
// same pixels covers it, and the earlier is left out. finishOverviewBands
// fills what waits.
LONG fillOverviewBand(HPS ps, LONG height, int32_t first, int32_t last);
void finishOverviewBands(HPS ps);
// Notes a line shown on a text row of this paint, for the position strips.
void trackShownLine(int32_t line);
// Forgets the lines noted by an earlier paint.
void resetShownLines();
// Scroll bar ranges and thumbs, then both position strips.
void updateScrollBarsAndStrips(HWND client);
