// The whole program, start-up included, that ends right after its first
// paint of a finished comparison, so that bench/window can time from process
// start to the first painted view from outside. A benchmark build: the
// shipped duv has no such exit.
//
// usage: duv-bench-first-paint FILE_A FILE_B
#include "commands/handover.h"
#include "host/window/testing/hosttest.h"
#include "shell/handles.h"
#include "shell/main.h"
#include "viewer/layout.h"

#include <cstdlib>

namespace {

void exitAfterResultsPainted(HWND hwnd)
{
    if (hwnd == clientWindow && resultsAvailable)
        std::_Exit(0);
}

} // namespace

int main(int argc, char** argv)
{
    hostTestOnPaint(exitAfterResultsPainted);
    return runProgram(argc, argv);
}
