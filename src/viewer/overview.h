// The overview at the right of the client: both files scaled onto the client
// height as two bars of bands (matched runs in their block colour joined by
// connector lines, unmatched runs in their file's background colour), the
// position strips that show which lines are on screen, and the scroll bars
// kept in step with the current view.
#pragma once

#include "engine/linenumber.h"
#include "host/host.h"

#include <cstdint>

// The larger line count of the two files; set when a comparison finishes.
extern LineNumber overviewScale;

// Paints every band and connector into the paint presentation space.
void paintOverviewBars(HPS ps, LONG height, LONG barWidth);
// The comparison's result changed: the bars are gathered anew at the next paint.
void forgetOverviewBars();
// Notes a line shown on a text row of this paint, for the position strips.
void trackShownLine(LineNumber line);
// Forgets the lines noted by an earlier paint.
void resetShownLines();
// Scroll bar ranges and thumbs, then both position strips.
void updateScrollBarsAndStrips(HWND client);
