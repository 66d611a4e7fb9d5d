// The jumps of the View menu: to the next or the previous difference of the
// current view, and from a line of a moved block to its other copy.
#pragma once

#include "host/host.h"

#include <cstdint>

// Moves the cursor to the first line of the next (direction 1) or previous
// (-1) difference; false, and nothing moves, when there is none that way
// (the caller beeps, or goes on to another pair of files).
bool jumpToDifference(HWND client, int32_t direction);
// Moves the cursor to the partner of its line (the other copy of a moved
// line, or the line a changed line is paired with): in File A to File B, in
// File B to File A, in the Composite to the partner's place there. Beeps
// when the line has none.
void jumpToPartner(HWND client);
