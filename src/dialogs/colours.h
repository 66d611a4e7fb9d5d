// The Colour definition dialog (template 120), in which the user gives each
// of the eight colour slots one of the sixteen named colours while fifteen
// samples show every text colour on every background, and the Default
// colours dialog (template 150), which lists each slot's built-in colour
// beside the one it holds now and is shown for the help's inform links.
#pragma once

#include "host/host.h"

#include <cstdint>

// Ends with 1 after Set, having copied the chosen colours into the settings,
// and with 0 after Cancel. Run as
// WinDlgBox(HWND_DESKTOP, owner, SETCOLOURSPROC, 0, DLG_COLOURS, nullptr).
MRESULT SETCOLOURSPROC(HWND dialog, ULONG message, MPARAM mp1, MPARAM mp2);
MRESULT DEFCOLOURSDLGPROC(HWND dialog, ULONG message, MPARAM mp1, MPARAM mp2);
// Runs the Default colours dialog, owned by the desktop: the answer of every
// window that takes HM_INFORM.
void showDefaultColours();

// The position of a colour's name in the string table (32 + position):
// White stands for -2 and Black for -1, so 0 and 7 show as White and Black.
// A value outside -2 to 15 has no name and gives itself.
int32_t colourToListIndex(int32_t colour);
int32_t listIndexToColour(int32_t index);
