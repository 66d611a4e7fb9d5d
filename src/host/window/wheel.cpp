// The mouse wheel over a client window. Each line's worth of rotation becomes
// the line step the window's own scroll bar sends (WM_VSCROLL or WM_HSCROLL
// with SB_LINEUP, SB_LINEDOWN, SB_LINELEFT or SB_LINERIGHT), so the program
// moves by the wheel exactly as by the arrows of its scroll bars. One notch
// is the desktop's wheel setting in lines; a touchpad's finer steps are added
// up in the window's record until they make whole lines.
#include "host/window/layer.h"

#include <QApplication>
#include <QWheelEvent>

#include <algorithm>
#include <cstdlib>

namespace host {

namespace {

constexpr int notch = 120; // angle delta of one wheel notch: 15 degrees in eighths

// The id of the window's scroll bar child of one orientation, which the step
// names as its sender; 0 when the window has none.
USHORT scrollBarId(HWND window, bool vertical)
{
    for (Window* child : children(window))
        if (child->kind == Kind::ScrollBar && bool(child->style & SBS_VERT) == vertical)
            return USHORT(child->id);
    return 0;
}

void sendLineSteps(Window* w, bool vertical, int lines)
{
    const ULONG message = vertical ? WM_VSCROLL : WM_HSCROLL;
    const USHORT id = scrollBarId(w->handle, vertical);
    // Rotation away from the user, or to the left, scrolls up or left.
    const USHORT command = lines > 0 ? SB_LINEUP : SB_LINEDOWN;
    const HWND handle = w->handle;
    for (int k = std::abs(lines); k > 0 && find(handle); --k)
        WinSendMsg(handle, message, MPFROMSHORT(id), MPFROM2SHORT(0, command));
}

} // namespace

bool wheelEvent(Window* w, QWheelEvent* wheel)
{
    QPoint delta = wheel->angleDelta();
    // Shift turns a plain wheel sideways.
    if ((wheel->modifiers() & Qt::ShiftModifier) && delta.x() == 0)
        delta = QPoint(delta.y(), 0);
    // Counted in lines times notches, so that whole lines come out exactly
    // for any setting and the rest waits for the next step.
    const int linesPerNotch = std::max(1, QApplication::wheelScrollLines());
    w->wheelRest += delta * linesPerNotch;
    const int columns = w->wheelRest.x() / notch;
    const int rows = w->wheelRest.y() / notch;
    w->wheelRest -= QPoint(columns, rows) * notch;
    const HWND handle = w->handle;
    if (rows != 0)
        sendLineSteps(w, true, rows);
    if (columns != 0 && (w = find(handle)))
        sendLineSteps(w, false, columns);
    wheel->accept();
    return true;
}

} // namespace host
