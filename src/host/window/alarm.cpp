// The audible alarm: the desktop's beep.
#include "host/window/layer.h"
#include "host/window/testseam.h"

#include <QApplication>

using namespace host;

// Types up to WA_ERROR all give the same beep; a higher one fails before anything is sounded.
BOOL WinAlarm(HWND hwndDesktop, ULONG rgfType)
{
    if (rgfType > WA_ERROR)
        return BOOL(fail(PMERR_INVALID_PARAMETER));
    testseam::alarmSounded();
    QApplication::beep();
    return TRUE;
}
