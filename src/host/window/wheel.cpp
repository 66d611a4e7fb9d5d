// The mouse wheel over a client window. The rotation is counted in the
// desktop's lines per notch and handed to the window as WM_WHEEL in whole
// rows and columns, so that the program can move its view by them at once;
// a touchpad's finer steps are added up in the window's record until they
// make whole lines. A window that leaves WM_WHEEL to WinDefWindowProc gets
// the line steps its own scroll bars send (WM_VSCROLL or WM_HSCROLL with
// SB_LINEUP, SB_LINEDOWN, SB_LINELEFT or SB_LINERIGHT) instead.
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

// Lines toward the end (down or right) as that many line steps.
void sendLineSteps(HWND handle, bool vertical, int lines)
{
    const ULONG message = vertical ? WM_VSCROLL : WM_HSCROLL;
    const USHORT id = scrollBarId(handle, vertical);
    const USHORT command = lines < 0 ? SB_LINEUP : SB_LINEDOWN;
    for (int k = std::abs(lines); k > 0 && find(handle); --k)
        WinSendMsg(handle, message, MPFROMSHORT(id), MPFROM2SHORT(0, command));
}

SHORT lines(int count)
{
    return SHORT(std::clamp(count, -0x7FFF, 0x7FFF));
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
    if (rows != 0 || columns != 0) {
        // Rotation away from the user, or to the left, goes toward the start.
        const QPointF at = wheel->position();
        const int height = w->widget ? w->widget->height() : w->area.height();
        WinSendMsg(w->handle, WM_WHEEL, MPFROM2SHORT(USHORT(int(at.x())), USHORT(height - 1 - int(at.y()))),
                   MPFROM2SHORT(USHORT(lines(-rows)), USHORT(lines(-columns))));
    }
    wheel->accept();
    return true;
}

MRESULT defaultWheel(HWND hwnd, MPARAM mp2)
{
    const auto rows = SHORT(SHORT1FROMMP(mp2));
    const auto columns = SHORT(SHORT2FROMMP(mp2));
    if (rows != 0)
        sendLineSteps(hwnd, true, rows);
    if (columns != 0)
        sendLineSteps(hwnd, false, columns);
    return 0;
}

} // namespace host
