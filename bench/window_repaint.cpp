// Window benchmark of the real client window: the program's own client
// procedure on a pair compared by the real engine, in a window the size of
// the screen. Prints, one "name value" per line, the mean microseconds of a
// full repaint and of a one-line scroll, and the text rows a one-line scroll
// repaints. bench/window runs it next to the bare Qt floor.
//
// usage: duv-bench-window FILE_A FILE_B ROUNDS
#include "commands/commands.h"
#include "commands/handover.h"
#include "engine/linetable.h"
#include "engine/loading.h"
#include "engine/worker.h"
#include "resources/resources.h"
#include "host/window/testing/hosttest.h"
#include "shell/handles.h"
#include "shell/settings.h"
#include "shell/smallheap.h"
#include "viewer/layout.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr uint32_t benchPathLength = 4096;
char benchPathA[benchPathLength], benchPathB[benchPathLength];
int paints = 0;
PFNWP clientProcedure = nullptr;

// Counts the paints the client gets, then lets the program's procedure work.
MRESULT countingProc(HWND client, ULONG message, MPARAM mp1, MPARAM mp2)
{
    if (message == WM_PAINT)
        ++paints;
    return clientProcedure(client, message, mp1, mp2);
}

double microsecondsSince(std::chrono::steady_clock::time_point start, int rounds)
{
    const std::chrono::duration<double, std::micro> spent = std::chrono::steady_clock::now() - start;
    return spent.count() / rounds;
}

void sendKey(USHORT virtualKey)
{
    WinSendMsg(clientWindow, WM_CHAR, MPFROM2SHORT(KC_VIRTUALKEY, 0), MPFROM2SHORT(0, virtualKey));
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: duv-bench-window FILE_A FILE_B ROUNDS\n");
        return 2;
    }
    const int rounds = std::atoi(argv[3]);
    std::snprintf(benchPathA, sizeof benchPathA, "%s", argv[1]);
    std::snprintf(benchPathB, sizeof benchPathB, "%s", argv[2]);
    pathA = benchPathA;
    pathB = benchPathB;
    maxPathLength = benchPathLength;
    settings = defaultSettings;

    anchorBlock = WinInitialize(0);
    messageQueue = WinCreateMsgQueue(anchorBlock, 0);
    hostRegisterResources(&programResources);
    createSmallHeap();
    DosCreateEventSem(nullptr, &workEvent, 0, 0);
    WinRegisterClass(anchorBlock, "DUV", CLIENTWNDPROC, CS_SIZEREDRAW, 0);
    ULONG flags = FCF_STANDARD;
    frameWindow = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &flags, "DUV", nullptr, 0, 0, RES_MAIN,
                                     &clientWindow);
    WinSetWindowPos(frameWindow, HWND_TOP, 0, 0, WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN),
                    WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN), SWP_SIZE | SWP_MOVE | SWP_SHOW);
    hostTestProcessEvents();

    // The worker's job, run here, answered as the worker would answer it.
    if (runComparison(RELOAD, comparisonOptions()) != JOB_DONE) {
        std::fprintf(stderr, "duv-bench-window: %s\n", messageBuffer);
        return 1;
    }
    latestRequest = 1;
    WinSendMsg(clientWindow, WM_COMPARE_DONE, MPFROMLONG(1), MPVOID);
    clientProcedure = WinSubclassWindow(clientWindow, countingProc);
    hostTestProcessEvents();

    const ViewerLayout& v = viewerLayout;
    std::printf("client %dx%d rows %d lines %d\n", v.clientWidth, v.clientHeight, v.visibleRows, lineCount[2]);

    auto start = std::chrono::steady_clock::now();
    for (int k = 0; k < rounds; ++k) {
        WinInvalidateRect(clientWindow, nullptr, FALSE);
        WinUpdateWindow(clientWindow);
    }
    std::printf("full_repaint_us %.1f\n", microsecondsSince(start, rounds));

    // The text area alone: the overview bars are not painted then.
    const RECTL textRows{0, v.scrollBarHeight, v.textAreaWidth, v.textAreaTop};
    start = std::chrono::steady_clock::now();
    for (int k = 0; k < rounds; ++k) {
        WinInvalidateRect(clientWindow, &textRows, FALSE);
        WinUpdateWindow(clientWindow);
    }
    std::printf("text_repaint_us %.1f\n", microsecondsSince(start, rounds));

    // Bring the cursor to the middle row, so that every further step scrolls.
    for (int k = 0; k <= v.visibleRows / 2; ++k)
        sendKey(VK_DOWN);
    hostTestProcessEvents();
    paints = 0;
    start = std::chrono::steady_clock::now();
    for (int k = 0; k < rounds; ++k)
        sendKey(VK_DOWN);
    std::printf("line_scroll_us %.1f\n", microsecondsSince(start, rounds));
    std::printf("paints_per_line_scroll %.2f\n", double(paints) / rounds);

    // Which pixel rows one more step repaints: cover the text area, scroll, look.
    HPS ps = WinGetPS(clientWindow);
    const RECTL textArea{0, v.scrollBarHeight, v.textAreaWidth, v.textAreaTop};
    WinFillRect(ps, &textArea, CLR_PINK);
    WinReleasePS(ps);
    const uint32_t marker = hostTestPixel(clientWindow, v.textAreaWidth - 1, v.textAreaTop - 1);
    sendKey(VK_DOWN);
    hostTestProcessEvents();
    int repainted = 0;
    for (LONG y = v.scrollBarHeight; y < v.textAreaTop; ++y)
        if (hostTestPixel(clientWindow, v.textAreaWidth - 1, y) != marker)
            ++repainted;
    std::printf("line_scroll_repainted_pixel_rows %d of %d (line height %d)\n", repainted,
                v.textAreaTop - v.scrollBarHeight, v.lineHeight);
    return 0;
}
