// The text cursor: a blinking block over a client window, inverted in the
// window's pixels. It is taken off them while a space draws or the pixels
// move, so what the program draws is never inverted with it, and put back
// after.
#include "host/window/layer.h"

#include <QTimer>

namespace host {

namespace {

constexpr int blinkMilliseconds = 500;

void invert(Window* w)
{
    const QRect pixels = toDevice(w, w->cursor.rect);
    const qsizetype line = w->backing.bytesPerLine();
    uchar* row = w->backing.bits() + pixels.top() * line;
    for (int y = 0; y < pixels.height(); ++y, row += line) {
        auto* pixel = reinterpret_cast<QRgb*>(row) + pixels.left();
        for (int x = 0; x < pixels.width(); ++x)
            pixel[x] ^= 0xFFFFFF;
    }
    w->cursor.inverted = !w->cursor.inverted;
}

// Makes a change of the cursor with the cursor off the pixels, and shows
// the rectangles it took and takes.
template <typename Change>
void changeCursor(Window* w, Change change)
{
    const QRect before = w->cursor.rect;
    const bool open = openPixels(w);
    if (open)
        hideCursor(w);
    change(w->cursor);
    if (open && w->drawingSpaces == 0)
        showCursor(w);
    closePixels(w);
    if (w->widget)
        w->widget->update(QRegion(before) | w->cursor.rect);
}

} // namespace

void hideCursor(Window* w)
{
    if (w->cursor.inverted && !w->backing.isNull())
        invert(w);
}

void showCursor(Window* w)
{
    const Cursor& c = w->cursor;
    if (c.exists && c.shown && c.lit && !c.inverted && !c.rect.isEmpty() && !w->backing.isNull())
        invert(w);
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
    if ((fs & CURSOR_SETPOS) && !w->cursor.exists)
        return BOOL(fail(PMERR_INVALID_PARAMETER));
    changeCursor(w, [w, hwnd, x, y, cx, cy, fs](Cursor& c) {
        if (fs & CURSOR_SETPOS) {
            c.rect.moveTo(x, w->widget->height() - y - c.rect.height());
            return;
        }
        bool wasShown = c.exists && c.shown;
        c.exists = true;
        c.shown = wasShown;
        c.rect = toQt(w, RECTL{x, y, x + cx, y + cy});
        if (!c.blink) {
            c.blink = new QTimer;
            QObject::connect(c.blink, &QTimer::timeout, [hwnd] {
                if (Window* self = find(hwnd))
                    changeCursor(self, [](Cursor& blinking) { blinking.lit = !blinking.lit; });
            });
        }
        c.lit = true;
        if (fs & CURSOR_FLASH)
            c.blink->start(blinkMilliseconds);
        else
            c.blink->stop();
    });
    return TRUE;
}

BOOL WinShowCursor(HWND hwnd, BOOL fShow)
{
    Window* w = find(hwnd);
    if (!w || !w->cursor.exists)
        return BOOL(fail(PMERR_INVALID_HWND));
    changeCursor(w, [fShow](Cursor& c) { c.shown = fShow != FALSE; });
    return TRUE;
}

BOOL WinDestroyCursor(HWND hwnd)
{
    Window* w = find(hwnd);
    if (!w || !w->cursor.exists)
        return BOOL(fail(PMERR_INVALID_HWND));
    changeCursor(w, [](Cursor& c) { c.exists = false; });
    dropCursor(w);
    return TRUE;
}
