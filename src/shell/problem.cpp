// The "Problem" box through which every problem is shown, owned by the main
// window once there is one.
#include "shell/problem.h"

#include "engine/loading.h"
#include "resources/resources.h"
#include "shell/handles.h"

#include <cstdio>

namespace {

constexpr char problemTitle[] = "Problem";
constexpr char pathTooLongText[] = "path too long - must be less than %u bytes";

} // namespace

ULONG showProblem(const char* text)
{
    return WinMessageBox(HWND_DESKTOP, frameWindow, text, problemTitle, MSGBOX_PROBLEM,
                         MB_OK | MB_ICONEXCLAMATION);
}

void showApiError(const char* callName)
{
    char text[96];
    std::snprintf(text, sizeof text, "%s error number 0x%x", callName,
                  unsigned(WinGetLastError(anchorBlock)));
    showProblem(text);
}

void showPathTooLong()
{
    char text[64];
    std::snprintf(text, sizeof text, pathTooLongText, unsigned(maxPathLength));
    showProblem(text);
}
