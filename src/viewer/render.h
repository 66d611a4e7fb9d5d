// One line of a view as a display string (line number, mark column,
// separator, text with TABs expanded and the horizontal offset applied) and
// the client window's WM_PAINT: erase, the overview bars, the rows that meet
// the update rectangle, scroll bars and position strips, cursor.
#pragma once

#include "engine/linenumber.h"
#include "host/host.h"

#include <cstdint>

// The display string never grows past this many bytes.
constexpr uint32_t displayLimit = 512;
// The display string of the row being drawn; the UI thread's own.
extern char displayString[displayLimit];
// Drawn between the mark column and the text: the box-drawing vertical line.
constexpr char separatorByte = char(179);
// Shown as tabWidth blanks.
constexpr char tabByte = 9;

// A stretch of the display string that shows changed characters: bytes
// firstByte..endByte - 1, drawn in cells firstCell..endCell - 1 of the row.
struct ChangedSpan {
    uint32_t firstByte, endByte;
    uint32_t firstCell, endCell;
};
// The changed stretches of the display string renderLine made last, in order.
extern ChangedSpan shownChanges[displayLimit];
extern uint32_t shownChangeCount;

// Writes the display string of line into displayString (not terminated) and
// returns its length; sets the line's foreground and background colour
// indices and the stretches showing changed characters (shownChanges).
uint32_t renderLine(LineNumber line, int32_t firstColumn, LONG* foreground, LONG* background);
// The columns line takes: its characters as renderLine counts them (a TAB
// tabWidth, a wide character two, a mark none), then one for each byte after
// the shown text (CR, LF), as for a line of one-byte characters its length.
int64_t lineColumns(LineNumber line);
MRESULT paintClient(HWND client);
