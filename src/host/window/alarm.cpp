// The audible alarm: the desktop's beep, and a count that tests read.
#include "host/window/layer.h"

#include <QApplication>

namespace host {

ULONG alarmCount;

} // namespace host

using namespace host;

BOOL WinAlarm(HWND hwndDesktop, ULONG rgfType)
{
    if (rgfType > WA_ERROR)
        return BOOL(fail(PMERR_INVALID_PARAMETER));
    ++alarmCount;
    QApplication::beep();
    return TRUE;
}
