// Mouse pointers and capture. The system pointers are small constant
// handles; setting the wait pointer makes it the application's override
// cursor, and any other pointer removes the override again. The window that
// holds the capture gets its button release also when the release cannot
// reach it (hostwidget.cpp says when).
#include "host/window/layer.h"
#include "host/window/testseam.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

namespace host {

namespace {

constexpr HPOINTER arrowPointer = 1;
constexpr HPOINTER textPointer = 2;
constexpr HPOINTER waitPointer = 3;

} // namespace

QWidget* captureWidget()
{
    return state().captured;
}

void loseCapture()
{
    QWidget* widget = state().captured;
    if (!widget)
        return;
    widget->releaseMouse();
    state().captured = nullptr;
    // The release the window waits for would go elsewhere, or nowhere: it
    // gets it now, where the pointer is.
    if (Window* w = fromWidget(widget)) {
        const QPoint at = widget->mapFromGlobal(QCursor::pos());
        WinSendMsg(w->handle, WM_BUTTON1UP, MPFROM2SHORT(USHORT(at.x()), USHORT(widget->height() - 1 - at.y())), 0);
    }
}

} // namespace host

using namespace host;

HPOINTER WinQuerySysPointer(HWND hwndDesktop, LONG iptr, BOOL fLoad)
{
    switch (iptr) {
    case SPTR_ARROW:
        return arrowPointer;
    case SPTR_TEXT:
        return textPointer;
    case SPTR_WAIT:
        return waitPointer;
    default:
        return fail(PMERR_INVALID_PARAMETER);
    }
}

BOOL WinSetPointer(HWND hwndDesktop, HPOINTER hptrNew)
{
    if (!qApp)
        return BOOL(fail(PMERR_NO_APPLICATION));
    bool wait = hptrNew == waitPointer;
    if (wait && !state().waiting)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    else if (!wait && state().waiting)
        QGuiApplication::restoreOverrideCursor();
    state().waiting = wait;
    testseam::pointerSet(hptrNew);
    return TRUE;
}

BOOL WinSetCapture(HWND hwndDesktop, HWND hwnd)
{
    if (state().captured) {
        state().captured->releaseMouse();
        state().captured = nullptr;
    }
    if (hwnd == 0)
        return TRUE;
    Window* w = find(hwnd);
    if (!w || !w->widget)
        return BOOL(fail(PMERR_INVALID_HWND));
    state().captured = w->widget;
    state().captured->grabMouse();
    return TRUE;
}

// Desktop coordinates: the bottom-left corner of the primary screen is (0, 0).
BOOL WinQueryPointerPos(HWND hwndDesktop, POINTL* pptl)
{
    QScreen* screen = qApp ? QGuiApplication::primaryScreen() : nullptr;
    if (!screen || !pptl)
        return BOOL(fail(PMERR_INVALID_PARAMETER));
    QPoint position = QCursor::pos(screen);
    pptl->x = position.x();
    pptl->y = screen->geometry().height() - 1 - position.y();
    return TRUE;
}
