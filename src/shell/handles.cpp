// The program's process-wide handles (see handles.h).
#include "shell/handles.h"

HAB anchorBlock;
HMQ messageQueue;
HWND helpInstance;
HWND frameWindow;
HWND clientWindow;
