// The command side of the client window: its window procedure, the menu
// commands, menu state, view switching, closing and saving the settings.
#pragma once

#include "host/host.h"
#include "viewer/navigation.h"

#include <cstdint>

// 1 from the user's first change of the composite until new results arrive,
// new files are opened or the composite is saved.
extern int32_t compositeEdited;

MRESULT CLIENTWNDPROC(HWND client, ULONG message, MPARAM mp1, MPARAM mp2);
// Sets or clears an attribute (MIA_CHECKED, MIA_DISABLED) of a menu item,
// searching the submenus.
void setMenuItemAttr(USHORT id, USHORT attribute, BOOL on);
// True when there is no edited composite or the user agrees to lose it.
BOOL confirmDiscardEdits();
// Shows the view's title in the title strip, with a note of files changed
// on disk.
void showViewTitle(View view);
// Shows another view, with the position it had when it was left.
void switchView(View to);
// Shows the title of a view in the title strip.
void showViewTitle(View view);
// Invalidates the text area with its children.
void invalidateTextArea(HWND client);
