// File loading: both files read back to back into fileBuffer, each followed
// by a 0x1A end marker unless its last byte already is one.
#pragma once

#include "engine/linetable.h"
#include "engine/worker.h"
#include "host/base/base.h"

#include <cstdint>

// Paths of file A and file B, buffers of maxPathLength bytes each, set by
// start-up or the Open Files dialog. The job may complete pathB in place.
// The UI thread holds lockPaths while it writes or reads them once a worker
// runs; a job takes the lock only to complete pathB and copy both paths,
// and opens and names the files by its copies.
extern char* pathA;
extern char* pathB;
extern uint32_t maxPathLength;
void lockPaths();
void unlockPaths();

// If pathB ends with '/', appends the base name of pathA to it. Returns 0
// when the completed path would not fit its buffer, with "failed to open
// PATHB: File name too long" (pathB as it stands) in messageBuffer.
int completePathB();
// Opens and measures one file: returns 1 with its size (0 for an empty file)
// and the file left open, or 0 with the file closed and the failure text in
// messageBuffer ("failed to open PATH: reason", "PATH is larger than 4 GiB").
int openAndMeasure(const char* path, HFILE* handle, uint32_t* size);
// Reads size bytes in one request, closes the file and adds the end marker
// (addEndMarker). Returns 1, or 0 with "error in reading PATH: reason" in
// message (messageBufferSize bytes) when the read fails or delivers fewer
// bytes than asked (the file shrank).
int readWhole(HFILE handle, char* destination, uint32_t* size, const char* path, char* message = messageBuffer);
// Ends a text of size bytes with the 0x1A marker unless its last byte is
// one (size then grows by 1); an empty text becomes the marker alone, a
// text without lines. The byte after the text must be there to take it.
void addEndMarker(char* text, uint32_t* size);
// The identity of file A and of file B as the last reload read them (taken
// before each read), set with the results it replaces; one that does not
// exist for a text that came from a pipe or could not be looked at.
extern HOSTFILEID readIdentity[2];
// The whole loading phase of a RELOAD job. It releases the results before
// (releaseByLevel(RELOAD)) only once both files are open and measured; an
// input of unknown size is read to its end while it is measured (streams.h).
// Large files are read at the same time, file B on the helper thread
// (jobhelper.h); the outcome is that of reading them one after the other.
JobResult loadFiles();
// Writes "not enough memory to compare A and B", with the paths of the files
// loaded last, into messageBuffer: what the user is told of every allocation
// a job cannot have. Returns JOB_FAILED.
JobResult noMemoryToCompare();
