// The viewer's window test fixture: one anchor block and message queue for
// the process, a test client class whose procedure calls the viewer's
// procedures only (the commands are not under test here), and the set-up a
// finished comparison makes before the client shows its result.
#include "viewer/viewerfixture.h"

#include "commands/commands.h"
#include "commands/handover.h"
#include "engine/linetable.h"
#include "host/window/testing/hosttest.h"
#include "resources/resources.h"
#include "shell/handles.h"
#include "shell/main.h"
#include "shell/settings.h"
#include "shell/smallheap.h"
#include "viewer/fontlist.h"
#include "viewer/layout.h"
#include "viewer/navigation.h"
#include "viewer/overview.h"
#include "viewer/overviewmap.h"
#include "viewer/render.h"
#include "viewer/tints.h"

#include <cstdlib>
#include <string>

int ViewerTest::paintCount = 0;

namespace {

constexpr PCSZ testClientClass = "DUVViewerTest";

MRESULT testClientProc(HWND client, ULONG message, MPARAM mp1, MPARAM mp2)
{
    switch (message) {
    case WM_CREATE:
        createViewer(client);
        return 0;
    case WM_SIZE:
        sizeViewer(client, mp2);
        return 0;
    case WM_PAINT:
        ++ViewerTest::paintCount;
        return paintClient(client);
    case WM_VSCROLL:
        return verticalScrollMessage(client, mp2);
    case WM_HSCROLL:
        return horizontalScrollMessage(client, mp2);
    case WM_WHEEL:
        return wheelMessage(client, mp2);
    case WM_CHAR:
        return charMessage(client, mp1, mp2);
    case WM_MOUSEMOVE:
        overviewMouseMove(client, mp1);
        setPointerByResults();
        return FALSE;
    case WM_BUTTON1DOWN:
        return overviewButtonDown(client, mp1) ? TRUE : WinDefWindowProc(client, message, mp1, mp2);
    case WM_BUTTON1UP:
        return overviewButtonUp(client, mp1) ? TRUE : WinDefWindowProc(client, message, mp1, mp2);
    default:
        return WinDefWindowProc(client, message, mp1, mp2);
    }
}

void startLayerOnce()
{
    if (anchorBlock)
        return;
    // The font cache goes beside the profile folder the test run gives.
    if (const char* profile = std::getenv("XDG_CONFIG_HOME"))
        setenv("XDG_CACHE_HOME", (std::string(profile) + "/cache").c_str(), 1);
    anchorBlock = WinInitialize(0);
    messageQueue = WinCreateMsgQueue(anchorBlock, 0);
    hostRegisterResources(&programResources);
    // The frame title of a finished comparison is built in the small heap.
    createSmallHeap();
    WinRegisterClass(anchorBlock, testClientClass, testClientProc, CS_SIZEREDRAW, 0);
}

} // namespace

std::string numberedLines(int first, int last)
{
    std::string text;
    for (int n = first; n <= last; ++n)
        text += "line " + std::to_string(n) + "\n";
    return text;
}

void ViewerTest::SetUp()
{
    JobTest::SetUp();
    settings = defaultSettings;
    startLayerOnce();
    resultsAvailable = 0;
    currentView = VIEW_COMPOSITE;
    livePosition = {};
    overviewScale = 0;
    // One main window for the whole run.
    static HWND sharedFrame = 0, sharedClient = 0;
    static ViewerLayout createdLayout;
    if (!sharedFrame) {
        ULONG flags = FCF_TITLEBAR | FCF_SIZEBORDER | FCF_MENU;
        sharedFrame = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &flags, testClientClass, nullptr, 0, 0,
                                         RES_MAIN, &sharedClient);
        ASSERT_NE(sharedFrame, 0u);
        ASSERT_NE(sharedClient, 0u);
        createdLayout = viewerLayout;
    }
    frame = sharedFrame;
    client = sharedClient;
    frameWindow = frame;
    clientWindow = client;
    // Undo what an earlier test changed: system values and the font. The
    // list is made afresh from the default settings, as at the window's
    // creation, in place of the one the last test used.
    viewerLayout = createdLayout;
    fontList = buildFontList(client);
    paintCount = 0;
    sizeClient(640, 480);
    repaint();
}

void ViewerTest::TearDown()
{
    resultsAvailable = 0;
    currentView = VIEW_COMPOSITE;
    livePosition = {};
    overviewScale = 0;
    fullStrengthBackgrounds = false;
    runPending();
    JobTest::TearDown();
}

void ViewerTest::sizeClient(LONG cx, LONG cy)
{
    // The frame adds its title, menu and border; measure them once and add them.
    SWP place{};
    WinSetWindowPos(frame, HWND_TOP, 0, 0, cx, cy, SWP_SIZE | SWP_MOVE | SWP_SHOW);
    runPending();
    RECTL inside{};
    WinQueryWindowRect(client, &inside);
    WinQueryWindowPos(frame, &place);
    WinSetWindowPos(frame, HWND_TOP, 0, 0, cx + (place.cx - inside.xRight), cy + (place.cy - inside.yTop),
                    SWP_SIZE | SWP_MOVE | SWP_SHOW);
    runPending();
    WinQueryWindowRect(client, &inside);
    ASSERT_EQ(inside.xRight, cx);
    ASSERT_EQ(inside.yTop, cy);
    // A size the window already had brings no WM_SIZE; lay out afresh anyway.
    WinSendMsg(client, WM_SIZE, MPVOID, MPFROM2SHORT(USHORT(cx), USHORT(cy)));
    ASSERT_EQ(viewerLayout.clientWidth, cx);
    ASSERT_EQ(viewerLayout.clientHeight, cy);
}

void ViewerTest::showPair(const std::string& textA, const std::string& textB)
{
    ASSERT_EQ(compare(textA, textB), 1) << messageBuffer;
    compareDone(client);
    repaint();
}

void ViewerTest::repaint()
{
    WinInvalidateRect(client, nullptr, FALSE);
    WinUpdateWindow(client);
    runPending();
}

void ViewerTest::runPending()
{
    hostTestProcessEvents();
}

ClientImage ViewerTest::grab()
{
    ClientImage image;
    EXPECT_TRUE(hostTestGrab(client, &image.pixels, &image.width, &image.height));
    return image;
}

bool ViewerTest::overlaid(LONG x, LONG y)
{
    for (HWND child : {verticalScrollBar, horizontalScrollBar, titleStrip}) {
        SWP place{};
        if (WinQueryWindowPos(child, &place) && x >= place.x && x < place.x + place.cx && y >= place.y &&
            y < place.y + place.cy)
            return true;
    }
    HostTestCursor cursor{};
    return hostTestCursor(client, &cursor) && cursor.shown && x >= cursor.x && x < cursor.x + cursor.cx &&
           y >= cursor.y && y < cursor.y + cursor.cy;
}

uint32_t ViewerTest::rgbOf(LONG colourIndex)
{
    // The layer's own mapping: one pixel filled in the corner that the
    // horizontal scroll bar covers and no test looks at.
    HPS ps = WinGetPS(client);
    const RECTL corner{0, 0, 1, 1};
    WinFillRect(ps, &corner, colourIndex);
    WinReleasePS(ps);
    return hostTestPixel(client, 0, 0);
}

MRESULT ViewerTest::key(USHORT virtualKey, USHORT flags)
{
    return WinSendMsg(client, WM_CHAR, MPFROM2SHORT(flags, 0), MPFROM2SHORT(0, virtualKey));
}

void ViewerTest::vscroll(USHORT command, USHORT position)
{
    WinSendMsg(client, WM_VSCROLL, MPFROMSHORT(ID_VERTICAL_SCROLLBAR), MPFROM2SHORT(position, command));
}

void ViewerTest::hscroll(USHORT command, USHORT position)
{
    WinSendMsg(client, WM_HSCROLL, MPFROMSHORT(ID_HORIZONTAL_SCROLLBAR), MPFROM2SHORT(position, command));
}

void ViewerTest::move(ULONG message, USHORT code, USHORT position)
{
    if (message == WM_CHAR)
        key(code);
    else if (message == WM_VSCROLL)
        vscroll(code, position);
    else
        hscroll(code, position);
}
