// Editing the composite: the marked lines copied to the clipboard as text,
// deleted from the composite list, clipboard text pasted as new lines, every
// line marked or unmarked. Edits relink the list and append new line
// numbers; the compared files and the text of existing lines never change.
// Each procedure works only while the UI thread owns the LineTable and the
// Composite is shown, and does nothing otherwise.
#pragma once

#include "engine/linenumber.h"
#include "host/host.h"

#include <cstdint>

// True while the Composite is shown with results, so that it may be edited.
BOOL compositeEditable();
// The text of every composite line (only the marked ones when markedOnly is
// TRUE) in list order, as a text file holds it: a line without a line end
// that is followed by another gets its own text's line end, the last keeps
// its bytes. Writes it to block and returns its length; with a null block,
// only returns the length.
uint32_t compositeText(char* block, BOOL markedOnly);
// TRUE once the marked lines' text is on the clipboard.
BOOL copyMarkedLines(HWND client);
void deleteMarkedLines();
// Inserts the clipboard text as new lines after line after (0: at the start).
void pasteLines(HWND client, LineNumber after);
// -1 marks every composite line, 0 unmarks every one.
void setAllMarks(int16_t mark);
// Before a new comparison takes the LineTable: pasted lines can no longer be
// reached, so their marks, line numbers and text blocks are given back.
void dropPastedLines();
// Gives back the text blocks of pasted lines whose LineTable a reload has
// already released; the new LineTable is not touched.
void releasePastedText();
