// Timers: one QTimer per window and timer id; each expiry sends WM_TIMER with
// the id to the window, from whichever event loop is running.
#include "host/window/layer.h"

#include <QTimer>

namespace host {

void dropTimers(Window* w)
{
    for (auto& [id, timer] : w->timers)
        delete timer;
    w->timers.clear();
}

} // namespace host

using namespace host;

ULONG WinStartTimer(HAB hab, HWND hwnd, ULONG idTimer, ULONG dtTimeout)
{
    Window* w = find(hwnd);
    if (!w)
        return ULONG(fail(PMERR_INVALID_HWND));
    QTimer*& timer = w->timers[idTimer];
    if (!timer) {
        timer = new QTimer;
        QObject::connect(timer, &QTimer::timeout, [hwnd, idTimer] { WinSendMsg(hwnd, WM_TIMER, idTimer, 0); });
    }
    // Starting a running timer starts its period afresh.
    timer->start(int(std::min<ULONG>(dtTimeout, ULONG(INT32_MAX))));
    return idTimer;
}

BOOL WinStopTimer(HAB hab, HWND hwnd, ULONG idTimer)
{
    Window* w = find(hwnd);
    auto it = w ? w->timers.find(idTimer) : decltype(w->timers.end()){};
    if (!w || it == w->timers.end())
        return BOOL(fail(w ? PMERR_INVALID_PARAMETER : PMERR_INVALID_HWND));
    delete it->second;
    w->timers.erase(it);
    return TRUE;
}
