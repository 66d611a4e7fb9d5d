// The command side of the client window: its window procedure, the menu
// commands, menu state, view switching, the start of a new comparison and
// the worker's two answers, closing and saving the settings.
#pragma once

#include "engine/worker.h"
#include "host/host.h"
#include "viewer/navigation.h"

#include <cstdint>

// The worker's answers, posted to the client window with the number of the
// request the job answered as the first parameter.
constexpr ULONG WM_COMPARE_FAILED = WM_USER;
constexpr ULONG WM_COMPARE_DONE = WM_USER + 1;

// 1 from the user's first change of the composite until new results arrive,
// new files are opened or the composite is saved.
extern int32_t compositeEdited;
// The number of the client's latest request for work; an answer carrying
// another number is stale.
extern uint32_t latestRequest;

MRESULT CLIENTWNDPROC(HWND client, ULONG message, MPARAM mp1, MPARAM mp2);
// The latest request's results arrived: every view starts at its first line,
// the LineTable is the window's again and the frame is titled with the paths.
MRESULT compareDone(HWND client);
// Sets or clears an attribute (MIA_CHECKED, MIA_DISABLED) of a menu item,
// searching the submenus.
void setMenuItemAttr(USHORT id, USHORT attribute, BOOL on);
// Shows the wait pointer, gives the LineTable to the worker and requests a
// job of the given level.
void startComparison(WorkLevel level);
// True when there is no edited composite or the user agrees to lose it.
BOOL confirmDiscardEdits();
// Shows the view's title in the title strip, with a note of files changed
// on disk.
void showViewTitle(View view);
// Shows another view, with the position it had when it was left.
void switchView(View to);
// Invalidates the text area with its children.
void invalidateTextArea(HWND client);
