// The overview bars as a map: a click in bar A or bar B, or a drag along it,
// scrolls the current view to the file line under the pointer.
#pragma once

#include "engine/linenumber.h"
#include "host/host.h"

#include <cstdint>

// The file line (a line number of file A or B) that bar 0 (A) or 1 (B) shows
// at height y of the client; 0 when that file has no lines.
LineNumber overviewLineAt(int32_t bar, LONG y);
// The position in the current view that shows line, or else the nearest line
// of its file that the view shows, directly or through its partner; 0 when
// the view shows none.
LineNumber viewPositionNear(LineNumber line);
// Mouse button 1 and moves at the point packed in mp1. Each returns TRUE when
// the overview took the message: a press in a bar, and the moves and the
// release of the drag it starts.
BOOL overviewButtonDown(HWND client, MPARAM mp1);
BOOL overviewMouseMove(HWND client, MPARAM mp1);
BOOL overviewButtonUp(HWND client, MPARAM mp1);
