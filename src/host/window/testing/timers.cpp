// The test clock of the window timers (see hosttest.h): an application-wide
// filter takes away the real clock's timer events of the windows' timers
// while they are held, and a test's tick is the timer event the real clock
// would have sent, so it reaches the window by the timer's own path.
#include "host/window/testing/hosttest.h"
#include "host/window/layer.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>

using namespace host;

namespace {

class TimerHold : public QObject {
public:
    bool held = false;
    const QObject* ticking = nullptr; // the timer a test gives its tick

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        return held && event->type() == QEvent::Timer && object != ticking && isWindowTimer(object);
    }

private:
    static bool isWindowTimer(const QObject* object)
    {
        for (const auto& [handle, window] : state().windows)
            for (const auto& [id, timer] : window->timers)
                if (timer == object)
                    return true;
        return false;
    }
};

TimerHold& timerHold()
{
    static TimerHold* hold = [] {
        auto* filter = new TimerHold;
        QCoreApplication::instance()->installEventFilter(filter);
        return filter;
    }();
    return *hold;
}

QTimer* runningTimer(HWND hwnd, ULONG idTimer)
{
    Window* w = find(hwnd);
    if (!w)
        return nullptr;
    const auto it = w->timers.find(idTimer);
    return it != w->timers.end() && it->second->isActive() ? it->second : nullptr;
}

} // namespace

void hostTestHoldTimers(BOOL hold)
{
    if (QCoreApplication::instance() != nullptr)
        timerHold().held = hold != FALSE;
}

ULONG hostTestTimerPeriod(HWND hwnd, ULONG idTimer)
{
    const QTimer* timer = runningTimer(hwnd, idTimer);
    return timer ? ULONG(timer->interval()) : 0;
}

BOOL hostTestTimerTick(HWND hwnd, ULONG idTimer)
{
    QTimer* timer = runningTimer(hwnd, idTimer);
    if (!timer)
        return FALSE;
    QTimerEvent tick(timer->timerId());
    TimerHold& hold = timerHold();
    hold.ticking = timer;
    QCoreApplication::sendEvent(timer, &tick);
    hold.ticking = nullptr;
    return TRUE;
}
