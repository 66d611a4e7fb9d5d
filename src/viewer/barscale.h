// View positions on the host's scroll bars, whose values are unsigned 16-bit.
// A view whose positions fit is shown one to one; a longer one is spread over
// the whole range in proportion, its first and last positions on the bar's
// ends, so that a thumb dragged to either end reaches that end of the view.
#pragma once

#include "engine/linenumber.h"
#include "host/host.h"

constexpr LineNumber largestBarValue = 0xFFFF;

// Any count as a bar value: below 0 gives 0, above the range its end.
USHORT barValue(LineNumber value);
// The bar value of position (1..last) in a view whose last top position is last.
USHORT barPosition(LineNumber position, LineNumber last);
// The position a bar value stands for; the inverse of barPosition where the
// view fits, and monotonic from 1 to last where it does not.
LineNumber viewPosition(USHORT value, LineNumber last);
// The thumb's share, visible of total positions, in bar units.
USHORT barThumb(LineNumber visible, LineNumber total);
