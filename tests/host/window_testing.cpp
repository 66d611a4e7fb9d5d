// The shared set-up of the window layer tests (see window_testing.h).
#include "window_testing.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <optional>
#include <thread>
#include <unistd.h>

// Runs one hosted application for all the window tests and lets a test watch and answer the
// messages its windows get. LayerEnvironment starts the layer and registers the resources and the
// recording class; WindowTest then builds a frame on them for each test. Messages pass through a
// recording procedure into record, which appends to received and asks reaction; what that leaves
// unhandled goes to the default procedure. Both globals outlive a test, so the fixture resets
// them. endsWithoutAWriter stands apart and guards calls that could block on a FIFO.
bool endsWithoutAWriter(const std::string& path, const std::function<void()>& call)
{
    using namespace std::chrono_literals;
    std::atomic<bool> done{false};
    std::atomic<bool> released{false};
    std::thread watchdog([&] {
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        while (!done && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(20ms);
        // Opening for writing without waiting succeeds while a reader waits.
        while (!done) {
            // Without a reader this open fails with ENXIO, so a descriptor means that the call
            // still had the FIFO open after the deadline. The loop repeats, as the call may open
            // it again.
            const int fd = open(path.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) {
                released = true;
                close(fd);
            }
            std::this_thread::sleep_for(20ms);
        }
    });
    call();
    done = true;
    // The join comes before released is read, so the watchdog's last write counts, and before the
    // locals it refers to go away.
    watchdog.join();
    return !released;
}

std::vector<Received> received;
std::function<bool(HWND, ULONG, MPARAM, MPARAM, MRESULT*)> reaction;

namespace {

const MenuItemResource fileItems[] = {
    {cmdOpen, "~Open...\tAlt+O", MIS_TEXT, 0, nullptr, 0},
    {0, nullptr, MIS_SEPARATOR, 0, nullptr, 0},
    {cmdExit, "E~xit\tF3", MIS_TEXT, 0, nullptr, 0},
};
const MenuItemResource editItems[] = {
    {cmdCut, "Cu~t\tShift+Del", MIS_TEXT, MIA_DISABLED, nullptr, 0},
    {cmdPaste, "~Paste\tShift+Ins", MIS_TEXT, 0, nullptr, 0},
};
const MenuItemResource viewItems[] = {
    {cmdFileA, "File ~A\tAlt+A", MIS_TEXT, 0, nullptr, 0},
    {cmdAmp, "Fish & ~chips", MIS_TEXT, MIA_CHECKED, nullptr, 0},
    {cmdHelpExtended, "~Extended help...\tF2", MIS_TEXT | MIS_SYSCOMMAND, 0, nullptr, 0},
};
const MenuItemResource menuBar[] = {
    {fileMenu, "~File", MIS_SUBMENU, 0, fileItems, 3},
    {editMenu, "~Edit", MIS_SUBMENU, 0, editItems, 2},
    {2, "~View", MIS_SUBMENU, 0, viewItems, 3},
};
const MenuResource menus[] = {{testResources, menuBar, 3}};

const AccelResource accelerators[] = {
    {AF_VIRTUALKEY | AF_SYSCOMMAND, VK_F2, cmdHelpExtended},
    {AF_VIRTUALKEY, VK_F3, cmdExit},
    {AF_VIRTUALKEY | AF_SHIFT, VK_INSERT, cmdPaste},
    {AF_VIRTUALKEY | AF_SHIFT, VK_DELETE, cmdCut},
    {AF_CHAR | AF_ALT, 'a', cmdFileA},
    {AF_CHAR | AF_ALT, 'o', cmdOpen},
    {AF_CHAR | AF_ALT, 'f', cmdFont}, // also the mnemonic of the File menu
};
const AccelTableResource accelTables[] = {{testResources, 850, accelerators, 7}};

const DialogItemResource dialogItems[] = {
    {WC_STATIC, "File A:", WS_VISIBLE, 8, 184, 32, 8, 65535},
    {WC_ENTRYFIELD, "", WS_VISIBLE | ES_MARGIN | WS_TABSTOP, 40, 184, 136, 8, USHORT(entryA)},
    {WC_ENTRYFIELD, "", WS_VISIBLE | ES_MARGIN | WS_TABSTOP, 216, 184, 136, 8, USHORT(entryB)},
    {WC_LISTBOX, nullptr, WS_VISIBLE | WS_TABSTOP, 8, 32, 80, 120, USHORT(filesList)},
    {WC_BUTTON, "Bold", WS_VISIBLE | BS_CHECKBOX, 120, 68, 36, 12, USHORT(boldBox)},
    {WC_BUTTON, "~Open", WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_DEFAULT, 18, 8, 96, 16, USHORT(okButton)},
    {WC_BUTTON, "Cancel", WS_VISIBLE | WS_TABSTOP, 132, 8, 96, 16, USHORT(cancelButton)},
};
const DialogResource dialogs[] = {
    {testDialog, "Open Files", FS_DLGBORDER, 16, 16, 360, 200, dialogItems, 7},
};

const StringResource strings[] = {{48, "Composite"}, {49, "Composite (EDITED)"}};

// The number after each pointer is the length of its array, here and in the tables above, so an
// added entry needs its count raised: accelTables says 7 for seven accelerators.
const ResourceTables tables = {menus, 1, accelTables, 1, dialogs, 1, strings, 2, nullptr, 0};

// One application for all tests: Qt does not like being created twice.
class LayerEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        // The 0 keeps a platform that is already set: window_screens_test.cpp names its own screen
        // configuration there before the tests run.
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        profile.emplace("duv-window-tests");
        setenv("XDG_CONFIG_HOME", profile->path().c_str(), 1);
        setenv("XDG_CACHE_HOME", profile->at("cache").c_str(), 1);
        ASSERT_NE(WinInitialize(0), HAB(0));
        ASSERT_NE(WinCreateMsgQueue(1, 0), HMQ(0));
        hostRegisterResources(&tables);
        ASSERT_TRUE(WinRegisterClass(1, testClass, recordingProc, CS_SIZEREDRAW, 0));
    }
    void TearDown() override
    {
        // The layer ends before the folder that holds its profile is removed.
        WinTerminate(1);
        profile.reset();
    }

private:
    // Empty until SetUp, as the environment object itself is made during static initialisation.
    std::optional<TempFolder> profile;
};

// The initialiser registers the environment before main runs; gtest owns the object and deletes
// it.
const auto* environment = ::testing::AddGlobalTestEnvironment(new LayerEnvironment);

MRESULT record(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2, MRESULT* result)
{
    // Recorded before reaction runs, so handled messages are listed too, and those a reaction
    // sends in turn come after their cause.
    received.push_back(Received{hwnd, msg, mp1, mp2});
    return reaction && reaction(hwnd, msg, mp1, mp2, result);
}

} // namespace

MRESULT recordingProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    MRESULT result = 0;
    if (record(hwnd, msg, mp1, mp2, &result))
        return result;
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

MRESULT recordingDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    MRESULT result = 0;
    if (record(hwnd, msg, mp1, mp2, &result))
        return result;
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

void drawLinesOnWhite(HWND target, LONG width, LONG height, LONG colour, const std::vector<POINTL>& ends,
                      bool together)
{
    HPS ps = WinGetPS(target);
    const RECTL all{0, 0, width, height};
    WinFillRect(ps, &all, CLR_WHITE);
    GpiSetColor(ps, colour);
    drawEnds(ps, ends, together);
    WinReleasePS(ps);
}

void drawEnds(HPS ps, const std::vector<POINTL>& ends, bool together)
{
    if (together) {
        GpiPolyLineDisjoint(ps, LONG(ends.size()), ends.data());
        return;
    }
    // An end without a partner is left out: with five points i takes 0 and 2, and at 4 the test 5
    // < 5 stops the loop.
    for (size_t i = 0; i + 1 < ends.size(); i += 2) {
        GpiMove(ps, &ends[i]);
        GpiLine(ps, &ends[i + 1]);
    }
}

std::vector<Received> messagesOf(ULONG msg)
{
    std::vector<Received> found;
    for (const Received& r : received)
        if (r.msg == msg)
            found.push_back(r);
    return found;
}

void WindowTest::SetUp()
{
    received.clear();
    reaction = nullptr;
    ULONG flags = FCF_STANDARD;
    frame = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &flags, testClass, "", 0, 0, testResources, &client);
    ASSERT_NE(frame, HWND(0));
    ASSERT_NE(client, HWND(0));
    hostTestProcessEvents();
}

void WindowTest::TearDown()
{
    // Destroying windows can send messages, and a reaction may hold references to locals of a test
    // body that has ended.
    reaction = nullptr;
    for (HWND hwnd : extra)
        WinDestroyWindow(hwnd);
    if (frame)
        WinDestroyWindow(frame);
    // Runs what is still queued before the list is emptied, so that it does not turn up in the
    // next test.
    hostTestProcessEvents();
    received.clear();
}

HWND WindowTest::makeClient(LONG cx, LONG cy)
{
    HWND hwnd = WinCreateWindow(HWND_DESKTOP, testClass, "", WS_VISIBLE, 0, 0, cx, cy, 0, HWND_TOP, 7,
                                nullptr, nullptr);
    extra.push_back(hwnd);
    hostTestProcessEvents();
    return hwnd;
}
