// The job's helper thread, started through the base services for one part
// of a phase and joined at its end, so that no thread outlives its phase.
#include "engine/jobhelper.h"

#include "engine/worker.h"
#include "host/base/base.h"

uint64_t twoThreadsFrom = twoThreadsByDefault;

namespace {

void (*helperPart)(); // what the helper runs; set before it starts
TID helper;

void helperMain(ULONG)
{
    helperPart();
}

} // namespace

bool twoThreadsFor(uint64_t bytes)
{
    return twoThreadsFrom != oneThreadOnly && bytes >= twoThreadsFrom;
}

bool startHelper(void (*part)())
{
    helperPart = part;
    return DosCreateThread(&helper, helperMain, 0, 0, workerStackSize) == NO_ERROR;
}

void joinHelper()
{
    DosWaitThread(&helper, DCWW_WAIT);
}
