// Threads: each runs detached on a stack of the size asked for, rounded up
// to whole pages and to the system's minimum, and ends when its entry
// returns or when it calls DosExit with EXIT_THREAD. Nobody ever waits for a
// thread, so none is joinable. Thread ids are numbered from 2 (1 being the
// main thread) and never reused.
#include "host/base/base.h"
#include "host/base/syscalls.h"

#include <pthread.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

struct ThreadStart {
    PFNTHREAD entry; // what the new thread runs
    ULONG argument;  // what it is given
};

std::atomic<TID> nextThreadId{2};

void* threadMain(void* start) {
    ThreadStart what = *static_cast<ThreadStart*>(start);
    delete static_cast<ThreadStart*>(start);
    what.entry(what.argument);
    return nullptr;
}

size_t stackSizeFor(ULONG cbStack) {
    size_t size = cbStack < PTHREAD_STACK_MIN ? PTHREAD_STACK_MIN : cbStack;
    return (size + pageSize - 1) / pageSize * pageSize;
}

} // namespace

APIRET DosCreateThread(TID* ptid, PFNTHREAD pfn, ULONG param, ULONG flag, ULONG cbStack) {
    // A thread always starts at once: there is no way to start one suspended.
    if (!ptid || !pfn || flag != 0)
        return ERROR_INVALID_PARAMETER;
    ThreadStart* start = new (std::nothrow) ThreadStart{pfn, param};
    if (!start)
        return ERROR_NOT_ENOUGH_MEMORY;
    pthread_attr_t attributes;
    int rc = pthread_attr_init(&attributes);
    if (rc != 0) {
        delete start;
        return rc;
    }
    rc = pthread_attr_setstacksize(&attributes, stackSizeFor(cbStack));
    if (rc == 0)
        rc = pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    pthread_t thread;
    if (rc == 0)
        rc = sysPthreadCreate(&thread, &attributes, threadMain, start);
    pthread_attr_destroy(&attributes);
    if (rc != 0) {
        delete start;
        return rc;
    }
    *ptid = nextThreadId++;
    return NO_ERROR;
}

void DosExit(ULONG action, ULONG result) {
    if (action == EXIT_PROCESS)
        std::exit(static_cast<int>(result));
    pthread_exit(nullptr);
}
