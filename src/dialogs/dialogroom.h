// Room in a dialog for text drawn larger than its template allows: the
// samples of the colour and font dialogs are drawn in fonts of up to 24
// points, and a template's dialog units follow the dialog's own font. The
// dialog grows and its controls move apart; nothing ever shrinks.
#pragma once

#include "host/host.h"

// Pixels a short text takes in a fixed-pitch font entry's metrics: its
// characters and one more of room, and its baseline extent with a pixel of
// room above and below.
LONG textWidthIn(const FATTRS& font, LONG characters);
LONG textHeightIn(const FATTRS& font);
// Moves every control of the dialog whose bottom edge is at or above y up by
// dy pixels.
void raiseControlsAbove(HWND dialog, LONG y, LONG dy);
// Makes the dialog dx pixels wider and dy taller around the same centre;
// its controls keep their places from its bottom-left corner.
void growDialog(HWND dialog, LONG dx, LONG dy);
