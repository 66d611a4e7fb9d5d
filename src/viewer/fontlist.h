// The usable fixed-pitch fonts of the display and the one the viewer draws
// with. The list is built when the client window is created and lives as
// long as the window; currentFont is the saved font when it is found, else
// the smallest.
#pragma once

#include "host/host.h"

struct FontEntry {
    FATTRS attrs;    // what GpiCreateLogFont receives
    FontEntry* next; // next usable font, nullptr at the end
    SHORT pointSize; // nominal size in whole points
};

extern FontEntry* fontList;
extern FontEntry* currentFont;

// Builds the list in place of any earlier one, chooses currentFont and
// returns the head (nullptr when no font is usable).
FontEntry* buildFontList(HWND client);
// Gives the list and its heap back; fontList and currentFont become nullptr.
void freeFontList();
