// The program's process-wide handles: the anchor block and message queue
// start-up makes, the help instance and the main window. Start-up sets
// them; everything above the layer reads them.
#pragma once

#include "host/host.h"

extern HAB anchorBlock;
extern HMQ messageQueue;
extern HWND helpInstance;
extern HWND frameWindow;  // 0 until the main window exists
extern HWND clientWindow;
