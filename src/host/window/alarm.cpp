// The audible alarm: the desktop's beep, and a count that tests read.
#include "host/window/layer.h"

#include <QApplication>

using namespace host;

BOOL WinAlarm(HWND hwndDesktop, ULONG rgfType)
{
    if (rgfType > WA_ERROR)
        return BOOL(fail(PMERR_INVALID_PARAMETER));
    ++state().alarms;
    QApplication::beep();
    return TRUE;
}
