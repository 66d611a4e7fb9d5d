// Room in a dialog for large text (see dialogroom.h), through the host's
// window positions: bottom-left origins, pixels.
#include "dialogs/dialogroom.h"

// Turns font metrics into pixel sizes and makes that much room by shifting a dialog's controls and
// enlarging its window. Callers raise the controls first, then grow the dialog by the same dy.
LONG textWidthIn(const FATTRS& font, LONG characters) { return (characters + 1) * font.lAveCharWidth; }

LONG textHeightIn(const FATTRS& font) { return font.lMaxBaselineExt + 2; }

void raiseControlsAbove(HWND dialog, LONG y, LONG dy)
{
    for (HWND control = WinQueryWindow(dialog, QW_TOP); control != NULLHANDLE;
         control = WinQueryWindow(control, QW_NEXT)) {
        SWP place;
        if (WinQueryWindowPos(control, &place) && place.y >= y)
            WinSetWindowPos(control, NULLHANDLE, place.x, place.y + dy, 0, 0, SWP_MOVE);
    }
}

void growDialog(HWND dialog, LONG dx, LONG dy)
{
    SWP place;
    if ((dx <= 0 && dy <= 0) || !WinQueryWindowPos(dialog, &place))
        return;
    // A dimension that needs no room may come in negative; it counts as 0 while the other still
    // grows.
    dx = dx > 0 ? dx : 0;
    dy = dy > 0 ? dy : 0;
    WinSetWindowPos(dialog, NULLHANDLE, place.x - dx / 2, place.y - dy / 2, place.cx + dx, place.cy + dy,
                    SWP_MOVE | SWP_SIZE);
}
