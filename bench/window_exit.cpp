// The whole program, which asks its window to close as F3 does once its first
// comparison is painted and prints that moment, so that bench/window can time
// from the close to the end of the process. A benchmark build: the shipped
// duv closes only when the user asks.
//
// usage: duv-bench-exit FILE_A FILE_B
#include "commands/handover.h"
#include "host/window/testing/hosttest.h"
#include "resources/resources.h"
#include "shell/handles.h"
#include "shell/main.h"
#include "viewer/layout.h"

#include <chrono>
#include <cstdio>

namespace {

bool closing;

void closeAfterResultsPainted(HWND hwnd)
{
    if (closing || hwnd != clientWindow || !resultsAvailable)
        return;
    closing = true;
    // The monotonic clock in nanoseconds, the clock bench/window reads when
    // the process has ended.
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    std::printf("%lld\n", static_cast<long long>(std::chrono::nanoseconds(now).count()));
    std::fflush(stdout);
    // What the F3 accelerator gives the client.
    WinPostMsg(clientWindow, WM_COMMAND, MPFROMSHORT(IDM_EXIT), MPFROM2SHORT(CMDSRC_ACCELERATOR, FALSE));
}

} // namespace

int main(int argc, char** argv)
{
    hostTestOnPaint(closeAfterResultsPainted);
    return runProgram(argc, argv);
}
