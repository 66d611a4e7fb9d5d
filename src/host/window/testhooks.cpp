// The test and benchmark builds' side of the layer's hooks: a queue of
// scripted message box answers, one of file dialog answers, the last box and
// file dialog asked for, a one-shot call from inside the next modal loop, a
// call after every paint and a change to the public fonts' records. Linking
// this unit installs the hooks before main; build/duv does not link it, so
// the shipped program answers every box through the user.
#include "host/window/hosttest.h"
#include "host/window/layer.h"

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

bool takeScriptedAnswer(ULONG* result)
{
    if (scriptedAnswers.empty())
        return false;
    *result = scriptedAnswers.front();
    scriptedAnswers.pop_front();
    return true;
}

void recordMessageBox(PCSZ text, ULONG style, ULONG idWindow)
{
    lastBox.text = text ? text : "";
    lastBox.style = style;
    lastBox.idWindow = idWindow;
}

void runModalHook(HWND dialog)
{
    void (*hook)(HWND) = modalHook;
    modalHook = nullptr;
    if (hook)
        hook(dialog);
}

bool takeScriptedFileName(const FILEDLG* request, std::string* name)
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

const bool hooksInstalled = [] {
    testHooks.scriptedAnswer = takeScriptedAnswer;
    testHooks.messageBoxShown = recordMessageBox;
    testHooks.modalStarted = runModalHook;
    testHooks.painted = runPaintHook;
    testHooks.scriptedFileName = takeScriptedFileName;
    testHooks.fontListed = runFontHook;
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
