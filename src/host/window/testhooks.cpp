// The layer's side of the test-only modal answers: a queue of scripted
// message box answers, one of file dialog answers and a one-shot call from
// inside the next modal loop.
// Nothing is queued unless a test asks, so the program never meets them.
#include "host/window/hosttest.h"
#include "host/window/layer.h"

#include <deque>

namespace host {

namespace {

std::deque<ULONG> scriptedAnswers;
void (*modalHook)(HWND) = nullptr;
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

} // namespace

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
