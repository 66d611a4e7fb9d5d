// The job's helper thread. A phase made of a part for file A and a part for
// file B (reading, splitting and hashing) runs B's part on a thread of its
// own while the worker does A's, once the texts are large enough for the
// second core to pay for starting a thread.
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
// Starts part on the helper thread. False when no thread can be had: the
// caller then runs the part itself.
bool startHelper(void (*part)());
// Waits until the part started last has ended.
void joinHelper();
