// Event semaphores: a flag that stays posted until it is reset, with a mutex
// and a condition variable so that a thread can sleep until it is posted.
// Only unnamed events exist: nothing outside the process ever opens one.
#include "host/base/base.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <new>

struct EventSem {
    std::mutex lock;
    std::condition_variable posted; // signalled on every post
    ULONG postCount = 0;            // posts since the last reset; posted while > 0
    int waiters = 0;                // threads inside DosWaitEventSem
};

APIRET DosCreateEventSem(PCSZ pszName, HEV* phev, ULONG flAttr, BOOL32 fState) {
    if (pszName || !phev)
        return ERROR_INVALID_PARAMETER;
    EventSem* event = new (std::nothrow) EventSem;
    if (!event)
        return ERROR_NOT_ENOUGH_MEMORY;
    event->postCount = fState ? 1 : 0;
    *phev = event;
    return NO_ERROR;
}

APIRET DosCloseEventSem(HEV hev) {
    if (!hev)
        return ERROR_INVALID_HANDLE;
    {
        // Freeing an event a thread still sleeps on would pull it from under it.
        std::lock_guard<std::mutex> hold(hev->lock);
        if (hev->waiters > 0)
            return ERROR_SEM_BUSY;
    }
    delete hev;
    return NO_ERROR;
}

APIRET DosPostEventSem(HEV hev) {
    if (!hev)
        return ERROR_INVALID_HANDLE;
    // Notify under the lock: a woken thread may close the event as soon as
    // the poster lets go of it.
    std::lock_guard<std::mutex> hold(hev->lock);
    hev->postCount++;
    hev->posted.notify_all();
    return NO_ERROR;
}

APIRET DosResetEventSem(HEV hev, ULONG* pulPostCt) {
    if (!hev || !pulPostCt)
        return hev ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE;
    std::lock_guard<std::mutex> hold(hev->lock);
    *pulPostCt = hev->postCount;
    hev->postCount = 0;
    return NO_ERROR;
}

APIRET DosWaitEventSem(HEV hev, ULONG ulTimeout) {
    if (!hev)
        return ERROR_INVALID_HANDLE;
    std::unique_lock<std::mutex> hold(hev->lock);
    // The job's cancellation test polls with 0 between phases: answer it
    // without entering a timed wait.
    if (ulTimeout == SEM_IMMEDIATE_RETURN)
        return hev->postCount > 0 ? NO_ERROR : ERROR_TIMEOUT;
    hev->waiters++;
    auto isPosted = [hev] { return hev->postCount > 0; };
    bool posted;
    if (ulTimeout == SEM_INDEFINITE_WAIT) {
        hev->posted.wait(hold, isPosted);
        posted = true;
    } else {
        // A steady clock, so that setting the wall clock neither cuts short
        // nor stretches the wait.
        posted = hev->posted.wait_for(hold, std::chrono::milliseconds(ulTimeout), isPosted);
    }
    hev->waiters--;
    return posted ? NO_ERROR : ERROR_TIMEOUT;
}
