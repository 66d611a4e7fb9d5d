// The Set Font Used dialog over the viewer's font list (viewer/fontlist.h).
#pragma once

#include "host/host.h"

// The Set Font Used dialog (template 140): ends with 1 after Set, having made
// the highlighted font currentFont, and with 0 after Cancel. Bold flips the
// highlighted entry itself at once, so Cancel does not undo it. Run as
// WinDlgBox(HWND_DESKTOP, owner, FONTSDLGPROC, 0, DLG_FONTS, nullptr).
MRESULT FONTSDLGPROC(HWND dialog, ULONG message, MPARAM mp1, MPARAM mp2);
