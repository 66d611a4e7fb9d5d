// The horizontal range in columns. While it splits the files the engine
// notes the widest line in bytes (maxLineWidth: a line's bytes plus room for
// its number, mark and separator, at most displayLimit). A column is a
// display cell, though: a character of several bytes takes one or two, a
// mark none and a TAB tabWidth, so the viewer restates maxLineWidth in
// columns whenever results arrive or the TAB width changes.
#pragma once

#include "engine/linenumber.h"

// Sets maxLineWidth to the columns of the widest line of both files and of
// the lines pasted into the Composite, plus the same room, at most
// displayLimit. Only while resultsAvailable: it reads the LineTable.
void measureLineWidth();
// Raises maxLineWidth to take in lines first..last, as a paste adds them.
void widenForLines(LineNumber first, LineNumber last);
