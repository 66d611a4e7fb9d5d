// The Tab setting dialog (template 160): how many blanks one TAB stands for
// when lines are shown, 0 to 511. OK stores the spin button's value in the
// settings; Cancel and Esc leave them. Run as
// WinDlgBox(HWND_DESKTOP, owner, TABDLGPROC, 0, DLG_TAB, nullptr).
#pragma once

#include "host/host.h"

MRESULT TABDLGPROC(HWND dialog, ULONG message, MPARAM mp1, MPARAM mp2);
