// Start-up and shutdown: the whole program, and the steps of start-up that
// tests also take one by one. The process-wide handles, the paths, the small
// heap and the problem box have headers of their own beside this one.
#pragma once

#include "host/host.h"

// Runs the whole program; returns 0, or 2 after an unknown option.
int runProgram(int argc, char** argv);
// Registers the client class and creates the main frame and client into
// frameWindow and clientWindow, then delivers a comparison answer that came
// before them; FALSE on failure.
BOOL createMainWindow();
