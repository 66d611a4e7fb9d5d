// The job's helper thread. A phase made of a part for file A and a part for
// file B (reading, splitting and hashing), or of two halves of its lines or
// pages, runs the second part on a thread of its own while the worker does
// the first, once the texts are large enough for the second core to pay for
// starting a thread.
#pragma once

#include <cstdint>

// Bytes of both files from which B's part runs beside A's; below it a
// second thread costs more than it saves (measured with duv-compose, see
// bench/README.md). oneThreadOnly keeps every job on the worker
// (duv-compose's DUV_ONE_THREAD, for measuring); tests set 0 to run every
// job on both.
constexpr uint64_t twoThreadsByDefault = 1024 * 1024;
extern uint64_t twoThreadsFrom;
constexpr uint64_t oneThreadOnly = UINT64_MAX;

// Whether a job on files of this many bytes runs B's parts on the helper.
bool twoThreadsFor(uint64_t bytes);
// Whether it also runs the halves of its short phases there (bringing in
// pages, counting line ends, pairing unique lines): each costs a thread's
// start and join, which files of a few MiB do not pay back (on pairs of
// 2 MiB, 6 against 8 ms). From this many times twoThreadsFrom.
constexpr uint64_t halvesFactor = 32;
bool halvesFor(uint64_t bytes);
// Whether it reads file B there while the worker reads file A: a read is a
// copy from the page cache at several GB/s, so the thread pays for itself
// on larger files than a split does (pairs of 4 MiB read in 1.0 ms on one
// thread and 1.1 on two, of 8 MiB in 2.0 on both, of 16 MiB in 6.5 against
// 4.5; two equal files of 1 MiB, which need no split, took 2.1 ms in all
// on one thread and 2.3 on two). From this many times twoThreadsFrom.
constexpr uint64_t readsFactor = 12;
bool twoReadsFor(uint64_t bytes);
// Starts part on the helper thread. False when no thread can be had: the
// caller then runs the part itself.
bool startHelper(void (*part)());
// Waits until the part started last has ended.
void joinHelper();
// Runs part(0) on the caller and part(1) on the helper beside it when
// twoThreads (and a thread can be had), else both on the caller, half 0
// first; returns once both have ended.
void runHalves(bool twoThreads, void (*part)(int half));
// Brings in the pages of count blocks (populatePages), which the job is
// about to write whole, with twoThreads half of each on the helper.
struct PageRange {
    void* block;
    uint32_t bytes;
};
void populateHalves(bool twoThreads, const PageRange* ranges, int count);
