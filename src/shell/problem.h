// The "Problem" box: the one way the program tells the user about a problem.
#pragma once

#include "host/host.h"

// The "Problem" box; its result is ignored by callers.
ULONG showProblem(const char* text);
// "%s error number 0x%x" with the last windowing error.
void showApiError(const char* callName);
// The problem box for a path that would not fit a path buffer.
void showPathTooLong();
