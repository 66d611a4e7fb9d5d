// The text cursor: a blinking block over a client window. It is drawn only
// on the screen, inverted over what the backing image shows there, so the
// image the program painted is never touched by it.
#include "host/window/layer.h"

#include <QTimer>

namespace host {

namespace {

constexpr int blinkMilliseconds = 500;

void refresh(Window* w)
{
    if (w->widget && !w->cursor.rect.isEmpty())
        w->widget->update(w->cursor.rect);
}

} // namespace

void drawCursor(Window* w, QPainter& painter)
{
    const Cursor& c = w->cursor;
    if (!c.exists || !c.shown || !c.lit || c.rect.isEmpty())
        return;
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    painter.fillRect(c.rect, Qt::white);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void dropCursor(Window* w)
{
    delete w->cursor.blink;
    w->cursor = Cursor{};
}

} // namespace host

using namespace host;

BOOL WinCreateCursor(HWND hwnd, LONG x, LONG y, LONG cx, LONG cy, ULONG fs, const RECTL* prclClip)
{
    Window* w = find(hwnd);
    if (!w || w->kind != Kind::Client || !w->widget)
        return BOOL(fail(PMERR_INVALID_HWND));
    Cursor& c = w->cursor;
    refresh(w);
    if (fs & CURSOR_SETPOS) {
        if (!c.exists)
            return BOOL(fail(PMERR_INVALID_PARAMETER));
        c.rect.moveTo(x, w->widget->height() - y - c.rect.height());
    } else {
        bool wasShown = c.exists && c.shown;
        c.exists = true;
        c.shown = wasShown;
        c.rect = toQt(w, RECTL{x, y, x + cx, y + cy});
        if (!c.blink) {
            c.blink = new QTimer;
            QObject::connect(c.blink, &QTimer::timeout, [hwnd] {
                if (Window* self = find(hwnd)) {
                    self->cursor.lit = !self->cursor.lit;
                    refresh(self);
                }
            });
        }
        c.lit = true;
        if (fs & CURSOR_FLASH)
            c.blink->start(blinkMilliseconds);
        else
            c.blink->stop();
    }
    refresh(w);
    return TRUE;
}

BOOL WinShowCursor(HWND hwnd, BOOL fShow)
{
    Window* w = find(hwnd);
    if (!w || !w->cursor.exists)
        return BOOL(fail(PMERR_INVALID_HWND));
    w->cursor.shown = fShow != FALSE;
    refresh(w);
    return TRUE;
}

BOOL WinDestroyCursor(HWND hwnd)
{
    Window* w = find(hwnd);
    if (!w || !w->cursor.exists)
        return BOOL(fail(PMERR_INVALID_HWND));
    refresh(w);
    dropCursor(w);
    return TRUE;
}
