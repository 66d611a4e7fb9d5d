// Mouse pointers and capture. The system pointers are small constant
// handles; setting the wait pointer makes it the application's override
// cursor, and any other pointer removes the override again.
#include "host/window/layer.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

namespace host {

namespace {

constexpr HPOINTER arrowPointer = 1;
constexpr HPOINTER textPointer = 2;
constexpr HPOINTER waitPointer = 3;

bool waiting = false;
HPOINTER lastSet = 0;
QPointer<QWidget> captured;

} // namespace

HPOINTER pointerSet()
{
    return lastSet;
}

QWidget* captureWidget()
{
    return captured;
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
    if (wait && !waiting)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    else if (!wait && waiting)
        QGuiApplication::restoreOverrideCursor();
    waiting = wait;
    lastSet = hptrNew;
    return TRUE;
}

BOOL WinSetCapture(HWND hwndDesktop, HWND hwnd)
{
    if (captured) {
        captured->releaseMouse();
        captured = nullptr;
    }
    if (hwnd == 0)
        return TRUE;
    Window* w = find(hwnd);
    if (!w || !w->widget)
        return BOOL(fail(PMERR_INVALID_HWND));
    captured = w->widget;
    captured->grabMouse();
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
