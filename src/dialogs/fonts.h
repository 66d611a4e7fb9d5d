// The usable fixed-pitch fonts of the display and the one in use. The list is
// built when the client window is created and lives as long as the window;
// currentFont is the saved font when it is found, else the smallest.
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
// The Set Font Used dialog (template 140): ends with 1 after Set, having made
// the highlighted font currentFont, and with 0 after Cancel. Bold flips the
// highlighted entry itself at once, so Cancel does not undo it. Run as
// WinDlgBox(HWND_DESKTOP, owner, FONTSDLGPROC, 0, DLG_FONTS, nullptr).
MRESULT FONTSDLGPROC(HWND dialog, ULONG message, MPARAM mp1, MPARAM mp2);
