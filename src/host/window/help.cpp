// The help instance: a hidden window of the layer that accepts the help
// manager's messages. Help windows themselves are not shown yet; frames and
// dialogs associated with the instance hand their help commands to it.
#include "host/window/layer.h"

#include <QCoreApplication>

namespace host {

namespace {

MRESULT helpProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case HM_DISPLAY_HELP:
    case HM_EXT_HELP:
    case HM_QUERY_KEYS_HELP:
    case HM_INFORM:
    case WM_SYSCOMMAND:
        return 0;
    default:
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

} // namespace

void helpCommand(HWND frame, USHORT command)
{
    Window* w = find(frame);
    if (w && w->helpInstance)
        WinSendMsg(w->helpInstance, WM_SYSCOMMAND, command, 0);
}

} // namespace host

using namespace host;

HWND WinCreateHelpInstance(HAB hab, HELPINIT* phinitHMInitStructure)
{
    if (!qApp)
        return fail(PMERR_NO_APPLICATION);
    if (phinitHMInitStructure)
        phinitHMInitStructure->ulReturnCode = 0;
    return newWindow(Kind::Help, HWND_OBJECT, 0, 0, 0, helpProc)->handle;
}

BOOL WinAssociateHelpInstance(HWND hwndHelpInstance, HWND hwndApp)
{
    Window* app = find(hwndApp);
    Window* help = find(hwndHelpInstance);
    if (!app || (hwndHelpInstance && (!help || help->kind != Kind::Help)))
        return BOOL(fail(PMERR_INVALID_HWND));
    app->helpInstance = hwndHelpInstance;
    return TRUE;
}

BOOL WinDestroyHelpInstance(HWND hwndHelpInstance)
{
    Window* help = find(hwndHelpInstance);
    if (!help || help->kind != Kind::Help)
        return BOOL(fail(PMERR_INVALID_HWND));
    for (auto& [handle, w] : state().windows)
        if (w->helpInstance == hwndHelpInstance)
            w->helpInstance = 0;
    return WinDestroyWindow(hwndHelpInstance);
}
