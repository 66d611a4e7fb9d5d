// Helpers shared by the window layer tests: one application for the whole
// run on Qt's offscreen platform with the user profile in a scratch folder,
// a small set of resources (menu, accelerators, dialog templates, strings),
// and a client class whose procedure records every message it gets and
// answers with what the test asks.
#pragma once

#include "host/host.h"
#include "host/window/testing/hosttest.h"
#include "support/tempfolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

struct Received {
    HWND hwnd;
    ULONG msg;
    MPARAM mp1, mp2;
};

// Everything the recording procedures saw, in order.
extern std::vector<Received> received;
// Consulted first by the recording procedures; returning true means "handled, answer result".
extern std::function<bool(HWND, ULONG, MPARAM, MPARAM, MRESULT*)> reaction;

MRESULT recordingProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT recordingDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

std::vector<Received> messagesOf(ULONG msg);

// Ids of the test resources.
constexpr ULONG testResources = 1;
constexpr USHORT fileMenu = 1, editMenu = 4;
constexpr USHORT cmdOpen = 10, cmdExit = 13, cmdCut = 41, cmdPaste = 43, cmdFileA = 20, cmdAmp = 15, cmdFont = 37;
constexpr USHORT cmdHelpExtended = SC_HELPEXTENDED;
constexpr ULONG testDialog = 100;
constexpr ULONG entryA = 101, entryB = 102, filesList = 105, boldBox = 143;
constexpr ULONG cancelButton = 2, okButton = 1;
constexpr PCSZ testClass = "DUVTEST";

// Clears the whole of target to white and draws the lines ends[0]-ends[1],
// ends[2]-ends[3], ... in colour: together in one call, or one at a time.
void drawLinesOnWhite(HWND target, LONG width, LONG height, LONG colour, const std::vector<POINTL>& ends,
                      bool together);
// Draws the lines ends[0]-ends[1], ends[2]-ends[3], ... in the space's
// colour: together in one call, or one at a time.
void drawEnds(HPS ps, const std::vector<POINTL>& ends, bool together);

// Runs call, which may open the FIFO at path. Should it wait there (for a
// writer, or for data), a writer comes and goes after a few seconds, so
// that the call ends and the test fails instead of hanging. Returns whether
// call ended by itself.
bool endsWithoutAWriter(const std::string& path, const std::function<void()>& call);

// A frame of the test resources with a recording client; destroyed with the fixture.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // A client-class child window of the given size, not inside a frame.
    HWND makeClient(LONG cx, LONG cy);

    HWND frame = 0;
    HWND client = 0;
    std::vector<HWND> extra;
};
