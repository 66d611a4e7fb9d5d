// The test build's side of the layer's seam (testseam.h): a queue of
// scripted message box answers, one of file dialog answers, the last box and
// file dialog asked for, a one-shot call from inside the next modal loop, a
// call after every paint, a change to the public fonts' records, and the
// alarms, font measurements and pointer the layer reports. Linking this unit
// fills in the seam's calls before main; build/duv does not link it, so the
// shipped program answers every box through the user.
#include "host/window/layer.h"
#include "host/window/testing/hosttest.h"
#include "host/window/testseam.h"

#include <deque>

namespace host {

namespace {

std::deque<ULONG> scriptedAnswers;
void (*modalHook)(HWND) = nullptr;
void (*paintHook)(HWND) = nullptr;
void (*fontHook)(FONTMETRICS*) = nullptr;
struct {
    std::string text;
    ULONG style = 0;
    ULONG idWindow = 0;
} lastBox;
std::deque<std::string> scriptedNames;
struct {
    std::string title;
    std::string initialName;
    ULONG style = 0;
} lastFileDialog;
ULONG alarms = 0;       // since the process began
LONG fontMeasures = 0;  // since the process began
HPOINTER lastPointer = 0;

bool answerMessageBox(PCSZ text, ULONG style, ULONG idWindow, ULONG* result)
{
    lastBox.text = text ? text : "";
    lastBox.style = style;
    lastBox.idWindow = idWindow;
    if (scriptedAnswers.empty())
        return false;
    *result = scriptedAnswers.front();
    scriptedAnswers.pop_front();
    return true;
}

void runModalHook(HWND dialog)
{
    void (*hook)(HWND) = modalHook;
    modalHook = nullptr;
    if (hook)
        hook(dialog);
}

bool answerFileDialog(const FILEDLG* request, std::string* name)
{
    lastFileDialog.title = request->pszTitle ? request->pszTitle : "";
    lastFileDialog.initialName = request->szFullFile;
    lastFileDialog.style = request->fl;
    if (scriptedNames.empty())
        return false;
    *name = scriptedNames.front();
    scriptedNames.pop_front();
    return true;
}

void runPaintHook(HWND hwnd)
{
    if (paintHook)
        paintHook(hwnd);
}

void runFontHook(FONTMETRICS* metrics)
{
    if (fontHook)
        fontHook(metrics);
}

const bool seamFilledIn = [] {
    testseam::calls = testseam::Calls{
        .messageBox = answerMessageBox,
        .fileDialog = answerFileDialog,
        .modalStarted = runModalHook,
        .painted = runPaintHook,
        .fontListed = runFontHook,
        .fontsMeasured = [] { ++fontMeasures; },
        .alarmSounded = [] { ++alarms; },
        .pointerSet = [](HPOINTER pointer) { lastPointer = pointer; },
    };
    return true;
}();

} // namespace

} // namespace host

using namespace host;

void hostTestScriptFileDialog(const char* fullName)
{
    scriptedNames.emplace_back(fullName ? fullName : "");
}

void hostTestLastFileDialog(char* title, LONG titleMax, char* initialName, LONG nameMax, ULONG* style)
{
    copyText(lastFileDialog.title, titleMax, title);
    copyText(lastFileDialog.initialName, nameMax, initialName);
    *style = lastFileDialog.style;
}

void hostTestScriptAnswer(ULONG result)
{
    scriptedAnswers.push_back(result);
}

void hostTestLastMessageBox(char* text, LONG max, ULONG* style, ULONG* idWindow)
{
    copyText(lastBox.text, max, text);
    if (style)
        *style = lastBox.style;
    if (idWindow)
        *idWindow = lastBox.idWindow;
}

void hostTestOnModal(void (*hook)(HWND dialog))
{
    modalHook = hook;
}

void hostTestOnPaint(void (*hook)(HWND hwnd))
{
    paintHook = hook;
}

void hostTestOnFontListed(void (*hook)(FONTMETRICS* metrics))
{
    fontHook = hook;
}

ULONG hostTestAlarms()
{
    return alarms;
}

LONG hostTestFontMeasures()
{
    return fontMeasures;
}

HPOINTER hostTestPointer()
{
    return lastPointer;
}
