// The job's helper thread, started through the base services for one part
// of a phase and joined at its end, so that no thread outlives its phase.
#include "engine/jobhelper.h"

#include "engine/linetable.h"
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

void (*halvesPart)(int); // what runHalves runs; set before it starts

void secondHalf()
{
    halvesPart(1);
}

const PageRange* populated; // what populateHalves brings in
int populatedCount;

// Splits each range at a huge-page boundary, so that both halves still
// cover the whole huge pages the range covers.
void populateHalf(int half)
{
    for (int r = 0; r < populatedCount; r++) {
        const PageRange& range = populated[r];
        const uint32_t split = range.bytes / 2 / hugePageSize * hugePageSize;
        if (half == 0)
            populatePages(range.block, split);
        else
            populatePages(static_cast<char*>(range.block) + split, range.bytes - split);
    }
}

} // namespace

bool twoThreadsFor(uint64_t bytes)
{
    return twoThreadsFrom != oneThreadOnly && bytes >= twoThreadsFrom;
}

bool halvesFor(uint64_t bytes)
{
    return twoThreadsFor(bytes) && bytes / halvesFactor >= twoThreadsFrom;
}

bool twoReadsFor(uint64_t bytes)
{
    return twoThreadsFor(bytes) && bytes / readsFactor >= twoThreadsFrom;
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

void runHalves(bool twoThreads, void (*part)(int half))
{
    halvesPart = part;
    const bool helped = twoThreads && startHelper(&secondHalf);
    part(0);
    if (helped)
        joinHelper();
    else
        part(1);
}

void populateHalves(bool twoThreads, const PageRange* ranges, int count)
{
    populated = ranges;
    populatedCount = count;
    runHalves(twoThreads, &populateHalf);
}
