// Threads: each runs on a stack of the size asked for, rounded up to whole
// pages and to the system's minimum, and ends when its entry returns or when
// it calls DosExit with EXIT_THREAD. DosWaitThread waits for a thread's end,
// so that shutdown can be sure no thread runs while the layer is torn down;
// a thread nobody waits for keeps its stack until the process ends. Thread
// ids are numbered from 2 (1 being the main thread) and never reused.
#include "host/base/base.h"
#include "host/base/syscalls.h"

#include <pthread.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <new>
#include <unordered_map>

namespace {

struct ThreadStart {
    PFNTHREAD entry; // what the new thread runs
    ULONG argument;  // what it is given
};

std::atomic<TID> nextThreadId{2};

// Threads that may still be waited for, by id.
std::mutex threadsLock;
std::unordered_map<TID, pthread_t> waitableThreads;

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
    pthread_t thread;
    // Registered under the lock before anyone can learn the id.
    std::lock_guard<std::mutex> hold(threadsLock);
    if (rc == 0)
        rc = sysPthreadCreate(&thread, &attributes, threadMain, start);
    pthread_attr_destroy(&attributes);
    if (rc != 0) {
        delete start;
        return rc;
    }
    *ptid = nextThreadId++;
    waitableThreads.emplace(*ptid, thread);
    return NO_ERROR;
}

APIRET DosWaitThread(TID* ptid, ULONG option) {
    if (!ptid || option != DCWW_WAIT)
        return ERROR_INVALID_PARAMETER;
    pthread_t thread;
    {
        // Taken out first, so that the thread is joined only once.
        std::lock_guard<std::mutex> hold(threadsLock);
        auto found = waitableThreads.find(*ptid);
        if (found == waitableThreads.end())
            return ERROR_INVALID_THREADID;
        thread = found->second;
        waitableThreads.erase(found);
    }
    const int rc = pthread_join(thread, nullptr);
    return rc == 0 ? NO_ERROR : APIRET(rc);
}

void DosExit(ULONG action, ULONG result) {
    if (action == EXIT_PROCESS)
        std::exit(static_cast<int>(result));
    pthread_exit(nullptr);
}
