// Start-up, command line and shutdown: the program's process-wide handles,
// the small heap for path-sized buffers and the one way of telling the user
// about a problem.
#pragma once

#include "engine/worker.h"
#include "host/host.h"

// Results of resolvePath, combined bitwise by start-up.
constexpr int PATH_OK = 0;
constexpr int PATH_ASK = 1;
constexpr int PATH_ABORT = 2;

extern HAB anchorBlock;
extern HMQ messageQueue;
extern HWND helpInstance;
extern HWND frameWindow;  // 0 until the main window exists
extern HWND clientWindow;
extern PVOID smallHeap;

// Runs the whole program; returns 0, or 2 after an unknown option.
int runProgram(int argc, char** argv);
// The steps of start-up that tests also take one by one.
// Reserves the small heap and hands it to the sub-allocator; FALSE on failure.
BOOL createSmallHeap();
// Fills pathA and pathB from the command line: PATH_OK when both name
// usable files, PATH_ASK (bitwise with PATH_ABORT) when the user must choose.
int pathsFromCommandLine(int argc, char** argv);
// Registers the client class and creates the main frame and client into
// frameWindow and clientWindow, then delivers a comparison answer that came
// before them; FALSE on failure.
BOOL createMainWindow();
// Copies an argument (a name given by the user) into a path buffer whole and
// resolves it; PATH_ASK when it does not fit or cannot be used.
int takeArgument(const char* argument, char* path);
// Whether a path ends in '/', as a resolved directory does.
int endsWithSlash(const char* path);
// Makes the path (a buffer of maxPathLength bytes) a full name in place.
int resolvePath(char* path);
// Writes the current directory, ending in '/', into the path buffer.
int currentDirectoryPath(char* path);
// A block from smallHeap, or nullptr after the problem box.
void* smallAlloc(ULONG size);
void smallFree(void* block, ULONG size);
// The "Problem" box; its result is ignored by callers.
ULONG showProblem(const char* text);
// "%s error number 0x%x" with the last windowing error.
void showApiError(const char* callName);
// The problem box for a path that would not fit a path buffer.
void showPathTooLong();
