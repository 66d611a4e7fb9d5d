// The About dialog (template 110): the program's version and its lines of
// credit; OK or Esc closes it. Run as
// WinDlgBox(HWND_DESKTOP, owner, ABOUTDLGPROC, 0, DLG_ABOUT, nullptr).
#pragma once

#include "host/host.h"

MRESULT ABOUTDLGPROC(HWND dialog, ULONG message, MPARAM mp1, MPARAM mp2);
