// What the tests of the program above the layer share: the layer started
// once per process on Qt's offscreen platform with the program's resources,
// the small heap and both path buffers, a user profile folder of each
// test's own, a folder for fixture files, and modal boxes answered by
// script so that nothing blocks: an unexpected dialog or message box is
// closed at once and fails the test.
#pragma once

#include "engine/worker.h"
#include "host/host.h"
#include "support/tempfolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// Runs every posted message and pending paint.
void pumpEvents();
// The next message boxes answer these, in order (MBID_*).
void answerMessageBoxes(const std::vector<ULONG>& answers);
// The text of the last message box since the test began or since
// forgetMessages; empty when none was shown.
std::string lastMessage();
void forgetMessages();
// The next modal dialogs run these, in order, with their handle once
// initialised; a dialog the script leaves open is cancelled afterwards.
void scriptDialogs(std::vector<std::function<void(HWND)>> scripts);
// The next message boxes that no answer was queued for run these, in
// order, while shown; each must end its box (a button or a key).
void scriptBoxes(std::vector<std::function<void()>> scripts);
// How many modal dialogs ran since the test began.
int dialogsShown();
// The text of a dialog's control, and the items of a list box.
std::string itemText(HWND dialog, ULONG id);
std::vector<std::string> listItems(HWND dialog, USHORT listId);
// Whether WM_QUIT was posted (and not yet taken) since the test began.
bool quitPosted();
// The worker's part of a request of this level, done on the test thread.
void runJob(WorkLevel level);
// The same, answered as the worker answers: the latest request's job, then
// WM_COMPARE_DONE.
void finishComparison(WorkLevel level);
// A window's text.
std::string windowText(HWND window);
// The clipboard holds text, as another program leaves it.
void putClipboardText(const char* text);
// The client's pixels once pending events have run (hostTestGrab's layout).
std::vector<uint32_t> clientPixels();

class AppTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes bytes to a file in the test's folder; returns its full path.
    std::string writeFile(const std::string& name, const std::string& bytes);
    // Makes a folder in the test's folder; returns its full path.
    std::string makeFolder(const std::string& name);

    TempFolder scratch{"duv-app"};
    const std::string folder = scratch.path(); // fixture files, removed afterwards
    std::string configHome; // the user profile's folder
};

// A test with the program's main window as start-up leaves it before the
// first results: settings at their defaults, the Composite shown, no
// results; the window and every block of the LineTable go at the end.
class MainWindowTest : public AppTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes the texts as a.txt and b.txt, runs the real job on the test
    // thread and hands the result over the way the worker does.
    void compareTexts(const std::string& textA, const std::string& textB);
};

// A whole run of the program with these arguments after its name; returns
// its exit status. The run takes the layer down: one run per process.
int runWithArguments(std::vector<std::string> arguments);
// Starts the layer, the small heap and the path buffers once per process;
// also what the start-up tests need before each whole run ends it.
void startLayerOnce();
// Points XDG_CONFIG_HOME at a fresh folder below parent and installs the
// modal scripting; returns the folder.
std::string freshTestState(const std::string& parent);
// Fails the current test if a box or dialog came that no script expected.
void expectNoUnexpectedModals();
